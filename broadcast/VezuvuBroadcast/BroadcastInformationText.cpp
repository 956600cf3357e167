/*
 * Builds the one-line texts of the overall report by joining a runner's fields in a fixed order.
 * Both kinds of line start with the same clock prefix and a bracketed mark, and nothing is kept
 * between calls.
 */
#include "BroadcastInformationText.h"

#include <common/CbasGeneral.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

namespace BroadcastInformationText {

namespace {

QString clock(QTime now)
{
    return now.toString(QStringLiteral("hh:mm"));
}

} // namespace

QString GoalLine(const clsMainData& mainData, const clsRunnerData& runner, QTime now)
{
    QString line = clock(now) + QStringLiteral(" 【ゴール】  ") + basCommonData::FormatRunnerField(mainData, runner, 2)
        + u' ' + runner.ClassName() + QStringLiteral("  ") + runner.Shozoku() + QStringLiteral("  ") + runner.Namae()
        + QStringLiteral("  ") + runner.Furigana();
    // Two blanks already follow the name, so an empty furigana leaves just those before the
    // result.
    if (!runner.Furigana().isEmpty())
        line += QStringLiteral("   ");
    line += runner.Result();
    // For a disqualified runner the line ends with the result, as no current rank is asked for.
    if (!runner.Disquarify())
        line += QStringLiteral("   現在") + basCommonData::FormatRunnerField(mainData, runner, 12) + u'位';
    return line;
}

QString IntermediateLine(const clsMainData& mainData, const clsRunnerData& runner, const QString& pointName,
                         TimeValue timeAtPoint, int rank, QTime now)
{
    // The time and rank at the point are written as the caller passes them; only the ID is
    // formatted from the main data.
    return clock(now) + QStringLiteral(" 【中間】  ") + pointName + QStringLiteral("  ")
        + basCommonData::FormatRunnerField(mainData, runner, 2) + u' ' + runner.ClassName() + QStringLiteral("  ")
        + runner.Namae() + QStringLiteral("   ") + runner.Shozoku() + QStringLiteral("  ")
        + CbasGeneral::FormatTime(timeAtPoint, QStringLiteral("h:nn:ss")) + QStringLiteral("  現在")
        + QString::number(rank) + u'位';
}

} // namespace BroadcastInformationText
