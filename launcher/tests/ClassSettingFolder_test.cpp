/*
 * Checks that the class, entry, control and spare card files turn into class records and back into
 * text as expected. Some reading tests hand lines straight to one reader, others use Read() on a
 * temporary folder; describe() flattens a record into one line, so that a whole list is compared
 * in one step. The writing tests turn a table of cells into text or save it to a folder. The class
 * file is read first, since entry lists and control blocks add to its records.
 */
#include <launcher/ClassSettingFolder.h>

#include <common/Cp932.h>
#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList linesOf(const QString& text)
{
    return text.split(u'\n');
}

// A record as one comparable line: name, punch type, control count, course,
// prize count, file name, lane, options and unit setting text.
QString describe(const clsClassSettingData& r)
{
    QStringList options;
    // Collection positions count from 1; the key is the heading and the item the value, as in
    // "距離=4.5".
    for (int p = 1; p <= r.OptionData.count(); ++p)
        options << r.OptionData.keyAt(p) + u'=' + r.OptionData.item(p);
    return QStringList{r.ClassName,
                       r.PunchType,
                       r.ControlCount,
                       r.CourseNo,
                       r.PrizeCount,
                       r.Hankaku,
                       r.IsLane ? QStringLiteral("lane") : QStringLiteral("class"),
                       options.join(u';'),
                       r.UnitSettingText()}
        .join(u'|');
}

