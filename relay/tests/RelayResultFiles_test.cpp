/*
 * Checks how the results of one relay class become HTML pages, compact pages and CSV tables, from
 * the file names to the bytes on disk. The fixture loads a small class with a finished, a running
 * and an idle team and has the relay model rank them. Its helpers render a kind afresh on every
 * call, so a test can change the data and look again. After a change to times or results the
 * ranking has to be refreshed first, while names and card logs are changed without that.
 */
#include <relay/VezuvuRelayMonitor/RelayResultFiles.h>

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <data/relay/tests/RelayTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace RelayResultFiles;

// A card read at 10:15:30 whose last time is 00:10:01. The card test depends on these two values.
const QString CardLog = QStringLiteral(
    "12/05/20 10:15:30, Card No. (123456), (2011,Week 7), 31, 00:05:12, 32, 00:10:01");

// Class R3 (three legs). Team 12 青組 has run legs 1 and 2 (runner 122 is
// out on leg 2 without a result) and lists a runner the main data does not
// hold on leg 3; team A1 (which the relay model keeps as 0) "<b>A&B" has
// finished; team 7B (kept as 7) has nobody out.
class RelayResultFilesTest : public RelayFixture {
protected:
    // The order matters: the class exists before the teams that name it, and the results are
    // worked out last, when all times are set.
    RelayResultFilesTest()
    {
        mainData.SetTaikaiName(QStringLiteral("春の大会"));
        model().LoadRelayClassSection(section({"クラス,走者数", "R3,3"}));
        // The last three columns are the runners of legs 1 to 3. No runner 999 is ever added,
        // which gives the case of a leg whose runner is unknown.
        model().LoadRelayTeamSection(section({
            "チームコード,クラス,チーム名,資格,備考,1走,2走,3走",
            "12,R3,青組,正規,,121,122,999",
            "A1,R3,<b>A&B,正規,メモ,131,132,133",
            "7B,R3,緑組,オープン,,141,142,143",
        }));
        runner(121, hms(0, 40, 0), 1);
        // Known but without a time, so team 12 counts as still out on leg 2.
        addRunner(122);
        // The three legs add up to 0:45 + 0:50 + 0:30 = 2:05:00, the total the page tests look
        // for.
        runner(131, hms(0, 45, 0), 2);
        runner(132, hms(0, 50, 0), 1);
        runner(133, hms(0, 30, 0), 1);
        for (qint32 id : {141, 142, 143})
            addRunner(id);
        model().RefreshRelayResults();
    }

    // Adds a runner with a recorded time. The rank is stored as given and not worked out, so it
    // has to fit the times: 131 is second on leg 1 with 0:45 against 0:40.
    clsRunnerDataPrivate& runner(qint32 id, TimeValue time, qint32 rank)
    {
        auto& made = addRunner(id);
        made.matrix().SetKsenRecordTime(time);
        made.SetRank(rank);
        return made;
    }
    const clsRelayClassData& r3() { return *relay().RelayClass(QStringLiteral("R3")); }
    QString text(Kind kind, const RelayResultOptions& options = {}) { return FileText(kind, mainData, r3(), options); }
    // A text that ends with CR LF yields an empty last element.
    QStringList lines(Kind kind) { return text(kind).split(QStringLiteral("\r\n")); }
};

