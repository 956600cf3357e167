/*
 * Draws relay results into a print book at fixed positions on a virtual page. LayOut sets the page
 * size, builds one Layout and hands it the classes that have ranked teams. For each class,
 * printClass writes the heading and legend and then moves a line cursor down the page, and
 * printTeam draws a three-line block at that cursor. The page size has to be set before Layout is
 * built, because its constructor works out the lines per page from the book's height once.
 */
#include "RelayResultPrint.h"

#include <common/CbasGeneral.h>
#include <common/print/CclsPrintBook.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayTeamData.h>
#include <data/text/basCommonData.h>

#include <cmath>

namespace RelayResultPrint {

namespace {

const QString Gothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString Mincho = QStringLiteral("ＭＳ Ｐ明朝");

struct Fonts {
    PrintFont team{Gothic, 13};
    PrintFont title{Gothic, 35};
    PrintFont small{Gothic, 9};
    PrintFont result{Gothic, 15};
    PrintFont times{Mincho, 11};
};

constexpr int Left = PRINTBOOK_ALIGN_LEFT;
constexpr int Centre = PRINTBOOK_ALIGN_CENTER;
constexpr int Right = PRINTBOOK_ALIGN_RIGHT;
constexpr int Top = PRINTBOOK_VALIGN_TOP;
constexpr int Middle = PRINTBOOK_VALIGN_MIDDLE;
constexpr int Bottom = PRINTBOOK_VALIGN_BOTTOM;

// Holds references to the book, main data and options, so it must not outlive the LayOut call that
// supplies them.
class Layout {
public:
    Layout(CclsPrintBook& book, const clsMainData& mainData, const RelayResultOptions& options)
        : m_book(book), m_mainData(mainData), m_options(options)
    {
        // Landscape gives 210 / 7 = 30 lines and portrait 420 / 7 = 60. Rounding keeps a quotient
        // that falls just under a whole number from losing a line.
        m_lines = int(std::lround(book.Height() / LineHeight));
    }

    void printClass(const clsRelayClassData& relayClass, bool first)
    {
        // Returning before NewPage keeps a class without teams from leaving a blank page.
        const auto order = relayClass.RankOrder();
        if (!order || order->count() == 0)
            return;
        if (!first)
            m_book.NewPage();
        pageNumber();
        text(relayClass.RelayClassName(), m_fonts.title, 0, 0, 100, 10.5f, Left, Middle);
        legend();
        // The clamp bounds the leg loop in printTeam, whatever runner count the class reports.
        const int n = qBound(0, int(relayClass.RunnerCount()), int(RelayMaxLeg));
        int r = 2;
        for (int i = 1; i <= order->count(); ++i) {
            if (m_lines - r < 3) {
                m_book.NewPage();
                pageNumber();
                r = 0;
            }
            printTeam(*order->item(i), n, r);
            r += 3;
        }
    }

private:
    void text(const QString& expression, const PrintFont& font, float left, float top, float width, float height,
              int align, int valign, bool cut = false)
    {
        m_book.PrintText(expression, font, left, top, width, height, align, valign, false, 1, 0, cut);
    }

    void pageNumber()
    {
        // One is added to the count for the page being filled, so on a new page this has to follow
        // NewPage. The box spans the whole page, which puts the number in the bottom right corner.
        text(QString::number(m_book.PageCount() + 1), m_fonts.small, 0, 0, m_book.Width(), m_book.Height(), Right,
             Bottom);
    }

    // Names only what printTeam prints under the same options, so the two must change together.
    // Each optional part brings its own separator: with age on and sex off the last line reads
    // "下段＝年齢、経過タイム、経過順位".
    void legend()
    {
        QString middle = QStringLiteral("中段＝");
        if (m_options.coursePattern)
            middle += QStringLiteral("コースパターン、");
        middle += QStringLiteral("個人タイム");
        if (m_options.outputRank() == RelayResultOptions::RankPattern)
            middle += QStringLiteral("、パターン内順位");
        else if (m_options.outputRank() == RelayResultOptions::RankOrder)
            middle += QStringLiteral("、走順内順位");
        QString lower = QStringLiteral("下段＝");
        if (m_options.age)
            lower += QStringLiteral("年齢、");
        if (m_options.sex)
            lower += QStringLiteral("性別、");
        lower += QStringLiteral("経過タイム、経過順位");
        text(QStringLiteral("上段＝氏名"), m_fonts.small, 150, 0, 100, 3.5f, Left, Middle);
        text(middle, m_fonts.small, 150, 3.5f, 100, 3.5f, Left, Middle);
        text(lower, m_fonts.small, 150, 7, 100, 3.5f, Left, Middle);
    }

