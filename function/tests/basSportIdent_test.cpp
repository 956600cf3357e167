// The own reader of SPORTident results texts: what it makes of a printout,
// and what it sends.

#include "SportIdentWorld.h"

#include <function/timing/basSportIdent.h>
#include <common/ui/frmDialog.h>
#include <tests/support/TestFiles.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

using namespace SiText;

namespace {

class SportIdentOwnReader : public SportIdentWorld {
protected:
    QStringList read(const QStringList& lines)
    {
        progress.clear();
        const basSportIdent::SportIdentImport found = basSportIdent::ReadSportIdentLines(
            mainData(), lines, [this](const QString& value) { progress << value; });
        QStringList texts;
        for (const basSportIdent::SportIdentRecord& record : found.records)
            texts << record.text();
        return texts;
    }
    clsMainData& mainData() { return world.mainData(); }
    // A printout of M21A with its two header rows, ending with a line break.
    static QStringList m21a(const QStringList& runners)
    {
        QStringList lines = head();
        lines += classBlock(QStringLiteral("M21A"), 3, {"1(31)", "2(32)"}, {"3(33)", "F"});
        lines += runners;
        lines << QString();
        return lines;
    }

    QStringList progress;
};

const QString M21AClass = QStringLiteral("クラス情報,M21A,,3,,,,,,ＳＩ");

TEST_F(SportIdentOwnReader, ResultsAndLegsAsThePrintoutGivesThem)
{
    struct Row {
        const char* name;
        QString result;
        QStringList row0;
        QStringList row1;
        QStringList expected;
    };
    const Row rows[] = {
        {"a time over two header rows", "45:30", {"10:00", "15:00"}, {"12:00", "8:30"},
         {"自動計時データ,101,,00:45:30", "ラップ,101,00:10:00,00:15:00,00:12:00,00:08:30"}},
        {"mp with the finish timed and two legs without a time", "mp", {"-----", "15:00"}, {"", "8:30"},
         {"自動計時データ,101,P2", "ラップ,101,-2,00:15:00,-2,00:08:30"}},
        {"mp with every leg timed", "mp", {"10:00", "15:00"}, {"12:00", "8:30"},
         {"自動計時データ,101,P0", "ラップ,101,00:10:00,00:15:00,00:12:00,00:08:30"}},
        {"mp without the finish", "mp", {"10:00", "15:00"}, {"12:00", ""},
         {"自動計時データ,101,DNF", "ラップ,101,00:10:00,00:15:00,00:12:00,-2"}},
        {"dnf", "dnf", {"10:00"}, {}, {"自動計時データ,101,DNF", "ラップ,101,00:10:00,-2,-2,-2"}},
        {"DNF in capitals is another word", "DNF", {"10:00"}, {}, {"自動計時データ,101,DISQ", "ラップ,101,00:10:00,-2,-2,-2"}},
        {"any other word", "disq", {}, {}, {"自動計時データ,101,DISQ", "ラップ,101,-2,-2,-2,-2"}},
        {"an hour and more", "1:02:03", {"10:00", "15:00"}, {"12:00", "25:03"},
         {"自動計時データ,101,,01:02:03", "ラップ,101,00:10:00,00:15:00,00:12:00,00:25:03"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList expected{M21AClass};
        expected += row.expected;
        EXPECT_EQ(read(m21a(runner("101", "Sato", row.result, row.row0, row.row1))), expected);
    }
}

TEST_F(SportIdentOwnReader, ClassLinesColumnWidthAndHeaderRows)
{
    struct Row {
        const char* name;
        QStringList lines;
        QStringList expected;
    };
    QStringList nineWide = head();
    nineWide += classBlock(QStringLiteral("M21A"), 3, {"1(31)", "2(32)", "3(33)", "F"}, {}, 9);
    nineWide += runner("101", "Sato", "40:00", {"10:00", "10:00", "10:00", "10:00"}, {}, 9);
    nineWide << QString();

    // The finish opens the second header row.
    QStringList finishOnly = head();
    finishOnly += classBlock(QStringLiteral("W21A"), 3, {"1(31)", "2(32)", "3(33)"}, {"F"});
    finishOnly += runner("200", "Yamamoto", "20:10", {"5:00", "5:00", "5:00"}, {"5:10"});
    finishOnly << QString();

    // The first line below the class line gives no width: the scan ends.
    QStringList noWidth = head();
    noWidth << QStringLiteral("M21A   3 C  ") << columns({"5(35)", "6(36)"}) << QString();
    noWidth += runner("101", "Sato", "40:00", {"10:00"});
    noWidth << QString();

    QStringList withoutC = head();
    withoutC << QStringLiteral("M21A   5.2 km") << columns({"1(31)", "2(32)", "F"}) << QString();
    withoutC += runner("101", "Sato", "40:00", {"25:00", "10:00", "5:00"});
    withoutC << QString();

    QStringList unknown = head();
    unknown += classBlock(QStringLiteral("H99"), 2, {"1(31)", "2(32)", "F"});
    unknown += runner("101", "Sato", "40:00", {"10:00", "10:00", "20:00"});
    unknown += classBlock(QStringLiteral("M21A"), 2, {"1(31)", "2(32)", "F"});
    unknown += runner("999", "Nobody", "40:00", {"25:00", "10:00", "5:00"});
    unknown += runner("102", "Suzuki", "41:00", {"25:00", "10:00", "6:00"});
    unknown << QString();

    const Row rows[] = {
        {"a column width of nine", nineWide,
         {M21AClass, "自動計時データ,101,,00:40:00", "ラップ,101,00:10:00,00:10:00,00:10:00,00:10:00"}},
        {"the finish first on the second row", finishOnly,
         {"クラス情報,W21A,,3,,,,,,ＳＩ", "自動計時データ,200,,00:20:10", "ラップ,200,00:05:00,00:05:00,00:05:00,00:05:10"}},
        {"no width", noWidth, {M21AClass, "自動計時データ,101,,00:40:00", "ラップ,101"}},
        {"a class line without C", withoutC, {"自動計時データ,101,,00:40:00", "ラップ,101,00:25:00,00:10:00,00:05:00"}},
        {"an unknown class and an unknown ID", unknown,
         {"クラス情報,M21A,,2,,,,,,ＳＩ", "自動計時データ,102,,00:41:00", "ラップ,102,00:25:00,00:10:00,00:06:00"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList expected;
        for (const QString& record : row.expected)
            expected << record;
        EXPECT_EQ(read(row.lines), expected);
    }
}

TEST_F(SportIdentOwnReader, OnlyAResultsTextOfSixLinesOrMoreIsRead)
{
    QStringList secondLine = m21a(runner("101", "Sato", "40:00", {"10:00"}));
    secondLine.swapItemsAt(1, 2);
    EXPECT_TRUE(read(secondLine).isEmpty());
    EXPECT_TRUE(progress.isEmpty());

    EXPECT_TRUE(read(head().mid(0, 5)).isEmpty());
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_TRUE(read({}).isEmpty());

    // The class is at line 7 of 14: 6 / 13 of the way.
    EXPECT_EQ(read(m21a(runner("101", "Sato", "40:00", {"10:00"}))).size(), 3);
    EXPECT_EQ(progress, (QStringList{"START", "M21A - 46%", "FINISH"}));
}

// The text after the last line break is never a line; a printout that ends
// without one loses only its last line, which holds nothing that is read.
TEST_F(SportIdentOwnReader, TheFinalLineBreakChangesNothing)
{
    QStringList lines = m21a(runner("101", "Sato", "40:00", {"10:00", "10:00"}, {"10:00", "10:00"}));
    const QStringList withBreak = read(lines);
    lines.removeLast();
    EXPECT_EQ(read(lines), withBreak);
    EXPECT_EQ(withBreak.size(), 3);

    // A runner line left without its break is not read.
    QStringList cut = head();
    cut += classBlock(QStringLiteral("M21A"), 3, {"1(31)", "F"});
    cut << runner("101", "Sato", "40:00", {"10:00"}).first();
    EXPECT_EQ(read(cut), QStringList{M21AClass});
}

class SportIdentOwnReaderHeld : public SportIdentOwnReader {
protected:
    QStringList journal() const override
    {
        return {QStringLiteral("SIクラス,M21A,3"),
                QStringLiteral("自動計時データ,101,,00:45:30"),
                QStringLiteral("ラップ,101,00:10:00,00:15:00,00:12:00,00:08:30"),
                QStringLiteral("自動計時データ,102,,00:50:00"),
                QStringLiteral("自動計時データ,103,DNF")};
    }
};

TEST_F(SportIdentOwnReaderHeld, OnlyRunnersThatDifferAreSent)
{
    ASSERT_EQ(mainData().RunnerData(103)->Status(), rdsDISQ);
    const QStringList lines = m21a(runner("101", "Sato", "45:30", {"10:00", "15:00"}, {"12:00", "8:30"})
                                   + runner("102", "Suzuki", "50:00", {"10:00", "15:00"}, {"12:00", "13:00"})
                                   + runner("103", "Tanaka", "mp", {"10:00", ""}, {"12:00", "8:30"}));
    // 101 is as held; 102 has no laps yet; the disqualified 103 keeps his
    // result, and goes only for his laps. A class already read from
    // SPORTident gets no class record.
    const QStringList first = read(lines);
    EXPECT_EQ(first, (QStringList{"自動計時データ,102,,00:50:00", "ラップ,102,00:10:00,00:15:00,00:12:00,00:13:00",
                                  "自動計時データ,103,DNF", "ラップ,103,00:10:00,-2,00:12:00,00:08:30"}));
    relay(first);
    EXPECT_TRUE(read(lines).isEmpty());

    // One leg changed is enough.
    QStringList changedLeg = m21a(runner("101", "Sato", "45:30", {"10:00", "15:00"}, {"12:01", "8:29"}));
    EXPECT_EQ(read(changedLeg), (QStringList{"自動計時データ,101,,00:45:30", "ラップ,101,00:10:00,00:15:00,00:12:01,00:08:29"}));
}

// Through the facade without the lap library: the file in code page 932,
// the setting, the progress events and one message.
TEST_F(SportIdentOwnReader, TheFacadeReadsTheFileWithoutTheLapLibrary)
{
    TestFiles::TempFolder empty;
    TestFiles::TempFolder folder;
    refs().lapLibraryFolder = empty.path();
    QStringList lines = head();
    lines += classBlock(QStringLiteral("M21A"), 3, {"1(31)", "2(32)"}, {"3(33)", "F"});
    lines += runner("101", "佐藤花子", "45:30", {"10:00", "15:00"}, {"12:00", "8:30"});
    lines += runner("102", "鈴木ｲﾁﾛｰ", "mp", {"10:00", "15:00"}, {"12:00", "8:30"});
    lines << QString();
    const QString path = folder.file(QStringLiteral("results.txt"));
    TestFiles::writeBytes(path, TestFiles::cp932(lines.join(QStringLiteral("\r\n"))));

    facade.LoadSportIdentLap(path);
    EXPECT_EQ(changeMessages(), 1);
    EXPECT_EQ(sentRecords(), (QStringList{M21AClass, "自動計時データ,101,,00:45:30",
                                          "ラップ,101,00:10:00,00:15:00,00:12:00,00:08:30", "自動計時データ,102,P0",
                                          "ラップ,102,00:10:00,00:15:00,00:12:00,00:08:30"}));
    EXPECT_TRUE(sentLogs().isEmpty());
    EXPECT_EQ(config.Value(QStringLiteral("SPORTIDENT"), QStringLiteral("LAPFILE")), path);
    EXPECT_EQ(world.raised.filter(QStringLiteral("SI_LOAD=")),
              (QStringList{"SI_LOAD=START", "SI_LOAD=M21A - 30%", "SI_LOAD=FINISH"}));
    EXPECT_TRUE(world.shownErrors.isEmpty());

    // A text of another kind changes only the setting; a missing file
    // nothing at all.
    const QString other = folder.file(QStringLiteral("other.txt"));
    TestFiles::writeBytes(other, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n");
    world.fake->sent.clear();
    facade.LoadSportIdentLap(other);
    facade.LoadSportIdentLap(folder.file(QStringLiteral("missing.txt")));
    EXPECT_TRUE(world.fake->sent.isEmpty());
    EXPECT_EQ(config.Value(QStringLiteral("SPORTIDENT"), QStringLiteral("LAPFILE")), other);
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

// The console's menu asks for the file: the dialog proposes the file read
// last, and a cancelled dialog reads nothing.
TEST_F(SportIdentOwnReader, TheDialogProposesTheLastFile)
{
    TestFiles::TempFolder empty;
    TestFiles::TempFolder folder;
    refs().lapLibraryFolder = empty.path();
    const QString last = folder.file(QStringLiteral("last.txt"));
    QStringList lines = m21a(runner("101", "Sato", "40:00", {"10:00", "10:00"}, {"10:00", "10:00"}));
    TestFiles::writeBytes(last, TestFiles::cp932(lines.join(QStringLiteral("\r\n"))));
    config.setValue(QStringLiteral("SPORTIDENT"), QStringLiteral("LAPFILE"), last);

    QFileDialog& dialog = refs().dialogHost->Dialog();
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        QString title;
        QString proposed;
        QTimer::singleShot(0, &dialog, [&] {
            title = dialog.windowTitle();
            proposed = dialog.selectedFiles().value(0);
            if (accept)
                static_cast<QDialog&>(dialog).accept();
            else
                dialog.reject();
        });
        facade.LoadSportIdentLap(QString());
        EXPECT_EQ(title, QStringLiteral("ＳＩラップファイル読込"));
        EXPECT_EQ(proposed, last);
        EXPECT_EQ(changeMessages(), accept ? 1 : 0);
    }
}

} // namespace