TEST(RelayResultFileNames, TeamCodesShowTheNumberTheyBeginWithInThreeDigits)
{
    const struct {
        const char* code;
        // Leading digits are read as a number and padded: "7B" gives 7 and "007", while "A1" and
        // the empty code have no leading digit and give "000". A longer number such as 1234 is not
        // cut.
        const char* shown;
    } rows[] = {{"12", "012"}, {"A1", "000"}, {"7B", "007"}, {"1234", "1234"}, {"", "000"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(TeamCodeText(QString::fromUtf8(row.code)), QString::fromUtf8(row.shown));
    }
}

TEST(RelayResultFileNames, DefaultNamesAreTheLowerCaseClassWithoutSeparators)
{
    EXPECT_EQ(DefaultFileName(QStringLiteral("M-Relay"), TeamHtml), QStringLiteral("m-relay.htm"));
    EXPECT_EQ(DefaultFileName(QStringLiteral("M-Relay"), RunnerCsv), QStringLiteral("m-relay_r.csv"));
    EXPECT_EQ(DefaultFileName(QStringLiteral("MR"), OrderChtml), QStringLiteral("mr_order_c.htm"));
    // The exact name is left open here; what counts is that no separator or ".." remains that
    // could lead out of the chosen folder.
    const QString cleaned = DefaultFileName(QStringLiteral("../A/B\\C"), TeamCsv);
    EXPECT_FALSE(cleaned.contains(u'/'));
    EXPECT_FALSE(cleaned.contains(u'\\'));
    EXPECT_FALSE(cleaned.contains(QStringLiteral("..")));
    EXPECT_TRUE(cleaned.endsWith(QStringLiteral(".csv")));
}

TEST(RelayResultFileNames, ClassesWhoseNamesWouldMeetGetFilesOfTheirOwn)
{
    // "mr" meets "MR" when case is ignored and "ＭＲ" when width is too; "a?b" meets "ab" if the
    // question mark is dropped, and "mr_c" could meet "mr" once a suffix is added.
    const QStringList classes{"MR", "mr", "a?b", "ab", QString::fromUtf8("ＭＲ"), "mr_c", "W"};
    const QStringList stems = DefaultFileStems(classes);
    // Stems correspond to classes by position, so the sizes must agree before first and last mean
    // anything.
    ASSERT_EQ(stems.size(), classes.size());
    EXPECT_EQ(stems.first(), QStringLiteral("mr")) << "the first keeps the plain name";
    EXPECT_EQ(stems.last(), QStringLiteral("w"));
    EXPECT_EQ(DefaultFileStems(classes), stems) << "the same classes, the same names";
    // No two files of any kinds meet, even where case and width are folded.
    QSet<QString> files;
    for (const QString& stem : stems) {
        for (int k = 0; k < KindCount; ++k) {
            const QString file = stem + QString::fromUtf8(info(Kind(k)).suffix);
            SCOPED_TRACE(file.toStdString());
            // Compared in half width and lower case: "ＭＲ" and "MR" both become "mr", as they might
            // on a file system that folds names.
            EXPECT_FALSE(files.contains(CbasGeneral::ToHalfWidth(file).toLower()));
            files.insert(CbasGeneral::ToHalfWidth(file).toLower());
        }
    }
}

TEST_F(RelayResultFilesTest, EveryPageNamesItsCharset)
{
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">");
    for (Kind kind : {TeamHtml, TeamChtml, OrderChtml}) {
        SCOPED_TRACE(info(kind).suffix);
        const QString page = text(kind);
        const qsizetype at = page.indexOf(meta);
        EXPECT_GE(at, 0);
        // A missing </head> fails here too, since indexOf then gives -1.
        EXPECT_LT(at, page.indexOf(QStringLiteral("</head>")));
        EXPECT_LT(page.indexOf(QStringLiteral("<head>")), at);
    }
}

TEST_F(RelayResultFilesTest, EveryCsvLineHasAsManyFieldsAsItsHeader)
{
    for (Kind kind : {TeamCsv, RunnerCsv, OrderCsv}) {
        SCOPED_TRACE(info(kind).suffix);
        QStringList all = lines(kind);
        // The header and the two elements that may be taken off the end below.
        ASSERT_GE(all.size(), 3);
        // Every line ends CR LF; the kinds written in one piece end with one
        // more.
        ASSERT_TRUE(all.takeLast().isEmpty());
        if (kind != RunnerCsv) {
            ASSERT_TRUE(all.takeLast().isEmpty());
        }
        const int fields = all.first().count(u',') + 1;
        // The team file has 6 team fields and 7 for each of 3 legs, 27 in all. The runner file has
        // 21, and the order file 4 + 3 * 3 = 13.
        EXPECT_EQ(fields, kind == TeamCsv ? 6 + 3 * 7 : kind == RunnerCsv ? 21 : 4 + 3 * 3);
        for (const QString& line : all) {
            SCOPED_TRACE(line.toStdString());
            // Counting commas is enough because no cell is quoted: a comma let through from a name
            // would show up as an extra field.
            EXPECT_EQ(line.count(u',') + 1, fields);
        }
    }
}

TEST_F(RelayResultFilesTest, LegsWithoutARunnerOrAResultLeaveTheirFieldsEmpty)
{
    const QStringList team = lines(TeamCsv);
    // 青組 ranks second behind <b>A&B (one leg after three) in result order.
    const QString blue = team.at(2);
    ASSERT_TRUE(blue.startsWith(QStringLiteral("12,青組,")));
    const QStringList f = blue.split(u',');
    // Six team fields come first, then seven for each leg, so the legs begin at 6, 13 and 20.
    // Runner 122 has a name and class but no times; the unknown 999 leaves all seven empty.
    EXPECT_EQ(f.mid(6, 7), (QStringList{"名前121", "M21", "00:40:00", "1", "1", "0:40:00", "1"}));
    EXPECT_EQ(f.mid(13, 7), (QStringList{"名前122", "M21", "", "", "", "", ""}));
    EXPECT_EQ(f.mid(20, 7), QStringList(7, QString()));

    const QStringList runners = lines(RunnerCsv);
    const QString missing = runners.at(6);
    ASSERT_TRUE(missing.startsWith(QStringLiteral("12,青組,"))) << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(QStringLiteral(",3,,,,,,,,,,,,,,"))) << missing.toStdString();

    const QStringList order = lines(OrderCsv);
    EXPECT_EQ(order.at(0), QStringLiteral("チームコード,チーム名,資格,備考,1走氏名,1走年齢,1走性別,2走氏名,2走年齢,2走性別,"
                                          "3走氏名,3走年齢,3走性別"));
    // 青組 comes first here although it ranks second. The unknown runner still takes up three empty
    // fields, which keeps the row at 13.
    EXPECT_EQ(order.at(1), QStringLiteral("12,青組,正規,,名前121,30,,名前122,30,,,,"));
}