QStringList describeAll(const ClassSettingFolder& folder)
{
    QStringList all;
    for (const auto& record : folder.mClassList)
        all << describe(*record);
    return all;
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives a text of its own, so it is not taken for an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ClassSettingFolderReading, ClassFiles)
{
    struct Row {
        const char* name;
        QString classFile;
        // In the form of describe(). A count of 9 gives the start and nine controls, ten times
        // "0→", and an empty finish. Without their columns the prize count is 3 and the file name
        // is the class name in lower case.
        QStringList records;
        // User headings are put into full-width capitals: "dist" becomes "ＤＩＳＴ". 規定％ is taken for
        // a fixed field and so is not listed.
        QStringList userFields;
    };
    // When the class name is not the first heading, the first line counts as data, and the first
    // cell serves both as name and as control count; "M21A" is no number, so just the start "0→"
    // is left. A heading given twice keeps its first value, 4.5 and not 9. For "ma" and "MA" one
    // record remains, with the first spelling and the later count 2.
    const Row rows[] = {
        {"class name and control count", QStringLiteral("クラス名,ポスト数\nM21A,12\nW21A,9"),
         {QStringLiteral("M21A|ＥＭＩＴ|12||3|m21a|class||0→0→0→0→0→0→0→0→0→0→0→0→0→"),
          QStringLiteral("W21A|ＥＭＩＴ|9||3|w21a|class||0→0→0→0→0→0→0→0→0→0→")},
         {}},
        {"half-width katakana headings and a lower-case user field",
         QStringLiteral("ｸﾗｽ名,ｺｰｽ番号,ﾌｧｲﾙ名,dist\nＭ２１Ａ,3,men,5.2"),
         {QStringLiteral("Ｍ２１Ａ|ＥＭＩＴ||3|3|men|class|ＤＩＳＴ=5.2|0→")}, {QStringLiteral("ＤＩＳＴ")}},
        {"full-width headings", QStringLiteral("クラス名,コントロール数,表彰者数,規定％,ｄｉｓｔ\nA,5,2,150,1"),
         {QStringLiteral("A|ＥＭＩＴ|5||2|a|class|ＤＩＳＴ=1|0→0→0→0→0→0→")}, {QStringLiteral("ＤＩＳＴ")}},
        {"a class-name column that is not first reads the first line as a row",
         QStringLiteral("ポスト数,クラス名\nM21A,x"),
         {QStringLiteral("ポスト数|ＥＭＩＴ|ポスト数||3|ポスト数|class||0→"),
          QStringLiteral("M21A|ＥＭＩＴ|M21A||3|m21a|class||0→")},
         {}},
        {"a lane and a user heading given twice",
         QStringLiteral("クラス名,種類,距離,距離\nL1,レーン,4.5,9\nM,クラス"),
         {QStringLiteral("L1|ＥＭＩＴ|||3|l1|lane|距離=4.5|0→"), QStringLiteral("M|ＥＭＩＴ|||3|m|class|距離=|0→")},
         {QStringLiteral("距離")}},
        {"a name twice keeps the later row, letter case aside", QStringLiteral("クラス名,ポスト数\nma,1\nMA,2"),
         {QStringLiteral("ma|ＥＭＩＴ|2||3|ma|class||0→0→0→")}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClassSettingFolder folder;
        folder.ReadClassFile(linesOf(row.classFile));
        EXPECT_EQ(describeAll(folder), row.records);
        EXPECT_EQ(folder.mUserFieldNames, row.userFields);
    }
}

TEST(ClassSettingFolderReading, PunchTypes)
{
    struct Row {
        QString cell;
        QString punchType;
    };
    // Letter case and width make no difference. Text that names no known type, such as QR, counts
    // as ＥＭＩＴ, and so does an empty cell.
    const Row rows[] = {
        {"si", "ＳＩ"},       {"ＳＩ", "ＳＩ"},     {"SportIdent", "ＳＩ"}, {"ｓｐｏｒｔｉｄｅｎｔ", "ＳＩ"},
        {"cc", "ＣＣ"},       {"Ｃｃ", "ＣＣ"},     {"E-card", "ＥＭＩＴ"}, {"Ｅカード", "ＥＭＩＴ"},
        {"emit", "ＥＭＩＴ"}, {"QR", "ＥＭＩＴ"},   {"", "ＥＭＩＴ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cell.toStdString());
        ClassSettingFolder folder;
        folder.ReadClassFile(QStringList{QStringLiteral("クラス名,パンチ"), QStringLiteral("A,") + row.cell});
        EXPECT_EQ(folder.GetClassSetting(QStringLiteral("A"))->PunchType, row.punchType);
        // Unit texts belong to ＥＭＩＴ classes alone: with ＳＩ or ＣＣ the text is empty.
        EXPECT_EQ(folder.GetClassSetting(QStringLiteral("A"))->UnitSettingText().isEmpty(),
                  row.punchType != u"ＥＭＩＴ");
    }
    ClassSettingFolder noColumn;
    noColumn.ReadClassFile(QStringList{QStringLiteral("クラス名"), QStringLiteral("A")});
    EXPECT_EQ(noColumn.GetClassSetting(QStringLiteral("A"))->PunchType, QStringLiteral("ＥＭＩＴ"));
}

TEST(ClassSettingFolderReading, EntryClassesJoinAfterTheClassList)
{
    ClassSettingFolder folder;
    folder.ReadClassFile(linesOf(QStringLiteral("クラス名\nM21A")));
    // The half-width heading is found. W21A joins once although two lines name it, m21a is the
    // M21A already there, and the blank line and the empty class add nothing.
    folder.AddEntryClasses(linesOf(QStringLiteral("ID,名前,ｸﾗｽ\n1,a,W21A\n2,b,m21a\n\n3,c,W21A\n4,d,")));
    folder.AddEntryClasses(linesOf(QStringLiteral("ID,名前\n5,e")));
    folder.AddEntryClasses(std::nullopt);
    // A class from an entry list has no prize count, unlike the 3 that a class file row gets.
    EXPECT_EQ(describeAll(folder), (QStringList{QStringLiteral("M21A|ＥＭＩＴ|||3|m21a|class||0→"),
                                                QStringLiteral("W21A|ＥＭＩＴ||||w21a|class||0→")}));
}

TEST(ClassSettingFolderReading, ControlBlocks)
{
    ClassSettingFolder folder;
    // 3 and 03 are the same course. A and E start as ＳＩ and end as ＥＭＩＴ, because the block for
    // their course gives them units. D keeps the bare start, as course 4 has no block.
    folder.ReadClassFile(linesOf(QStringLiteral("クラス名,コース番号,方式\nA,3,ＳＩ\nB,03,\nC,,CC\nD,4,\nE,3,SI")));
    // The line before the first heading is ignored. In the block for course 3 the two 02 lines are
    // alternatives, 99 is the finish, and 60 is past the fifty positions and dropped, so the
    // control count becomes 2. A later block for course 3, or for class b, does not replace units
    // already read. NEW is not in the class file and becomes a class of its own; its 00:-1 means
    // no lift-up start, and the sixth alternative, 46, is dropped.
    folder.ReadControlFile(linesOf(QStringLiteral("05:9\n"
                                                  "**:3\n00:0\n01:31\n02:32\n02:132\n60:5\n99:100\n\n"
                                                  "**:3\n01:77\n\n"
                                                  "**:b\n01:88\n\n"
                                                  "**:NEW\n00:-1\n01:41\n01:42\n01:43\n01:44\n01:45\n01:46\n")));
    EXPECT_EQ(describeAll(folder),
              (QStringList{QStringLiteral("A|ＥＭＩＴ|2|3|3|a|class||0→31→32,132→100"),
                           QStringLiteral("B|ＥＭＩＴ|2|03|3|b|class||0→31→32,132→100"),
                           QStringLiteral("C|ＣＣ|||3|c|class||"), QStringLiteral("D|ＥＭＩＴ||4|3|d|class||0→"),
                           QStringLiteral("E|ＥＭＩＴ|2|3|3|e|class||0→31→32,132→100"),
                           QStringLiteral("NEW|ＥＭＩＴ|1|||new|class||→41,42,43,44,45→")}));
}

TEST(ClassSettingFolderReading, UnitTextsListAtMostFiftyPositions)
{
    clsClassSettingData record;
    record.ControlCount = QStringLiteral("3");
    EXPECT_EQ(record.UnitSettingText(), QStringLiteral("0→0→0→0→"));
    // 75 is kept as the count, but the text stops at position 50: one arrow after the start and
    // one after each of fifty controls make 51. Position 99 is the finish and stands last.
    record.ControlCount = QStringLiteral("75");
    record.AddUnit(99, 100);
    EXPECT_EQ(record.UnitSettingText().count(u'→'), 51);
    EXPECT_TRUE(record.UnitSettingText().endsWith(QStringLiteral("→100")));
    record.AddUnit(70, 5);
    EXPECT_EQ(record.ControlCount, QStringLiteral("75"));
}

TEST(ClassSettingFolderReading, SpareCards)
{
    ClassSettingFolder folder;
    // Spaces around a number are trimmed, and a repeated number or an empty line is dropped. A
    // line that is not wholly a number is kept in mSkippedSpareLines, so 12x does not become 12.
    folder.ReadSpareFile(linesOf(QStringLiteral("900001\n  900002  \n\n900001\nabc\n12x\n900003\n")));
    QStringList cards;
    for (qint32 card : folder.mSpareCards)
        cards << QString::number(card);
    EXPECT_EQ(cards, (QStringList{"900001", "900002", "900003"}));
    EXPECT_EQ(folder.mSkippedSpareLines, (QStringList{"abc", "12x"}));
}

// A folder with a Startlist.csv and no Startlist.dat.
class ClassSettingFolderCsv : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFiles::writeBytes(dir.file("Class.dat"), TestFiles::cp932(QStringLiteral("クラス名\r\nM21A\r\n")));
        TestFiles::writeBytes(dir.file("Startlist.csv"), TestFiles::cp932(QStringLiteral("ID,クラス\r\n1,W21A\r\n")));
        // The functions look at answer when they are called, so a test sets it before Read().
        prompts.askYesNo = [this](const QString& text) {
            asked << text;
            return answer;
        };
        prompts.showError = [this](const QString& text) { errors << text; };
    }
    QStringList names() const
    {
        QStringList all;
        for (const auto& record : folder.mClassList)
            all << record->ClassName;
        return all;
    }

    TestFiles::TempFolder dir;
    ClassSettingFolder folder;
    ClassSettingFolder::Prompts prompts;
    bool answer = true;
    QStringList asked;
    QStringList errors;
};

