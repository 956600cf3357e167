/*
 * Scores clubs as teams, either by the average of their timed members or by the sum of their best
 * few. Score groups the starters by club key, sorts the members of each team, derives a shown
 * record and a separate sort value, and then sorts the teams by the latter. Build turns the scored
 * teams into grid rows, and PrintBlock lays those rows out as two text lines per team. Two
 * SortData levels are at work: one within a team and one across the teams, both keyed by text.
 */
#include "BroadcastTeamRows.h"

#include "clsCoursePattern.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

#include <QHash>

#include <optional>
#include <vector>

namespace BroadcastTeamRows {

namespace {

const QString LineEnd = QStringLiteral("\r\n");
// Only the ten full-width digits: the key is full-width by then.
bool isFullWidthDigit(QChar c)
{
    return c >= QChar(0xFF10) && c <= QChar(0xFF19);
}

bool ranked(rdStatusTypeConst status)
{
    // A range test that relies on the order of the status constants. Runners outside it get no
    // place in their team's order.
    return status >= rdsReturn && status <= rdsDISQ;
}

// The result as the detail shows it: a time as "h:nn:ss", a status text as
// it stands.
QString resultText(const QString& result)
{
    const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(result);
    return time ? CbasGeneral::FormatTime(*time, QStringLiteral("h:nn:ss")) : result;
}

// A team while it is being collected: the key as its first member spells it, and borrowed pointers
// to the members in start order.
struct Work {
    QString key;
    std::vector<const clsRunnerData*> members;
};

} // namespace

QString ClubKey(const QString& club, bool ignoreTrailingDigit)
{
    // Widening comes before the digit test, so "Club 2" is caught whether its digit was typed half
    // or full width. One digit is cut at most: "Club12" keeps its 1. A name that is a single digit
    // ends up empty, which the callers treat as no club.
    QString key = CbasGeneral::ToFullWidth(CbasGeneral::RemoveSpaces(club));
    if (ignoreTrailingDigit && !key.isEmpty() && isFullWidthDigit(key.back()))
        key = CbasGeneral::CutTail(key, 1);
    return key;
}

qint64 RunnerValue(const clsRunnerData& runner)
{
    // The course's own result order puts an untimed result where the teams
    // want it: after every time, before the disqualified.
    return clsCoursePattern::ResultValue(runner);
}

bool HasTime(const clsRunnerData& runner)
{
    // A disqualified runner is refused even if his result reads as a time; for the others the
    // result text decides.
    return runner.Status() != rdsDISQ && CbasGeneral::ReadDateTime(runner.Result()).has_value();
}

QList<Team> Score(const clsMainData& mainData, qint32 patternNo, int rule, bool ignoreTrailingDigit)
{
    QList<Team> result;
    // A rule above Average is itself the number of best runners that count, which the loop over
    // the places relies on.
    if (patternNo == 0 || rule < Average || rule > MaxBest)
        return result;
    clsCoursePattern pattern(mainData);
    pattern.setCourseNo(patternNo);
    const RunnerCollection& starts = pattern.StartOrder();

    // Teams in the order of their first member; keys meet without regard to
    // letter case, and a team keeps the spelling of its first member.
    std::vector<Work> teams;
    // Holds positions in teams and not pointers, because the vector may move its elements as it
    // grows.
    QHash<QString, qsizetype> teamOf;
    for (int i = 1; i <= starts.count(); ++i) {
        const clsRunnerData& runner = *starts.item(i);
        const QString key = ClubKey(runner.Shozoku(), ignoreTrailingDigit);
        if (key.isEmpty())
            continue;
        const QString folded = key.toCaseFolded();
        auto found = teamOf.constFind(folded);
        if (found == teamOf.constEnd()) {
            found = teamOf.insert(folded, qsizetype(teams.size()));
            teams.push_back(Work{key, {}});
        }
        teams[size_t(found.value())].members.push_back(&runner);
    }

    qint32 capacity = 0;
    // For a shared course, or without a typical class, the capacity stays 0 and the count of
    // qualified runners below is skipped.
    if (patternNo > 0 && pattern.TypicalClass())
        capacity = pattern.TypicalClass()->CapacityCount();

    QList<Team> scored;
    scored.reserve(qsizetype(teams.size()));
    SortData table;
    for (const Work& work : teams) {
        Team team;
        team.key = work.key;
        team.members = qint32(work.members.size());
        SortData ranking;
        QHash<QString, const clsRunnerData*> byKey;
        QStringList notReturned;
        for (const clsRunnerData* member : work.members) {
            // A member who is neither ranked nor rdsNoRet appears in the member count alone.
            if (ranked(member->Status())) {
                const QString key = QString::number(member->ID());
                ranking.Add(qlonglong(RunnerValue(*member)), key);
                byKey.insert(key, member);
            } else if (member->Status() == rdsNoRet) {
                notReturned << CbasGeneral::RemoveSpaces(member->Namae());
            }
        }
        team.notReturned = notReturned.join(u' ');
        // Calc must follow the last Add; Count and Key are read from here on.
        ranking.Calc();
        std::vector<const clsRunnerData*> order;
        order.reserve(size_t(ranking.Count()));
        for (int i = 1; i <= ranking.Count(); ++i)
            order.push_back(byKey.value(ranking.Key(i)));

        // Sums in whole milliseconds; the average is divided only for the
        // ranking value below, so averages apart by any fraction rank apart.
        qint64 sumMs = 0;
        // sumMs is what the team really ran, sortMs what it is ranked by. They part when a best-of
        // team is short of timed runners.
        qint64 sortMs = 0;
        if (rule == Average) {
            for (const clsRunnerData* runner : order) {
                // An untimed or disqualified runner ends the walk: the ones
                // after him are no better.
                if (!HasTime(*runner))
                    break;
                sumMs += RunnerValue(*runner) * TimeValue::MsPerSecond;
                ++team.counted;
            }
            sortMs = sumMs;
            // The shown average drops any fraction of a millisecond, and a team without a timed
            // runner gets a zero record instead of a division by zero.
            team.record = team.counted > 0 ? TimeValue::fromMilliseconds(sumMs / team.counted) : TimeValue();
        } else {
            for (int place = 0; place < rule; ++place) {
                // A place without a timed runner costs a full day in the sort value. Under a
                // best-of-three rule, runners of 3600 and 4000 seconds give a record of 7600
                // seconds but a sort value of 94000, behind a full team whose sum stays below
                // that.
                if (place >= int(order.size()) || !HasTime(*order[size_t(place)])) {
                    sortMs += TimeValue::MsPerDay;
                    continue;
                }
                const qint64 ms = RunnerValue(*order[size_t(place)]) * TimeValue::MsPerSecond;
                sumMs += ms;
                sortMs += ms;
                ++team.counted;
            }
            team.record = TimeValue::fromMilliseconds(sumMs);
        }
        // The average is divided here as a double: 3600 and 3601 seconds are 7201000 ms over 2, so
        // 3600500.
        double rankValue = rule == Average && team.counted > 0 ? double(sortMs) / double(team.counted) : double(sortMs);
        team.sortValue = rule == Average ? team.record : TimeValue::fromMilliseconds(sortMs);
        // Under Average a team with no timed runner has a sum of 0 and would otherwise lead the
        // table; 20 days sends it to the back. Under the best-of rules the missing places have
        // already added their days.
        if (sortMs == 0) {
            team.sortValue = TimeValue::fromMilliseconds(20 * TimeValue::MsPerDay);
            rankValue = double(team.sortValue.milliseconds());
        }
        // A quotient of whole numbers as a double is the nearest double to
        // it: equal averages get equal values, different ones (of counts far
        // below a million) different values. One number type for every team.
        table.Add(rankValue, team.key);

        // The detail names the ranked members in order, including those who did not count towards
        // the record.
        for (const clsRunnerData* runner : order)
            team.detail += CbasGeneral::RemoveSpaces(runner->Namae()) + u'(' + resultText(runner->Result())
                           + QStringLiteral(") ");
        if (capacity > 0) {
            for (const clsRunnerData* runner : order) {
                // A runner still at rdsReturn is not counted, even with a rank inside the
                // capacity; a rank of 0 is no rank.
                if (runner->Status() != rdsReturn && runner->Rank() > 0 && runner->Rank() <= capacity)
                    ++team.qualified;
            }
        }
        scored << team;
    }

    table.Calc();
    // Leads from a sorted key back to its team. Folding is unambiguous here because the grouping
    // above already merged keys that differ in letter case.
    QHash<QString, qsizetype> scoredOf;
    for (qsizetype i = 0; i < scored.size(); ++i)
        scoredOf.insert(scored.at(i).key.toCaseFolded(), i);
    result.reserve(scored.size());
    for (int i = 1; i <= table.Count(); ++i) {
        const QString key = table.Key(i);
        Team team = scored.at(scoredOf.value(key.toCaseFolded()));
        // The rank is asked for by key; i gives just the position in the list.
        team.rank = table.RankOrder(key);
        result << team;
    }
    return result;
}

QString RecordText(TimeValue record)
{
    const qint64 seconds = record.roundedSeconds();
    const QChar zero(u'0');
    // Hours are padded to two digits, so 3725 seconds read "01:02:05", which keeps the records in
    // line.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

BroadcastRows Build(const clsMainData& mainData, qint32 patternNo, int rule, bool ignoreTrailingDigit)
{
    BroadcastRows rows;
    rows.headers = QStringList{QStringLiteral("順位"),   QStringLiteral("チーム名"), QStringLiteral("記録"),
                               QStringLiteral("人数"),   QStringLiteral("成績詳細"), QStringLiteral("未帰還"),
                               QStringLiteral("参加")};
    // The row map is left empty, since a row stands for a team and not for one runner.
    const QList<Team> teams = Score(mainData, patternNo, rule, ignoreTrailingDigit);
    rows.rows.reserve(teams.size());
    for (const Team& team : teams) {
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        row.cells[Rank] = QString::number(team.rank);
        row.cells[TeamName] = team.key;
        // A zero record means that nobody counted, so the cell stays blank instead of showing
        // 00:00:00.
        row.cells[Record] = team.record.isZero() ? QString() : RecordText(team.record);
        row.cells[Counted] = QString::number(team.counted);
        // The number of qualified runners leads the detail text when there are any, so it reaches
        // the printed page as well.
        row.cells[Detail] = team.qualified > 0
                                ? QStringLiteral("<通過確定:%1> ").arg(team.qualified) + team.detail
                                : team.detail;
        row.cells[NotReturned] = team.notReturned;
        row.cells[Members] = QString::number(team.members);
        rows.rows << row;
    }
    return rows;
}

QString PrintBlock(const QString& caption, const BroadcastRows& rows)
{
    using CbasGeneral::AlignByteWidth;
    QString block = caption + LineEnd;
    // Starts at 1, so the header row is not printed; the words around the cells explain the
    // figures instead.
    for (int row = 1; row < rows.rowCount(); ++row) {
        const auto cell = [&](int column, int width, bool right) {
            return AlignByteWidth(rows.cell(row, column), width, right, true);
        };
        // With 位 and 人 as two byte columns each, this line comes to 49 columns plus the 48 blanks,
        // 97 in all. The detail line below has 10 + 90 = 100, so the two stay nearly level when
        // centred.
        block += cell(Rank, 4, true) + QStringLiteral("位  ") + cell(TeamName, 18, false) + QStringLiteral("  ")
                 + cell(Record, 8, true) + QStringLiteral("  (") + cell(Counted, 2, true) + QStringLiteral("人/")
                 + cell(Members, 2, true) + QStringLiteral("人)") + QString(48, u' ') + LineEnd;
        // The print dialog centres each line: the blanks shape the page.
        block += QString(10, u' ') + cell(Detail, 90, false) + LineEnd + LineEnd;
    }
    return block;
}

} // namespace BroadcastTeamRows