TEST_F(RelayResultFilesTest, CardTimesComeFromTheStoredCardLog)
{
    auto& withCard = *mainData.runner(131);
    withCard.SetEcardLog(CardLog);
    // Three cases: 131 has a readable log and a start time, 132 a text that is no card log, and
    // 133 a readable log but no start time.
    mainData.runner(132)->SetEcardLog(QStringLiteral("not a card"));
    mainData.runner(133)->SetEcardLog(CardLog);
    mainData.runner(133)->SetStartListStartTime(TimeValue());
    const QStringList runners = lines(RunnerCsv);
    // The last four of the 21 fields. For 131 the first is the reading time less the last card
    // time, 10:15:30 - 0:10:01 = 10:05:29; the next two are the start, 10:00:00, and the start
    // plus the 0:45:00 run, 10:45:00; the last is the reading time.
    const auto cardFields = [&](int line) { return runners.at(line).split(u',').mid(17); };
    // <b>A&B leads: lines 1 to 3 are its legs.
    EXPECT_EQ(cardFields(1), (QStringList{"10:05:29", "10:00:00", "10:45:00", "10:15:30"}));
    EXPECT_EQ(cardFields(2), QStringList(4, QString()));
    EXPECT_EQ(cardFields(3).value(1), QStringLiteral("- Free -"));

    // A start of 23:59:59 is shown as free as well, just like a missing one. Field 18 is the
    // second of the four card fields.
    mainData.runner(133)->SetStartListStartTime(hms(23, 59, 59));
    EXPECT_EQ(lines(RunnerCsv).at(3).split(u',').value(18), QStringLiteral("- Free -"));
}

TEST_F(RelayResultFilesTest, EventTextsAreEscapedOnTheHtmlPages)
{
    RelayResultOptions options;
    options.memo = true;
    const QString page = text(TeamHtml, options);
    EXPECT_TRUE(page.contains(QStringLiteral("<font size=\"+1\">&lt;b&gt;A&amp;B</font>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>A&B")));
    EXPECT_TRUE(text(TeamChtml).contains(QStringLiteral("1 &lt;b&gt;A&amp;B<br>")));
    // The relay model keeps the code A1 as 0.
    EXPECT_TRUE(text(OrderChtml).contains(QStringLiteral("\r\n0.&lt;b&gt;A&amp;B<br>名前1-名前1-名前1<br><br>\r\n")));
    // The CSV files keep the name as it stands.
    EXPECT_TRUE(text(TeamCsv).contains(QStringLiteral("\r\n0,<b>A&B,1,")));
}

TEST_F(RelayResultFilesTest, NoCsvCellIsReadAsAFormulaOrOpensAQuote)
{
    // The flag is set along with the name so that the substitute's name is the one that gets
    // written.
    auto setName = [&](qint32 id, const QString& name) {
        mainData.runner(id)->SetPinchRunner(true);
        mainData.runner(id)->SetPinchRunnerNamae(name);
    };
    setName(131, QStringLiteral("\"x\""));
    setName(132, QStringLiteral("=1+2"));
    setName(133, QStringLiteral("@SUM(A1)"));
    // A sign followed only by digits, dots and colons is a plain value, so "-1:30" may stand,
    // while "=1+2" has to be altered.
    static const QRegularExpression value(QStringLiteral("^[+-]?[0-9.:]+$"));
    for (Kind kind : {TeamCsv, RunnerCsv, OrderCsv}) {
        SCOPED_TRACE(info(kind).suffix);
        const QString all = text(kind);
        EXPECT_FALSE(all.contains(u'"'));
        QStringList rows = all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const int fields = rows.first().count(u',') + 1;
        for (const QString& line : rows) {
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(line.count(u',') + 1, fields);
            for (const QString& cell : line.split(u',')) {
                // A cell counts as a formula if it begins with one of these characters and is not
                // a plain value.
                const bool formula = !cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front())
                                     && !value.match(cell).hasMatch();
                EXPECT_FALSE(formula) << cell.toStdString();
            }
        }
        // Quotes turn into their full-width form, and a text that starts like a formula gets an
        // apostrophe in front.
        EXPECT_TRUE(all.contains(QStringLiteral(",＂x＂,")));
        EXPECT_TRUE(all.contains(QStringLiteral(",'=1+2,")));
        EXPECT_TRUE(all.contains(QStringLiteral(",'@SUM(A1),")));
    }
}