    void printTeam(const clsRelayTeamData& team, int n, int r)
    {
        // Top edges of the team's three lines; r = 2 gives 14, 21 and 28 mm.
        const float y0 = LineHeight * r;
        const float y1 = LineHeight * (r + 1);
        const float y2 = LineHeight * (r + 2);
        if (team.TeamRank() > 0)
            text(QString::number(team.TeamRank()), m_fonts.team, 0, y0, 15, 7, Right, Middle);
        text(team.RelayTeamName(), m_fonts.team, 20, y0, 50, 7, Left, Middle, true);
        text(team.TeamResult(), m_fonts.result, 20, y1 - 1, 30, 7, Right, Top);
        // Each chosen part brings a leading space. Trim takes off the outer one before the fixed
        // indent is added, so the text starts at the same place whichever options are on.
        QString details;
        if (m_options.teamCode)
            details += QStringLiteral(" ") + team.RelayTeamCode();
        if (m_options.qualification)
            details += QStringLiteral(" ") + team.Qualification();
        if (m_options.memo)
            details += QStringLiteral(" ") + team.Memo();
        text(QStringLiteral("    ") + CbasGeneral::Trim(details), m_fonts.small, 20, y2 - 5, 50, 7, Left, Bottom, true);

        for (int j = 1; j <= n; ++j) {
            const qint32 id = team.RunnerID(j);
            // A leg without a known runner stays blank. Later legs keep their columns, since the
            // position comes from j alone.
            if (!m_mainData.IsIDExist(id))
                continue;
            const auto runner = m_mainData.RunnerData(id);
            // The x values below are written for leg 1, whose column starts at 78, and g shifts
            // them. Leg 3 of 4 gives g = 80, leg 3 of 5 gives g = 60.
            const float g = LegLeft(j, n) - 78;
            text(runner->Namae(), m_fonts.times, 78 + g, y0, 28, 7, Left, Middle, true);
            // The half-width copy serves only to read the time. A result that is not a time is
            // printed as it was entered.
            QString result = runner->Result();
            if (const auto time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result)))
                result = CbasGeneral::FormatTime(*time, QStringLiteral("h:nn:ss"));
            text(result, m_fonts.times, 87 + g, y1 - 3, 12, 7, Right, Bottom);
            if (m_options.coursePattern) {
                const QString pattern = runner->ClassName();
                // With a hyphen only the second field is shown, so "M21-A" prints "A"; a name
                // without one is printed whole.
                text(pattern.contains(u'-') ? CbasGeneral::GetField(pattern, 2, QStringLiteral("-")) : pattern,
                     m_fonts.small, 77 + g, y1 - 3, 8, 7, Centre, Bottom);
            }
            const auto rank = m_options.outputRank();
            if (rank != RelayResultOptions::RankNone) {
                // The rank within the pattern comes from the runner, the rank within the leg from
                // the team. Values below 1 print as blank.
                const qint32 value = rank == RelayResultOptions::RankPattern ? runner->Rank() : team.RunnerRank(j);
                text(value >= 1 ? QString::number(value) : QString(), m_fonts.small, 98 + g, y1 - 3, 6, 7, Right,
                     Bottom);
            }
            // Zero or negative splits print as blank. The split rank has its own test and does not
            // depend on this one.
            const TimeValue split = team.SplitTime(j);
            text(split.milliseconds() > 0 ? CbasGeneral::FormatTime(split, QStringLiteral("h:nn:ss")) : QString(),
                 m_fonts.times, 87 + g, y2 - 5, 12, 7, Right, Bottom);
            text(team.SplitRank(j) >= 1 ? QString::number(team.SplitRank(j)) : QString(), m_fonts.small, 98 + g,
                 y2 - 5, 6, 7, Right, Bottom);
            QString ageSex;
            if (m_options.age)
                ageSex += basCommonData::FormatRunnerField(m_mainData, *runner, 6);
            if (m_options.sex)
                ageSex += CbasGeneral::GetCollectionItem(QStringLiteral("性別"), runner->OptionDataValue(), QString());
            text(ageSex, m_fonts.small, 78 + g, y2 - 5, 28, 7, Left, Bottom, true);
        }
    }

    CclsPrintBook& m_book;
    const clsMainData& m_mainData;
    const RelayResultOptions& m_options;
    Fonts m_fonts;
    int m_lines = 0;
};

} // namespace

// Up to four legs get columns 40 mm apart, five or more 30 mm. Leg 4 of 4 and leg 5 of 5 both
// start at 198. printTeam subtracts the 78 again, so both places must change together.
float LegLeft(int leg, int legCount)
{
    return 78 + float(leg - 1) * (legCount < 5 ? 40 : 30);
}

void LayOut(CclsPrintBook& book, int orientation, const clsMainData& mainData,
            const QList<std::shared_ptr<clsRelayClassData>>& classes, const RelayResultOptions& options)
{
    book.SetVirtualSize(PageWidth, orientation == 2 ? LandscapeHeight : PortraitHeight);
    Layout layout(book, mainData, options);
    // Cleared only once a class has been printed, so empty classes at the head of the list do not
    // push the first printed one to a second page.
    bool first = true;
    for (const auto& relayClass : classes) {
        const auto order = relayClass->RankOrder();
        if (!order || order->count() == 0)
            continue;
        layout.printClass(*relayClass, first);
        first = false;
    }
}

} // namespace RelayResultPrint