TEST_F(ClassSettingFolderCsv, YesRenamesAndReads)
{
    folder.Read(dir.path(), prompts);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Startlist.csvが見つかりました。\r\nこれをStartlist.datに変更して読み込みますか？")});
    EXPECT_EQ(names(), (QStringList{"M21A", "W21A"}));
    EXPECT_TRUE(QFile::exists(dir.file("Startlist.dat")));
    EXPECT_FALSE(QFile::exists(dir.file("Startlist.csv")));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ClassSettingFolderCsv, NoLeavesTheFileAlone)
{
    answer = false;
    folder.Read(dir.path(), prompts);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(names(), QStringList{"M21A"});
    EXPECT_TRUE(QFile::exists(dir.file("Startlist.csv")));
}

TEST_F(ClassSettingFolderCsv, AFailedRenameIsShownAndNothingRead)
{
    // A folder in the way of the new name: the rename fails as a file in
    // use would.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Startlist.dat"));
    folder.Read(dir.path(), prompts);
    EXPECT_EQ(asked.size(), 1);
    // The failure is reported once, and the classes of Class.dat are still read.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.value(0).isEmpty());
    EXPECT_EQ(names(), QStringList{"M21A"});
    EXPECT_TRUE(QFile::exists(dir.file("Startlist.csv")));
}