TEST_F(RelayResultFilesTest, TheCompactPageShowsARunningTeamsResultSoFar)
{
    const QStringList page = lines(TeamChtml);
    EXPECT_EQ(page.at(0), QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                         "charset=x-sjis\"><title>R3</title></head><body>"));
    EXPECT_EQ(page.at(1), QStringLiteral("1 &lt;b&gt;A&amp;B<br>&nbsp;&nbsp;&nbsp;&nbsp;2:05:00<br>"
                                         "&nbsp;&nbsp;<font color=\"#808080\">(名前131-名前132-名前133)</font><br>"));
    // Still out on leg 2: no rank, its time so far, not "DISQ".
    EXPECT_EQ(page.at(2), QStringLiteral("-- 青組<br>&nbsp;&nbsp;&nbsp;&nbsp;0:40:00<br>"));

    // A disqualified team still reads "DISQ".
    mainData.runner(143)->matrix().SetKsenResult(QStringLiteral("DISQ"));
    // Legs 1 and 2 get ordinary times, so the DISQ can only come from leg 3.
    for (qint32 id : {141, 142})
        mainData.runner(id)->matrix().SetKsenRecordTime(hms(0, 30, 0));
    // The results from the constructor still show this team as idle until they are worked out
    // again.
    model().RefreshRelayResults();
    EXPECT_TRUE(lines(TeamChtml).contains(QStringLiteral("-- 緑組<br>&nbsp;&nbsp;&nbsp;&nbsp;DISQ<br>")));
}

TEST_F(RelayResultFilesTest, TheTeamPageFollowsTheOptions)
{
    RelayResultOptions all;
    all.coursePattern = all.sex = all.age = all.qualification = all.memo = all.teamCode = true;
    all.rank = RelayResultOptions::RankOrder;
    const QString full = text(TeamHtml, all);
    EXPECT_TRUE(full.contains(QStringLiteral("中段＝コースパターン、個人タイム、走順内順位<br>\r\n下段＝年齢、性別、経過タイム")));
    // The code A1 is kept as 0 and shown in three digits, hence (000); the qualification and the
    // memo follow it.
    EXPECT_TRUE(full.contains(QStringLiteral("2:05:00</font><br> (000) 正規 メモ</td>")));
    EXPECT_TRUE(full.contains(QStringLiteral("2:05:00</font><br> (000) 正規 メモ</td>")));
    EXPECT_TRUE(full.contains(QStringLiteral("<td align=\"center\" nowrap bgcolor=\"#f6f0ea\">30</td>")));

    // An unknown stored rank word shows no rank, as the choice none does.
    RelayResultOptions unset;
    const QString bare = text(TeamHtml, unset);
    EXPECT_TRUE(bare.contains(QStringLiteral("中段＝個人タイム<br>\r\n下段＝経過タイム、経過順位<br>")));
    // With nothing chosen, the code, qualification and memo after the total are all gone.
    EXPECT_TRUE(bare.contains(QStringLiteral("2:05:00</font><br></td>")));
    unset.rank = RelayResultOptions::RankNone;
    // The whole pages are compared, so a default rank setting may not differ from RankNone
    // anywhere.
    EXPECT_EQ(text(TeamHtml, unset), bare);
}

TEST_F(RelayResultFilesTest, AFileIsWrittenWholeInCodePage932OrNotAtAll)
{
    TestFiles::TempFolder folder;
    const QString good = folder.file(QStringLiteral("r3.csv"));
    ASSERT_TRUE(WriteFile(good, text(TeamCsv)));
    QFile written(good);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Compared byte for byte, so a changed line end or a character lost in encoding would show.
    EXPECT_EQ(bytes, Cp932::encode(text(TeamCsv)));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));

    // The folder "missing" is never created, so this write has to fail.
    const QString nowhere = folder.file(QStringLiteral("missing/r3.csv"));
    const Status failed = WriteFile(nowhere, text(TeamCsv));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().contains(nowhere));
    // The failed write leaves nothing behind in the folder, not even a partial file under another
    // name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"r3.csv"});
}

} // namespace
