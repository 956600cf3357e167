#include <common/ListEncoding.h>

#include <tests/support/SourceTree.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>

namespace {

using ListEncoding::Reading;
using ListEncoding::Verdict;

QByteArray cp932(const char* text)
{
    return TestFiles::cp932(QString::fromUtf8(text));
}

// The classes the weights' drawer gives every code point, as it prints
// them: runs of "<first code point> <class>".
TEST(ListEncoding, EveryCharacterIsClassedAsTheWeightsWereDrawn)
{
    QProcess drawer;
    drawer.start(QStringLiteral("python3"), {SourceTree::path(QStringLiteral("tools/list-encoding/build.py")), QStringLiteral("--classes")});
    ASSERT_TRUE(drawer.waitForFinished(120000)) << drawer.errorString().toStdString();
    ASSERT_EQ(drawer.exitCode(), 0) << drawer.readAllStandardError().toStdString();
    const QStringList runs = QString::fromLatin1(drawer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(runs.isEmpty());
    QStringList differing;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QStringList run = runs[r].split(u' ');
        ASSERT_EQ(run.size(), 2) << runs[r].toStdString();
        const char32_t first = run[0].toUInt(nullptr, 16);
        const char32_t end = r + 1 < runs.size() ? runs[r + 1].section(u' ', 0, 0).toUInt(nullptr, 16) : 0x110000;
        for (char32_t c = first; c < end; ++c)
            if (ListEncoding::ClassName(c) != run[1] && differing.size() < 20)
                differing << QStringLiteral("%1: %2, drawn as %3").arg(c, 4, 16).arg(ListEncoding::ClassName(c), run[1]);
    }
    EXPECT_TRUE(differing.isEmpty()) << differing.join(u'\n').toStdString();
}

// Lines of held-out lists in both readings, weighed by the drawer when it
// drew the weights: the reader weighs each alike.
TEST(ListEncoding, EveryLineWeighsAsTheDrawerWeighsIt)
{
    QFile file(SourceTree::path(QStringLiteral("common/tests/data/list-encoding-weighed.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int weighed = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        ASSERT_GT(tab, 0) << line.toStdString();
        const QString text = line.mid(tab + 1);
        EXPECT_EQ(ListEncoding::LineWeight(text), line.left(tab).toLongLong()) << text.toStdString();
        ++weighed;
    }
    EXPECT_GT(weighed, 100);
}

// How a list of the table is to be taken.
enum class Expected { Read, Utf8, Joined, ReadOrAsked, Utf8First, Asked };

// The lists of names the judgement once took wrongly, each taken as it was
// written: a UTF-8 list refused (never read garbled), one joined to a code
// page 932 list refused as joined at its first line, and a code page 932
// one read (a lone word that is as likely UTF-8 at most asked about, with
// code page 932 offered first). Its lines are those the reader cuts, a CR
// alone ending them too, and a long line weighs as long in each reading.
TEST(ListEncoding, EveryListOfNamesIsTakenAsItWasWritten)
{
    const QByteArray header = "ID,Class,Name,Club\r\n";
    const QByteArray kanji = cp932("1,M21,山田太郎,東京\r\n2,W21,鈴木花子,大阪\r\n");
    const auto utf8 = [&](const char* row) { return header + QByteArray(row) + "\r\n"; };
    const auto alone = [&](const char* row) { return header + cp932(row) + "\r\n"; };
    const auto added = [&](const char* row) { return header + kanji + QByteArray(row) + "\r\n"; };
    QByteArray longLatin = header + "1,M21,";
    QByteArray longJapanese = header + "1,M21,";
    QByteArray longKanji = header + kanji + cp932("3,M21,");
    for (int i = 0; i < 30; ++i) {
        longLatin += "Joaquín Muñoz Peña ";
        longJapanese += QByteArray("山田太郎、東京大学 ");
        longKanji += cp932("東京大学オリエンテーリングクラブ");
    }
    longLatin += "\r\n";
    longJapanese += "\r\n";
    longKanji += "\r\n";
    const auto givenColumn = [&](const char* name) {
        return header + cp932(QStringLiteral("1,K1,ﾊﾙｶ,1001\r\n2,K1,ﾕｲ,1002\r\n3,K1,ｿｳﾀ,1003\r\n4,K1,%1,1004\r\n"
                                             "5,K1,ﾘｮｳ,1005\r\n6,K1,ﾐｵ,1006\r\n").arg(QString::fromUtf8(name)).toUtf8().constData());
    };
    QByteArray kanjiRows = cp932("ＩＤ,クラス,氏名,フリガナ,所属,Ｅカード番号\r\n");
    for (int row = 1; row < 300; ++row)
        kanjiRows += cp932(QStringLiteral("%1,M21,山田　太郎,ﾔﾏﾀﾞ ﾀﾛｳ,東京ＯＬＣ,%2\r\n").arg(row).arg(100000 + row).toUtf8().constData());
    struct Row {
        const char* name;
        QByteArray bytes;
        Expected expected;
        qsizetype secondFrom = 0;
    } const rows[] = {
        {"a surname in capitals", utf8("1,M21,MUÑOZ Ana,OLC"), Expected::Utf8},
        {"a Polish surname in capitals", utf8("1,M21,ŁAPIŃSKI Jan,OLC"), Expected::Utf8},
        {"a Portuguese surname in capitals", utf8("1,M21,SIMÕES Rui,OLC"), Expected::Utf8},
        {"a Hungarian surname in capitals", utf8("1,W21,SZŰCS Anna,OLC"), Expected::Utf8},
        {"a French surname in capitals", utf8("1,M21,KEÏTA Moussa,OLC"), Expected::Utf8},
        {"a Latvian given name", utf8("1,W21,Ērika Liepa,OLC"), Expected::Utf8},
        {"a Latvian given name of a later letter", utf8("1,M21,Oļegs Kalniņš,OLC"), Expected::Utf8},
        {"a Chinese club", utf8("1,M21,Wang Wei,拉萨"), Expected::Utf8},
        {"the UTF-8 mark before Latin names", "\xEF\xBB\xBF" + utf8("1,M21,José García,OLC"), Expected::Utf8},
        {"UTF-8 Japanese with CR line ends", QByteArray("ID,名前\r1,山田 太郎\r2,鈴木 花子\r"), Expected::Utf8},
        {"a long row of Latin names", longLatin, Expected::Utf8},
        {"a long row of Japanese names", longJapanese, Expected::Utf8},
        {"an Italian row added", added("3,M21,Nicolò Calò,OLC"), Expected::Joined, 4},
        {"a Finnish row added", added("3,M21,MÄKINEN Eero,OLC"), Expected::Joined, 4},
        {"an Estonian row added", added("3,M21,Sõrmus Tiit,OLC"), Expected::Joined, 4},
        {"a Latvian row added", added("3,W21,Līga Ozola,OLC"), Expected::Joined, 4},
        {"a Slovene row added", added("3,M21,Matjaž Kos,OLC"), Expected::Joined, 4},
        {"an export with the mark added", header + kanji + "\xEF\xBB\xBF" + utf8("3,M21,José García,OLC"), Expected::Joined, 4},
        {"a half-width given name alone: Mika", alone("1,W21,ﾐｶ,OLC"), Expected::Read},
        {"a half-width given name alone: Miki", alone("1,W21,ﾐｷ,OLC"), Expected::Read},
        {"a half-width given name alone: Mio", alone("1,W21,ﾐｵ,OLC"), Expected::Read},
        {"a half-width given name alone: Mie", alone("1,W21,ﾐｴ,OLC"), Expected::Read},
        {"a half-width given name alone: Misa", alone("1,W21,ﾐｻ,OLC"), Expected::Read},
        {"a half-width given name alone: Miu", alone("1,W21,ﾐｳ,OLC"), Expected::Read},
        {"a half-width given name alone: Miku", alone("1,W21,ﾐｸ,OLC"), Expected::Read},
        {"a half-width given name alone: Noe", alone("1,W21,ﾉｴ,OLC"), Expected::Read},
        {"a half-width given name alone: Hoshi", alone("1,W21,ﾎｼ,OLC"), Expected::Read},
        {"a kana class alone", alone("1,ﾃ組,Yamada Taro,OLC"), Expected::Read},
        {"a given name whose bytes are UTF-8, alone", alone("1,W21,莉子,OLC"), Expected::Read},
        {"a given name as likely UTF-8, alone", alone("1,W21,莉絵,OLC"), Expected::ReadOrAsked},
        {"a long kanji row", longKanji, Expected::Read},
        {"code page 932 with CR line ends", cp932("ID,名前\r1,山田 太郎\r2,ﾐｶ\r"), Expected::Read},
        // Code page 932 is the one reading of the whole list: asked, the
        // line that kept it from being read is shown.
        {"a kana before a mark amid kanji rows", header + kanji + cp932("3,W21,ﾃｽﾄ組,ﾃ、\r\n4,M21,山田太郎,東京\r\n"),
         Expected::ReadOrAsked},
        // Given names whose bytes make a UTF-8 sign no name holds, in a
        // column of given names: the sign tells against UTF-8.
        {"a column of given names with ﾂｷ", givenColumn("ﾂｷ"), Expected::Read},
        {"a column of given names with ﾂｸﾞｵ", givenColumn("ﾂｸﾞｵ"), Expected::Read},
        {"a column of given names with ﾂｷﾞｺ", givenColumn("ﾂｷﾞｺ"), Expected::Read},
        {"a column of given names with ﾅｶﾂｶ", givenColumn("ﾅｶﾂｶ"), Expected::Read},
        {"a column of given names with ﾂｼ", givenColumn("ﾂｼ"), Expected::Read},
        {"a column of given names with ﾃｷﾎｳ", givenColumn("ﾃｷﾎｳ"), Expected::Read},
        // A short kana word before a full-width mark, digit or kanji as a
        // list's only Japanese, in a long kanji list's last row, and among
        // romaji rows under a Japanese heading.
        {"a club ﾃｽﾄ組 alone", alone("1,M21,Yamada Taro,ﾃｽﾄ組\r\n2,W21,Sato Hana,OLC"), Expected::Read},
        {"a club ﾃｽﾄ１ alone", alone("1,M21,Yamada Taro,ﾃｽﾄ１\r\n2,W21,Sato Hana,OLC"), Expected::Read},
        {"a club ﾊｻﾐ、 alone", alone("1,M21,Yamada Taro,ﾊｻﾐ、\r\n2,W21,Sato Hana,OLC"), Expected::Read},
        {"a club ﾘｺﾅ・ alone", alone("1,M21,Yamada Taro,ﾘｺﾅ・\r\n2,W21,Sato Hana,OLC"), Expected::Read},
        {"ﾄｳﾌ） in the last of 300 kanji rows", kanjiRows + cp932("300,W21,ﾄｳﾌ）,123456\r\n"), Expected::Read},
        {"ﾆｼﾅ、 in the last of 300 kanji rows", kanjiRows + cp932("300,M21,Yamada,ﾆｼﾅ、,1\r\n"), Expected::Read},
        {"ﾆ、 and ﾃ、 among romaji rows", cp932("ＩＤ,クラス,氏名,所属\r\n1,M21,Yamada Taro,ﾆ、\r\n2,W21,Sato Hana,OLC\r\n"
                                                "3,M21,Ito Ken,ﾃ、\r\n"), Expected::Read},
        // A short UTF-8 word, the list's only text beyond ASCII, whose
        // other reading is no word: never read as code page 932.
        {"a UTF-8 club Bø", utf8("1,M21,Yamada Taro,Bø"), Expected::Utf8First},
        {"a UTF-8 club Kö", utf8("1,M21,Yamada Taro,Kö"), Expected::Utf8First},
        {"a UTF-8 club Vò", utf8("1,M21,Yamada Taro,Vò"), Expected::Utf8First},
        {"a UTF-8 club Őr", utf8("1,M21,Yamada Taro,Őr"), Expected::Utf8First},
        {"a UTF-8 club Ōi", utf8("1,M21,Yamada Taro,Ōi"), Expected::Utf8First},
        {"a UTF-8 club Ár", utf8("1,M21,Yamada Taro,Ár"), Expected::Utf8First},
        {"a UTF-8 club Ça", utf8("1,M21,Yamada Taro,Ça"), Expected::Utf8First},
        {"a UTF-8 club Âo", utf8("1,M21,Yamada Taro,Âo"), Expected::Utf8First},
        {"a late UTF-8 row with Bø", added("3,M21,Hansen Ole,Bø"), Expected::Utf8First, 4},
        {"a late UTF-8 row with Őr", added("3,M21,Kiss Anna,Őr"), Expected::Utf8First, 4},
        {"a UTF-8 name in guillemets", utf8("1,M21,»Müller« Hans,OLC"), Expected::Utf8First},
        // A sign beside a number whose other reading is no name either.
        {"a sign before a number", utf8("1,M21,Yamada Taro,±69"), Expected::Asked},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ListEncoding::Judgement judged = ListEncoding::Judge(row.bytes);
        switch (row.expected) {
        case Expected::Read:
            EXPECT_EQ(judged.verdict, Verdict::Cp932);
            break;
        case Expected::ReadOrAsked:
            EXPECT_TRUE(judged.verdict == Verdict::Cp932
                        || (judged.verdict == Verdict::Unsure && judged.readings.first() == Reading{}));
            break;
        case Expected::Utf8:
            EXPECT_EQ(judged.verdict, Verdict::Utf8);
            break;
        case Expected::Utf8First:
            // Refused or asked, never read: the UTF-8 reading (or the join
            // at the line) offered first.
            EXPECT_NE(judged.verdict, Verdict::Cp932);
            ASSERT_FALSE(judged.readings.isEmpty());
            EXPECT_EQ(judged.readings.first().kind(), row.secondFrom ? Reading::Kind::Joined : Reading::Kind::Utf8);
            if (row.secondFrom)
                EXPECT_EQ(judged.readings.first(), Reading({{1, false}, {row.secondFrom, true}}));
            break;
        case Expected::Asked:
            EXPECT_EQ(judged.verdict, Verdict::Unsure);
            break;
        case Expected::Joined:
            ASSERT_EQ(judged.verdict, Verdict::Joined);
            EXPECT_EQ(judged.readings.first(), Reading({{1, false}, {row.secondFrom, true}}));
            break;
        }
        if (judged.verdict == Verdict::Unsure)
            EXPECT_FALSE(judged.doubtful.isEmpty()) << "the operator is asked without a line to judge by";
    }
}

// A list the judgement is unsure of offers every reading that reads each
// line, the likelier first, and shows the lines it was unsure of both ways;
// each reading gives the list's text as it takes it.
TEST(ListEncoding, AnUnsureListOffersEachReadingWithItsDoubtfulLines)
{
    const QByteArray bytes = QByteArray("ID,Class,Name,Club\r\n1,M21,é,OLC\r\n");
    const ListEncoding::Judgement judged = ListEncoding::Judge(bytes);
    ASSERT_EQ(judged.verdict, Verdict::Unsure);
    ASSERT_EQ(judged.readings.size(), 2);
    EXPECT_NE(judged.readings[0], judged.readings[1]);
    ASSERT_EQ(judged.doubtful.size(), 1);
    EXPECT_EQ(judged.doubtful[0].number, 2);
    EXPECT_EQ(judged.doubtful[0].utf8, QString::fromUtf8("1,M21,é,OLC"));
    EXPECT_EQ(judged.doubtful[0].cp932, QString::fromUtf8("1,M21,ﾃｩ,OLC"));
    EXPECT_EQ(ListEncoding::Text(bytes, {Reading::Kind::Utf8}), QString::fromUtf8("ID,Class,Name,Club\r\n1,M21,é,OLC\r\n"));
    EXPECT_EQ(ListEncoding::Text(bytes, {}), QString::fromUtf8("ID,Class,Name,Club\r\n1,M21,ﾃｩ,OLC\r\n"));
    // A reading that does not read a line gives nothing.
    EXPECT_FALSE(ListEncoding::Text(cp932("1,山田\r\n"), {Reading::Kind::Utf8}).has_value());
}

// Two exports joined: the second begins at its own heading, though its
// first rows are ASCII alone and its first name beyond ASCII comes lines
// later.
TEST(ListEncoding, TwoExportsAreJoinedWhereTheSecondBegins)
{
    QByteArray bytes = cp932("ＩＤ,クラス,氏名\r\n");
    for (int row = 1; row < 24; ++row)
        bytes += cp932(QStringLiteral("%1,M21,山田太郎\r\n").arg(row).toUtf8().constData());
    bytes += "ID,Class,Name,Club\r\n";
    for (int row = 1; row < 22; ++row)
        bytes += QByteArray::number(row) + ",M21,Smith John,OLC\r\n";
    bytes += "22,M21,Müller Jörg,OLC\r\n23,M21,García José,OLC\r\n";
    const ListEncoding::Judgement judged = ListEncoding::Judge(bytes);
    ASSERT_EQ(judged.verdict, Verdict::Joined);
    EXPECT_EQ(judged.readings.first(), Reading({{1, false}, {25, true}}));
}

// A list's reading is the likeliest encoding of each of its lines, whatever
// the number of parts: a late row from another editor amid rows of code
// page 932, rows of each encoding taking turns, a code page 932 row amid
// UTF-8 ones and two exports joined either way are asked about with the
// reading they were written in first, which gives every row as written; a
// list of kanji is read without a word, and a UTF-8 one asked about with
// UTF-8 first. Every reading offered reads every line.
TEST(ListEncoding, EveryListIsOfferedInTheEncodingsItsPartsWereWrittenIn)
{
    const QString kanji[] = {QStringLiteral("1,M21,山田太郎,東京"), QStringLiteral("2,W21,鈴木花子,大阪"),
                             QStringLiteral("3,M40,佐藤一郎,京都")};
    const QString latin[] = {QStringLiteral("11,M21,Bjørn Dæhlie,OLC"), QStringLiteral("12,W21,Zoë Müller,IFK"),
                             QStringLiteral("13,M21,José García,OK")};
    struct Row {
        const char* name;
        QList<std::pair<QString, bool>> rows; // each row and whether it was written as UTF-8
        Reading written;                      // none asked where code page 932 alone
        bool asked = true;
    } const rows[] = {
        {"a late UTF-8 row, then one more of code page 932",
         {{kanji[0], false}, {kanji[1], false}, {latin[0], true}, {kanji[2], false}},
         Reading({{1, false}, {4, true}, {5, false}})},
        {"four parts", {{kanji[0], false}, {latin[0], true}, {kanji[1], false}, {latin[1], true}},
         Reading({{1, false}, {3, true}, {4, false}, {5, true}})},
        {"a code page 932 row amid UTF-8 rows", {{latin[0], true}, {latin[1], true}, {kanji[0], false}, {latin[2], true}},
         Reading({{1, true}, {4, false}, {5, true}})},
        {"UTF-8 rows after code page 932 ones", {{kanji[0], false}, {kanji[1], false}, {latin[0], true}, {latin[1], true}},
         Reading({{1, false}, {4, true}})},
        {"code page 932 rows after UTF-8 ones", {{latin[0], true}, {latin[1], true}, {kanji[0], false}, {kanji[1], false}},
         Reading({{1, true}, {4, false}})},
        {"a list of kanji", {{kanji[0], false}, {kanji[1], false}, {kanji[2], false}}, Reading(), false},
        {"a UTF-8 list", {{latin[0], true}, {latin[1], true}, {latin[2], true}}, Reading(Reading::Kind::Utf8)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray bytes = "ID,Class,Name,Club\r\n";
        QString text = QStringLiteral("ID,Class,Name,Club\r\n");
        for (const auto& [written, utf8] : row.rows) {
            bytes += (utf8 ? written.toUtf8() : TestFiles::cp932(written)) + "\r\n";
            text += written + QStringLiteral("\r\n");
        }
        const ListEncoding::Judgement judged = ListEncoding::Judge(bytes);
        if (!row.asked) {
            EXPECT_EQ(judged.verdict, Verdict::Cp932);
            EXPECT_TRUE(judged.readings.isEmpty());
            continue;
        }
        EXPECT_NE(judged.verdict, Verdict::Cp932);
        ASSERT_FALSE(judged.readings.isEmpty());
        EXPECT_EQ(judged.readings.first(), row.written) << judged.readings.first().parts.size();
        EXPECT_EQ(ListEncoding::Text(bytes, judged.readings.first()), text);
        EXPECT_LE(judged.readings.size(), 4);
        EXPECT_FALSE(judged.doubtful.isEmpty());
        for (const Reading& reading : judged.readings)
            EXPECT_TRUE(ListEncoding::Text(bytes, reading).has_value()) << reading.parts.size();
    }
}

// Every list not read without a word carries the readings to offer, the
// one the weighing prefers first, and each of them reads every line as the
// list reader reads it: a user-defined character, a lead byte the file was
// cut after and a line neither encoding reads too.
TEST(ListEncoding, EveryListNotReadOffersReadingsThatEachRead)
{
    const QByteArray header = "ID,Class,Name,Club\r\n";
    const QByteArray kanji = cp932("1,M21,山田太郎,東京\r\n");
    struct Row {
        const char* name;
        QByteArray bytes;
        Verdict verdict;
        Reading first;
    } const rows[] = {
        {"sure of UTF-8", header + QByteArray("1,M21,MUÑOZ Ana,OLC\r\n"), Verdict::Utf8, {Reading::Kind::Utf8}},
        {"sure of a join", header + kanji + QByteArray("2,M21,Björn Sørensen,José\r\n"), Verdict::Joined,
         Reading({{1, false}, {3, true}})},
        {"unsure of a short word", header + QByteArray("1,M21,Yamada Taro,Bø\r\n"), Verdict::Unsure, {Reading::Kind::Utf8}},
        {"unsure, with a user-defined character", header + QByteArray("1,M21,Yamada Taro,Bø\r\n") + "2,M21,\xF0\x40\x88\x9F,OLC\r\n",
         Verdict::Unsure, Reading({{1, true}, {3, false}})},
        {"unsure, cut after a lead byte", header + QByteArray("1,M21,Yamada Taro,Bø\r\n") + cp932("2,M21,山田") + "\x81",
         Verdict::Unsure, Reading({{1, true}, {3, false}})},
        {"joined, with a line neither encoding reads", QByteArray("ID,名前\r\n1,\x81\xAD\r\n") + kanji + cp932("3,鈴木\r\n"),
         Verdict::Joined, Reading({{1, true}, {3, false}})},
        {"a UTF-8 line amid code page 932", header + kanji + QByteArray("2,M21,Ștefan,X\r\n") + cp932("3,W21,鈴木花子,大阪\r\n"),
         Verdict::Joined, Reading({{1, false}, {3, true}, {4, false}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ListEncoding::Judgement judged = ListEncoding::Judge(row.bytes);
        EXPECT_EQ(judged.verdict, row.verdict);
        ASSERT_FALSE(judged.readings.isEmpty());
        EXPECT_EQ(judged.readings.first(), row.first);
        for (const Reading& reading : judged.readings)
            EXPECT_TRUE(ListEncoding::Text(row.bytes, reading).has_value()) << int(reading.kind()) << " " << reading.parts.size();
    }
    // The user-defined character and the cut lead byte read as the list
    // reader reads them.
    const QByteArray userDefined = header + "2,M21,\xF0\x40\x88\x9F,OLC\r\n";
    EXPECT_EQ(ListEncoding::Text(userDefined, {}), QStringLiteral("ID,Class,Name,Club\r\n2,M21,\uE000\u4E9C,OLC\r\n"));
    EXPECT_EQ(ListEncoding::Text(header + cp932("2,M21,山田") + "\x81", {}),
              QString::fromUtf8("ID,Class,Name,Club\r\n2,M21,山田"));
}

// The judgement's tool, by which the weights' drawer sets the settings,
// tells what the judgement decides, under the settings given too.
TEST(ListEncoding, TheToolJudgesAsTheReaderJudges)
{
    const QString tool = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2)
                         + QStringLiteral("/list_encoding_judge");
    ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
    const QByteArray header = "ID,Class,Name,Club\r\n";
    const QByteArray kanji = cp932("1,M21,山田太郎,東京\r\n");
    const QList<QByteArray> lists = {header + kanji, header + "1,M21,MUÑOZ Ana,OLC\r\n", header + "1,M21,Yamada Taro,Bø\r\n",
                                     header + kanji + "2,M21,Björn Sørensen,José\r\n"};
    const ListEncoding::Settings drawn = ListEncoding::Settings::Drawn();
    ListEncoding::Settings surer = drawn;
    surer.sure = 100000;
    QByteArray given;
    for (const QByteArray& list : lists)
        given += QByteArray::number(list.size()) + "\n" + list;
    const auto argument = [](const ListEncoding::Settings& s) {
        return QStringLiteral("%1,%2,%3,%4,%5").arg(s.ask).arg(s.sure).arg(s.part).arg(s.utf8Prior).arg(s.switchCost);
    };
    QProcess judging;
    judging.start(tool, {QStringLiteral("--settings"), argument(drawn), QStringLiteral("--settings"), argument(surer)});
    judging.write(given);
    judging.closeWriteChannel();
    ASSERT_TRUE(judging.waitForFinished(60000));
    ASSERT_EQ(judging.exitCode(), 0) << judging.readAllStandardError().toStdString();
    const QStringList told = QString::fromLatin1(judging.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(told.size(), lists.size() * 3);
    const auto said = [](const ListEncoding::Judgement& judged) {
        const char* const verdicts[] = {"cp932", "utf8", "joined", "unsure"};
        QString text = QLatin1String(verdicts[int(judged.verdict)]);
        for (const Reading& r : judged.readings) {
            QStringList parts;
            for (qsizetype p = 1; p < r.parts.size(); ++p)
                parts << QString::number(r.parts[p].from);
            parts << QLatin1String(r.parts.first().utf8 ? "utf8" : "cp932");
            text += r.kind() == Reading::Kind::Cp932 ? QStringLiteral(" cp932")
                    : r.kind() == Reading::Kind::Utf8 ? QStringLiteral(" utf8")
                                                      : QStringLiteral(" joined:") + parts.join(u':');
        }
        return text;
    };
    for (qsizetype n = 0; n < lists.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(told[3 * n], n == 0 ? QStringLiteral("lines 2") : n == 3 ? QStringLiteral("lines 2 3") : QStringLiteral("lines 2"));
        EXPECT_EQ(told[3 * n + 1], said(ListEncoding::Judge(lists[n])));
        EXPECT_EQ(told[3 * n + 2], said(ListEncoding::Judge(lists[n], surer)));
    }
    // No list but code page 932 is decided alone where no reading leads by
    // the margin.
    EXPECT_TRUE(told[5].startsWith(QStringLiteral("unsure utf8")));
}

// The settings the weights' drawer set with the weights (its printed
// "settings:" line): an ask or sure margin, a prior, a part margin or the
// cost of a change of encoding changed by hand, apart from the weights, changes
// what every list above was held to.
TEST(ListEncoding, TheSettingsAreThoseDrawnWithTheWeights)
{
    const ListEncoding::Settings drawn = ListEncoding::Settings::Drawn();
    EXPECT_EQ(drawn.ask, 200);
    EXPECT_EQ(drawn.sure, 600);
    EXPECT_EQ(drawn.part, 5000);
    EXPECT_EQ(drawn.utf8Prior, 0);
    EXPECT_EQ(drawn.switchCost, 690);
}

// A list's lines are cut where the list reader cuts them: at CR LF, at a
// CR alone where the file's first line ends so, and at LF alone; a CR
// inside a line of a CR LF list stays in it.
TEST(ListEncoding, ALinesCutsAsTheReaderCuts)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> lines;
    } const rows[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"CR alone", "a\rb\rc", {"a", "b", "c"}},
        {"LF alone", "a\nb\n", {"a", "b", ""}},
        {"a CR inside a CR LF line", "a\rx\r\nb\r\n", {"a\rx", "b", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ListEncoding::Lines(row.bytes), row.lines);
    }
}

} // namespace