// The example of two classes on course 3 sharing their unit order and one
// class without a course.
ClassSettingTable exampleTable()
{
    ClassSettingTable table;
    // A full record has one cell for each field name: the class name in cell 0, the units in cell
    // 11 and 距離 in cell 12.
    table.fieldNames = ClassSettingFiles::FixedFieldNames();
    table.fieldNames << QStringLiteral("距離");
    auto record = [](const QString& name, const QString& course, const QString& units, const QString& count) {
        return QStringList{name, "クラス", "ＥＭＩＴ", count, course, "3", "", "", "", "", name.toLower(), units, "4.5"};
    };
    // The cases are a name with spaces around it, a class without a course, a course written 03,
    // and a short record without a name.
    table.records << record(" M21A ", "3", "0→31→32→100", "2") << record("Open", "", "→41→", "1")
                  << record("W21A", "03", "0→31→32→100", "2") << QStringList{"", "クラス", "ＥＭＩＴ"};
    return table;
}

TEST(ClassSettingFolderWriting, GoldenBytes)
{
    const ClassSettingTable table = exampleTable();
    // The name is trimmed but the file name cell keeps its spaces. The record without a name is
    // left out, and so is the column of unit texts, which belongs to Control.dat.
    EXPECT_EQ(Cp932::encode(ClassSettingFiles::ClassFileText(table)),
              TestFiles::cp932(QStringLiteral("クラス名,種類,方式,ポスト数,コース番号,表彰人数,通過人数,規定時間分,"
                                              "規定時間％,表彰制限％,ファイル名,距離\r\n"
                                              "M21A,クラス,ＥＭＩＴ,2,3,3,,,,, m21a ,4.5\r\n"
                                              "Open,クラス,ＥＭＩＴ,1,,3,,,,,open,4.5\r\n"
                                              "W21A,クラス,ＥＭＩＴ,2,03,3,,,,,w21a,4.5\r\n")));
    // W21A gets no block because course 03 is the 3 already written for M21A. Open has no course,
    // so its name heads the block; its empty start becomes 00:-1 and its empty finish gives no 99
    // line.
    EXPECT_EQ(Cp932::encode(ClassSettingFiles::ControlFileText(table)),
              TestFiles::cp932(QStringLiteral("**:3\r\n00:0\r\n01:31\r\n02:32\r\n99:100\r\n\r\n"
                                              "**:Open\r\n00:-1\r\n01:41\r\n\r\n")));
    Collection<qint32> spares;
    spares.add(900001, "900001");
    spares.add(900002, "900002");
    EXPECT_EQ(ClassSettingFiles::SpareFileText(spares), QStringLiteral("900001\r\n900002\r\n"));
}

