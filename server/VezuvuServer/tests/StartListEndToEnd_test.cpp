#include <system/network/MainLineMessage.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

namespace {

// The start list a station receives from the real server program at its
// join, line by line; nothing when none came.
QStringList startListOf(const RawLineClient& station)
{
    const QString prefix = QStringLiteral("StartList:");
    for (const QString& message : station.messages())
        if (message.startsWith(prefix))
            return message.mid(prefix.size()).split(MainLine::ListSeparator);
    return {};
}

// The start list a station receives at its join from the real server
// program serving the sample event with the bytes as its Startlist.dat.
QStringList servedStartList(const QByteArray& startList)
{
    ConfigDirScope config;
    ServerProcess server;
    server.copySampleEvent();
    TestFiles::writeBytes(server.file(QStringLiteral("Startlist.dat")), startList);
    if (!server.start()) {
        ADD_FAILURE() << server.why().toStdString();
        return {};
    }
    RawLineClient station;
    if (!station.connectTo(server.port()) || !station.join(VEZUVU_MAINDATA, QStringLiteral("Raw"))) {
        ADD_FAILURE() << "the station did not join";
        return {};
    }
    return startListOf(station);
}

// A code page 932 start list of kanji rows and rows that read as UTF-8 too
// - a katakana before a kanji, a two-kana word against a Latin letter,
// names whose bytes are three-byte UTF-8 forms - served by the real server
// without a question: the station receives every row as it was written.
TEST(StartListEndToEnd, KatakanaThatReadAsUtf8TooReachAStationAsWritten)
{
    const QStringList rows{
        QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
        QStringLiteral("1,M21A,10:00:00,100001,山田太郎,ﾔﾏﾀﾞ ﾀﾛｳ,30,東京ＯＬＣ"),
        QStringLiteral("2,M21A,10:01:00,100002,,,,ﾈ組"),
        QStringLiteral("3,W21A,10:02:00,100003,ﾃｽﾄ組,ﾃｽﾄ,,OLﾆｼ"),
        QStringLiteral("4,W21A,10:03:00,100004,ﾃｽTaro,ﾆｼA,,ﾋｶﾞｼK"),
        // Names whose code page 932 bytes are also whole UTF-8 ("莉子" is
        // "从q").
        QStringLiteral("5,W21A,10:04:00,100005,莉子,,,OLC"),
        QStringLiteral("6,M21A,10:05:00,100006,Sato Yu,,,槇本"),
    };
    const QStringList served =
        servedStartList(TestFiles::cp932(rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    EXPECT_EQ(served.join(u'\n').toStdString(), rows.join(u'\n').toStdString());
}

// A start list of CR LF rows with a late entry added by a script with LF
// alone and one more added with CR LF behind it: the real server serves
// every row a station reads as a runner.
TEST(StartListEndToEnd, ARowAddedWithAnLfAloneReachesAStationAsARowOfItsOwn)
{
    const QStringList rows{
        QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
        QStringLiteral("1,M21A,10:00:00,100001,山田太郎,ﾔﾏﾀﾞ ﾀﾛｳ,30,東京ＯＬＣ"),
        QStringLiteral("2,M21A,10:01:00,100002,鈴木一郎,ｽｽﾞｷ ｲﾁﾛｳ,41,京都ＯＬＣ"),
        QStringLiteral("3,W21A,10:02:00,100003,佐藤花子,ｻﾄｳ ﾊﾅｺ,25,OLC"),
        QStringLiteral("4,W21A,10:03:00,100004,Ito Hana,,22,Kansai"),
        QStringLiteral("5,M21A,10:04:00,100005,Kato Yu,,35,Tokyo"),
    };
    const QString crLf = QStringLiteral("\r\n");
    const QStringList served =
        servedStartList(TestFiles::cp932(rows.mid(0, 4).join(crLf) + crLf + rows[4] + u'\n' + rows[5] + crLf));
    EXPECT_EQ(served.join(u'\n').toStdString(), rows.join(u'\n').toStdString());
}

} // namespace
