// Laps of cards that miss a control, as the reading station registers them:
// the station's own records, applied by the data model, then the lap grid,
// the lap list and the lap analysis print, and the lap file the console
// exports as the lap analysis library reads it, held against what the punch
// times alone say.

#include "PrintWorld.h"

#include <common/ui/GridSheet.h>
#include <data/main/clsRunnerData.h>
#include <function/grids/basMakeGrid.h>
#include <function/printing/basPrintLap.h>
#include <function/timing/Ecard250Registration.h>
#include <function/timing/basFileOutput.h>
#include <function/timing/clsEcardControl.h>
#include <function/timing/clsEcardPenacheck.h>
#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

// One namespace a file: a unity build compiles several test files as one.
namespace LapsOverAMissedControlTests {

namespace {

constexpr int Controls = 4;
constexpr int Legs = Controls + 1;
constexpr int Runners = 8;
// Unit codes of controls 1 to 4, the finish unit and the reading unit.
constexpr int Unit[Controls + 1] = {0, 31, 32, 33, 34};
constexpr int FinishUnit = 121;
constexpr int ReadingUnit = 250;
// Runner 7 misses control 2 and keeps the station's "P1"; runner 8 misses
// control 3, as behind a unit that failed, and the organiser gives him his
// time.
constexpr int Missed[Runners + 1] = {0, 0, 0, 0, 0, 0, 0, 2, 3};
constexpr int Accepted = 8;

// The runners' legs in seconds, all different: a leg's base and a spread.
int legSeconds(int runner, int leg)
{
    constexpr int Base[Legs + 1] = {0, 300, 240, 360, 180, 60};
    return Base[leg] + (runner * 37 + leg * 53) % 61 - 20;
}

QString clock(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// What the punch times say: the elapsed time at each control the runner
// punched (0 for the start, Legs for the finish); a lap is taken from the
// last punch before it, and stands beside the other runners' laps of its
// leg only when the control before it was punched too.
struct Punches {
    std::array<std::optional<int>, Legs + 1> at{};

    bool punched(int c) const { return at[size_t(c)].has_value(); }
    int lap(int k) const
    {
        int from = k - 1;
        while (!punched(from))
            --from;
        return *at[size_t(k)] - *at[size_t(from)];
    }
    bool alone(int k) const { return punched(k) && punched(k - 1); }
};

Punches punchesOf(int runner)
{
    Punches p;
    int elapsed = 0;
    p.at[0] = 0;
    for (int k = 1; k <= Legs; ++k) {
        elapsed += legSeconds(runner, k);
        if (k != Missed[runner])
            p.at[size_t(k)] = elapsed;
    }
    return p;
}

// The card as the reading unit reads it at the finish, its clock started at
// the runner's start of 10:00:00: the start record, the punches, the finish
// unit and the reading unit 30 seconds after it.
QString cardText(int runner)
{
    const Punches p = punchesOf(runner);
    const int read = *p.at[Legs] + 30;
    QString text = QStringLiteral("26/11/15 %1, Card No. (%2), (2011,Week 7), 0, 00:00:00")
                       .arg(clock(10 * 3600 + read))
                       .arg(500 + runner);
    for (int c = 1; c <= Controls; ++c)
        if (p.punched(c))
            text += QStringLiteral(", %1, %2").arg(Unit[c]).arg(clock(*p.at[size_t(c)]));
    text += QStringLiteral(", %1, %2").arg(FinishUnit).arg(clock(*p.at[Legs]));
    text += QStringLiteral(", %1, %2").arg(ReadingUnit).arg(clock(read));
    return text;
}

// A time as the grid ("8'20\"", "1:02'03\"") or a print ("8:20", "1:02:03")
// shows it, in seconds.
std::optional<int> secondsOf(const QString& text)
{
    static const QRegularExpression time(QStringLiteral("^(-?)(?:(\\d+):)?(\\d+)['’:](\\d\\d)\"?$"));
    const QRegularExpressionMatch m = time.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int s = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60 + m.captured(4).toInt();
    return m.captured(1).isEmpty() ? s : -s;
}

// The oracle's rank of a value among others: one more than those below it.
int rankAmong(int value, const std::vector<int>& values)
{
    return 1 + int(std::count_if(values.begin(), values.end(), [value](int v) { return v < value; }));
}

class LapsOverAMissedControl : public ::testing::Test {
protected:
    LapsOverAMissedControl() : control(*world.networkEvents, *world.dataEvents, world.mainData(), &world.errors, nullptr)
    {
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,ポスト数,コース番号,パンチ方式"),
                                                     QStringLiteral("M21A,%1,1,EMIT").arg(Controls)});
        QStringList starts{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        for (int r = 1; r <= Runners; ++r)
            starts << QStringLiteral("%1,M21A,10:00:00,%2,走者%1,,,クラブ%1").arg(r).arg(500 + r);
        world.line.RaiseStartListArrival(starts);
        QString course = QStringLiteral("**:1\n00:-1\n");
        for (int c = 1; c <= Controls; ++c)
            course += QStringLiteral("%1:%2\n").arg(c, 2, 10, QChar(u'0')).arg(Unit[c]);
        course += QStringLiteral("99:%1").arg(FinishUnit);
        world.line.RaiseEmitDataArrival(course.split(u'\n'));
        world.journal({});
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();

        // The cards read at the finish, registered by the station's own
        // rules, and its records applied as the server relays them.
        QList<Ecard250PendingRead> pending;
        for (int r = 1; r <= Runners; ++r) {
            Ecard250PendingRead read;
            read.check = std::make_shared<clsEcardPenacheck>(world.mainData(), control);
            read.check->SetRegnlyData(cardText(r));
            pending << read;
        }
        const Ecard250Messages messages = Ecard250Registration::Build(pending, world.mainData(), control);
        for (const Ecard250Record& record : messages.registration)
            world.live(record.first + u',' + record.second);
        const Punches accepted = punchesOf(Accepted);
        world.live(QStringLiteral("計セン記録変更,%1,%2,*").arg(Accepted).arg(clock(*accepted.at[Legs]).mid(1)));
    }

    // The oracle of one leg: the laps taken over that leg alone, and the
    // elapsed times of the runners who punched its control.
    std::vector<int> aloneLaps(int k) const
    {
        std::vector<int> laps;
        for (int r = 1; r <= Runners; ++r)
            if (punchesOf(r).alone(k))
                laps.push_back(punchesOf(r).lap(k));
        return laps;
    }
    std::vector<int> splits(int k) const
    {
        std::vector<int> at;
        for (int r = 1; r <= Runners; ++r)
            if (punchesOf(r).punched(k))
                at.push_back(*punchesOf(r).at[size_t(k)]);
        return at;
    }

    PrintWorld world;
    clsEcardControl control;
};

// The words poppler reads in a runner's column of a printed lap list or
// analysis: from his name to the next name right of it in the same band,
// down to the next band. His times stand right-aligned from a little left of
// his name, well clear of the column before.
QList<PrintTest::PdfWord> columnWords(const QList<PrintTest::PdfWord>& words, int runner)
{
    constexpr double TimesBeforeName = 7;
    const QString name = QStringLiteral("走者%1").arg(runner);
    const auto own = std::find_if(words.begin(), words.end(), [&](const PrintTest::PdfWord& w) { return w.text == name; });
    if (own == words.end())
        return {};
    double right = 1e9;
    double bottom = 1e9;
    for (const PrintTest::PdfWord& w : words) {
        if (w.page != own->page || !w.text.startsWith(QStringLiteral("走者")) || w.text == name)
            continue;
        if (qAbs(w.box.top() - own->box.top()) < 1 && w.box.left() > own->box.left())
            right = std::min(right, w.box.left());
        if (w.box.top() > own->box.top() + 1)
            bottom = std::min(bottom, w.box.top());
    }
    QList<PrintTest::PdfWord> column;
    for (const PrintTest::PdfWord& w : words)
        if (w.page == own->page && w.box.left() >= own->box.left() - TimesBeforeName
            && w.box.left() < right - TimesBeforeName
            && w.box.top() >= own->box.top() - 0.5 && w.box.top() < bottom - 1)
            column << w;
    return column;
}

} // namespace

// The grid's cells of every runner against the punch times: a lap over a
// missed control shows its time from the last punch, with no leg rank, no
// rate and no time lost; the laps of the others are ranked among the laps
// taken over that leg alone; the running totals go on at the next punched
// control; the time lost in all is what the runner's own legs lost.
TEST_F(LapsOverAMissedControl, TheLapGridMeasuresEachLegOnlyWhereBothItsEndsWerePunched)
{
    ASSERT_TRUE(world.mainData().RunnerData(7)->Disquarify());
    ASSERT_GT(world.mainData().RunnerData(Accepted)->Rank(), 0) << "the organiser gave runner 8 his time";
    for (int r = 1; r <= Runners; ++r)
        ASSERT_TRUE(world.mainData().IsLapDataExist(r)) << r;

    GridSheet sheet;
    GridSources sources;
    sources.mainData = &world.mainData();
    basMakeGrid::SetGridLayout(sheet, VEZUVU_GRID_LAP);
    basMakeGrid::FillDataGrid(sheet, VEZUVU_GRID_LAP, QStringLiteral("M21A"), sources);
    ASSERT_EQ(sheet.Rows(), 4 * Legs + 15);
    ASSERT_EQ(sheet.Cols(), Runners + 1);
    const int n = Legs;
    for (int c = 1; c <= Runners; ++c) {
        const int r = sheet.TextMatrix(0, c).mid(2).toInt();
        SCOPED_TRACE(r);
        const Punches p = punchesOf(r);
        const bool ranked = world.mainData().RunnerData(r)->Rank() > 0;
        int lost = 0;
        for (int k = 1; k <= n; ++k) {
            SCOPED_TRACE(k);
            const QString lapCell = sheet.TextMatrix(4 + k, c);
            const QString totalCell = sheet.TextMatrix(n + 5 + k, c);
            const QString rateCell = sheet.TextMatrix(2 * n + 9 + k, c);
            const QString missCell = sheet.TextMatrix(3 * n + 11 + k, c);
            const int closing = lapCell.indexOf(u')');
            const int lapRank = closing < 0 ? 0 : lapCell.left(closing).trimmed().toInt();
            if (!p.punched(k)) {
                EXPECT_EQ(rateCell, QStringLiteral(" ↓ ")) << "the missed control's leg is skipped";
                EXPECT_EQ(missCell, QStringLiteral(" ↓ "));
                continue;
            }
            EXPECT_EQ(secondsOf(lapCell.mid(closing + 1)), p.lap(k)) << lapCell.toStdString();
            const int closingTotal = totalCell.indexOf(u')');
            EXPECT_EQ(secondsOf(totalCell.mid(closingTotal + 1)), *p.at[size_t(k)]) << totalCell.toStdString();
            EXPECT_EQ(closingTotal < 0 ? 0 : totalCell.left(closingTotal).trimmed().toInt(),
                      rankAmong(*p.at[size_t(k)], splits(k)));
            if (!p.alone(k)) {
                EXPECT_EQ(lapRank, 0) << "a lap over a missed control is ranked: " << lapCell.toStdString();
                EXPECT_EQ(rateCell, QStringLiteral("n/a ")) << "and rated";
                EXPECT_EQ(missCell, QStringLiteral("n/a ")) << "and given time lost";
                continue;
            }
            // Only the runners with a rank are set against the leg's best.
            if (!ranked)
                continue;
            const std::vector<int> laps = aloneLaps(k);
            EXPECT_EQ(lapRank, rankAmong(p.lap(k), laps)) << lapCell.toStdString();
            std::vector<int> best = laps;
            std::sort(best.begin(), best.end());
            best.resize(std::min<size_t>(best.size(), 3));
            double expected = 0;
            for (int b : best)
                expected += b;
            expected /= double(best.size());
            EXPECT_NEAR(rateCell.trimmed().toDouble(), 100.0 * p.lap(k) / expected, 1.0) << rateCell.toStdString();
            const std::optional<int> miss = secondsOf(missCell);
            ASSERT_TRUE(miss) << missCell.toStdString();
            lost += std::max(0, *miss);
        }
        if (ranked) {
            // The total is the sum of the legs' own, to a second a leg.
            const std::optional<int> total = secondsOf(sheet.TextMatrix(4 * n + 12, c));
            EXPECT_NEAR(total.value_or(0), lost, n) << sheet.TextMatrix(4 * n + 12, c).toStdString();
        }
    }
}

// The printed lap list and lap analysis, read back with poppler: the lap
// over the missed control stands alone on its line, with no rank or rate
// beside it, and under it in the analysis only the running total the punch
// times give, with its rank, and no time lost.
TEST_F(LapsOverAMissedControl, ThePrintsShowTheLapOverAMissedControlUnmeasured)
{
    if (!PrintTest::hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed (tools/install-deps --test installs poppler-utils)";
    for (const bool analysis : {false, true}) {
        SCOPED_TRACE(analysis ? "the lap analysis" : "the lap list");
        ASSERT_EQ(basPrintLap::PrintLapList(world.sources(), analysis, QStringLiteral("False"), QString(), 9, 2, 1, 10,
                                            10, false, 0, 0),
                  1);
        ASSERT_TRUE(world.shownErrors.isEmpty()) << world.shownErrors.join(u'\n').toStdString();
        const QList<PrintTest::PdfWord> words = PrintTest::popplerWords(world.pdfPath());
        ASSERT_FALSE(words.isEmpty());
        for (const int r : {7, Accepted}) {
            SCOPED_TRACE(r);
            const Punches p = punchesOf(r);
            const int covering = Missed[r] + 1;
            const QList<PrintTest::PdfWord> column = columnWords(words, r);
            ASSERT_FALSE(column.isEmpty());
            const auto lap = std::find_if(column.begin(), column.end(), [&](const PrintTest::PdfWord& w) {
                return secondsOf(w.text) == p.lap(covering);
            });
            ASSERT_NE(lap, column.end()) << "the lap over the gap is printed";
            QStringList beside;
            QStringList under;
            for (const PrintTest::PdfWord& w : column) {
                const double middle = w.box.center().y();
                if (&w != &*lap && middle > lap->box.top() && middle < lap->box.bottom())
                    beside << w.text;
                else if (middle > lap->box.bottom() && middle < lap->box.bottom() + lap->box.height() * 0.8)
                    under << w.text;
            }
            EXPECT_TRUE(beside.isEmpty()) << "beside the lap: " << beside.join(u' ').toStdString();
            if (!analysis)
                continue;
            // Under it the running total and, for a ranked runner, its rank;
            // no time lost.
            const int total = *p.at[size_t(covering)];
            QStringList expected{clock(total)};
            if (world.mainData().RunnerData(r)->Rank() > 0)
                expected << QString::number(rankAmong(total, splits(covering)));
            QStringList found;
            for (const QString& word : under)
                found << (secondsOf(word) ? clock(*secondsOf(word)) : word);
            found.sort();
            expected.sort();
            EXPECT_EQ(found, expected) << "under the lap: " << under.join(u' ').toStdString();
        }
    }
}

// The lap file the console exports from the station's records, in both of
// the library's own formats, loaded back and analysed by the lap analysis
// library: each lap is the one the punch times give, the missed control's
// leg keeps its mark, and the lap over it has no leg rank, no rate and no
// time lost, so the time lost in all is what the runner's own legs lost.
// The other laps are ranked among the laps taken over that leg alone.
TEST_F(LapsOverAMissedControl, TheExportedLapFileIsAnalysedAlike)
{
    QTemporaryDir folder;
    struct Row {
        const char* name;
        QString file;
        int type;
    } const rows[] = {
        {"XML lap file", folder.filePath(QStringLiteral("laps.xml")), Vantrel2::VN_FILETYPE_VANTREL2},
        {"text lap file", folder.filePath(QStringLiteral("laps.txt")), Vantrel2::VN_FILETYPE_VANTREL1},
    };
    const auto seconds = [](double days) { return int(std::lround(days * 86400.0)); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The library works on the data set made last: one to save, then
        // one to load into.
        QLibrary library;
        QString why;
        const auto saved = Vantrel2::CreateRootByName(library, QCoreApplication::applicationDirPath(), &why);
        ASSERT_TRUE(saved) << why.toStdString();
        basFileOutput::FillLapDataSet(*saved, world.mainData(), {QStringLiteral("Vezuvu"), 0, &control});
        ASSERT_TRUE(saved->FileControl()->SaveLapFile(row.file, row.type)) << saved->ErrorComment().toStdString();
        const auto loaded = Vantrel2::CreateRootByName(library, QCoreApplication::applicationDirPath());
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(loaded->FileControl()->LoadLapFile(row.file, row.type)) << loaded->ErrorComment().toStdString();
        const auto analyzer = loaded->NewAnalyzer();
        analyzer->AddClass(QStringLiteral("M21A"));
        analyzer->SetControlCount(Controls);
        analyzer->Execute();
        ASSERT_EQ(analyzer->FullSetCount(), Runners);
        for (int i = 1; i <= analyzer->FullSetCount(); ++i) {
            const auto analysed = analyzer->FullSetItem(i);
            const int r = analysed->RunnerName().mid(2).toInt();
            SCOPED_TRACE(r);
            const Punches p = punchesOf(r);
            int lost = 0;
            for (int k = 1; k <= Legs; ++k) {
                SCOPED_TRACE(k);
                const double lap = analysed->LapTime(k)->Value();
                if (!p.punched(k)) {
                    EXPECT_EQ(lap, double(Vantrel2::VN_TIME_DISQ)) << "the missed control keeps its mark";
                    continue;
                }
                EXPECT_EQ(seconds(lap), p.lap(k));
                const int miss = seconds(analysed->MissTime(k)->Value());
                if (!p.alone(k)) {
                    EXPECT_EQ(analysed->LapRank(k)->Value(), 0) << "a lap over a missed control is ranked";
                    EXPECT_EQ(analysed->LapRelative(k)->Value(), 0.0f) << "and rated";
                    EXPECT_EQ(miss, 0) << "and given time lost";
                    continue;
                }
                EXPECT_EQ(analysed->LapRank(k)->Value(), rankAmong(p.lap(k), aloneLaps(k)));
                lost += std::max(0, miss);
            }
            // Only a runner with a time has a total.
            if (world.mainData().RunnerData(r)->Rank() > 0)
                EXPECT_NEAR(seconds(analysed->MissTimeTotal()->Value()), lost, Legs);
        }
    }
}

} // namespace LapsOverAMissedControlTests