TEST(ClassSettingFolderWriting, TwoAlternativesAndPositionsPastFifty)
{
    ClassSettingTable table;
    table.fieldNames = ClassSettingFiles::FixedFieldNames();
    QString many = QStringLiteral("0");
    // Control i gets the unit 100 + i, so position 50 holds 150, and positions 51 and 52 are there
    // to be dropped.
    for (int i = 1; i <= 52; ++i)
        many += QStringLiteral("→%1").arg(100 + i);
    table.records << QStringList{"A", "クラス", "ＥＭＩＴ", "2", "", "", "", "", "", "", "a", "→31,131→32→"}
                  << QStringList{"B", "クラス", "ＥＭＩＴ", "2", "", "", "", "", "", "", "b", many + QStringLiteral("→99")};
    const QString text = ClassSettingFiles::ControlFileText(table);
    EXPECT_TRUE(text.startsWith(QStringLiteral("**:A\r\n00:-1\r\n01:31\r\n01:131\r\n02:32\r\n\r\n**:B\r\n00:0\r\n")));
    // The finish is the last element of the text, so it is written as 99 although controls before
    // it were dropped.
    EXPECT_TRUE(text.contains(QStringLiteral("50:150\r\n99:99\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("51:")));
}

TEST(ClassSettingFolderWriting, SampleEventRoundTrip)
{
    TestFiles::TempFolder dir;
    for (const QString& name : QDir(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT))).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT "/")) + name, dir.file(name)));
    ClassSettingFolder first;
    first.Read(dir.path(), {});
    // Guards against a round trip of an empty list, which would compare equal.
    ASSERT_GT(first.mClassList.count(), 3);
    ASSERT_TRUE(ClassSettingFiles::Save(dir.path(), first.Table(), first.mSpareCards).ok());
    ClassSettingFolder second;
    second.Read(dir.path(), {});
    EXPECT_EQ(describeAll(second), describeAll(first));
    EXPECT_EQ(second.mUserFieldNames, first.mUserFieldNames);
    EXPECT_EQ(second.mSpareCards.count(), first.mSpareCards.count());
    // Saved twice, the files stay byte for byte the same.
    const QByteArray control = readFile(dir.file("Control.dat"));
    ASSERT_TRUE(ClassSettingFiles::Save(dir.path(), second.Table(), second.mSpareCards).ok());
    EXPECT_EQ(readFile(dir.file("Control.dat")), control);
}

TEST(ClassSettingFolderWriting, SeparatorsInValuesNeverReachTheFilesAgain)
{
    // Values as a hand-made or imported file may hold them: a ";" or "|"
    // would split the value on its way to every station.
    TestFiles::TempFolder dir;
    TestFiles::writeBytes(dir.file("Class.dat"),
                          TestFiles::cp932(QStringLiteral("クラス名,ポスト数,距離|登距離\r\nR&D;x,5,3.2|120\r\n")));
    // R&D;x has to meet the class of the same name once both are cleaned; A|B is not in Class.dat
    // and comes in as a new class.
    TestFiles::writeBytes(dir.file("Startlist.dat"),
                          TestFiles::cp932(QStringLiteral("ID,クラス,名前\r\n1,A|B,山田\r\n2,R&D;x,佐藤\r\n")));
    TestFiles::writeBytes(dir.file("Control.dat"), TestFiles::cp932(QStringLiteral("**:A|B\r\n00:-1\r\n01:31\r\n\r\n")));
    ClassSettingFolder folder;
    folder.Read(dir.path(), {});
    // The separators have become their full-width forms ； and ｜. The block for A|B has found its
    // class, which gives the 31.
    EXPECT_EQ(describeAll(folder), (QStringList{QStringLiteral("R&D；x|ＥＭＩＴ|5||3|r&d；x|class|距離｜登距離=3.2｜120|0→0→0→0→0→0→"),
                                                QStringLiteral("A｜B|ＥＭＩＴ|1|||ab|class||→31→")}))
        << describeAll(folder).join(u'\n').toStdString();
    ASSERT_TRUE(ClassSettingFiles::Save(dir.path(), folder.Table(), folder.mSpareCards).ok());

    // Values that still hold a separator when they are saved go out cleaned.
    ClassSettingTable table = exampleTable();
    table.records[1][0] = QStringLiteral("Op;en");
    table.records[1][12] = QStringLiteral("4|5");
    table.fieldNames[12] = QStringLiteral("距;離");
    const QString classText = ClassSettingFiles::ClassFileText(table);
    EXPECT_TRUE(classText.contains(QStringLiteral("Op；en,クラス,ＥＭＩＴ,1,,3,,,,,open,4｜5\r\n")));
    EXPECT_TRUE(classText.startsWith(QStringLiteral("クラス名,")));
    EXPECT_TRUE(classText.contains(QStringLiteral(",距；離\r\n")));
    EXPECT_TRUE(ClassSettingFiles::ControlFileText(table).contains(QStringLiteral("**:Op；en\r\n")));

    for (const char* name : {"Class.dat", "Control.dat"}) {
        SCOPED_TRACE(name);
        // Decoded first, because in code page 932 the byte of "|" can also be the second half of a
        // two-byte character.
        const QString text = Cp932::decode(readFile(dir.file(name)));
        EXPECT_FALSE(text.contains(u';'));
        EXPECT_FALSE(text.contains(u'|'));
    }
}

TEST(ClassSettingFolderWriting, AFailureLeavesEveryOldFile)
{
    TestFiles::TempFolder dir;
    TestFiles::writeBytes(dir.file("Class.dat"), "old class");
    TestFiles::writeBytes(dir.file("Control.dat"), "old control");
    // Spare.dat, the last of the three, cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Spare.dat"));
    const Status saved = ClassSettingFiles::Save(dir.path(), exampleTable(), {});
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().startsWith(QStringLiteral("Spare.dat"))) << saved.error().toStdString();
    // Class.dat and Control.dat could have been written, yet both keep their old contents: one
    // failing file holds back the whole save.
    EXPECT_EQ(readFile(dir.file("Class.dat")), QByteArray("old class"));
    EXPECT_EQ(readFile(dir.file("Control.dat")), QByteArray("old control"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Class.dat", "Control.dat"}));
}

TEST(ClassSettingFolderWriting, AValueCodePage932CannotHoldIsNamedAndNothingWritten)
{
    TestFiles::TempFolder dir;
    TestFiles::writeBytes(dir.file("Class.dat"), "old class");
    ClassSettingTable table = exampleTable();
    table.records[1][0] = QStringLiteral("Open😀");
    const Status saved = ClassSettingFiles::Save(dir.path(), table, {});
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().contains(QStringLiteral("Open😀"))) << saved.error().toStdString();
    EXPECT_TRUE(saved.error().startsWith(QStringLiteral("Class.dat")));
    EXPECT_EQ(readFile(dir.file("Class.dat")), QByteArray("old class"));
    // The failure in Class.dat keeps Control.dat from being made too.
    EXPECT_FALSE(QFile::exists(dir.file("Control.dat")));
}

} // namespace
