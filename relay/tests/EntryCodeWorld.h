#pragma once

#include "RelayConfigWorld.h"

#include <QStringList>

#include <string>

// Lists of texts compared as one text, a line each, so that a failure
// shows them readably.
inline std::string asLines(const QStringList& texts)
{
    return texts.join(u'\n').toStdString();
}

// The relay test event as the entry-code windows' tests need it: runners
// with IDs of the single-runner range, teams of odd classes and codes, and
// an entry-code table of the test's own, all handed over on the fake line.
namespace EntryCodeWorld {

// Runners of the single-runner range (7999 and 9000 sit just outside it),
// and the leg runners of the teams below, each in one team only.
inline QStringList extraRunners()
{
    QStringList runners{
        QStringLiteral("7999,MR,11:30:00,307999,境界前,きょうかいまえ,30,ＯＬＣレオ,0"),
        QStringLiteral("8000,MR,11:30:00,308000,走者八千,そうしゃはっせん,30,ＯＬＣレオ,0"),
        QStringLiteral("8123,MR,11:40:00,308123,走者八一二三,そうしゃ,25,みちの会,0"),
        QStringLiteral("8999,MR,11:30:00,308999,走者八九九九,そうしゃ,30,ＯＬＣレオ,0"),
        QStringLiteral("9000,MR,11:30:00,309000,境界後,きょうかいご,30,ＯＬＣレオ,0"),
        QStringLiteral("7401,MR,11:45:00,307401,一人走者,ひとり,20,みちの会,0"),
    };
    for (const int id : {7001, 7002, 7003, 7101, 7102, 7103, 7121, 7122, 7141, 7143, 7151, 7152, 7301, 7302, 7303})
        runners << QStringLiteral("%1,MR,11:30:00,3%1,走者%1,そうしゃ,30,ＯＬＣレオ,0").arg(id);
    return runners;
}

// Classes of four legs (XR) and one leg (YR) beside MR and WR.
inline QStringList extraClasses()
{
    return {QStringLiteral("XR,4,10:10:00"), QStringLiteral("YR,1,10:15:00")};
}

// Team 0 (code 0000, what letters read as 0 would give), team 123 (code
// 1234), team 12 (code 0128), team 104 with no runner on leg 2 (code 1043),
// team 105 whose leg 3 names no runner (code 1056), team 301 of four legs
// (code 3016) and team 401 of one leg (code 4017).
inline QStringList extraTeams()
{
    return {
        QStringLiteral("0,MR,零組,ＯＬＣレオ,正規,,7001,7002,7003,"),
        QStringLiteral("123,MR,百二十三組,ＯＬＣレオ,正規,,7101,7102,7103,"),
        QStringLiteral("12,WR,十二組,みちの会,正規,,7121,7122,,"),
        QStringLiteral("104,MR,欠番組,ＯＬＣレオ,正規,,7141,0,7143,"),
        QStringLiteral("105,MR,幻組,ＯＬＣレオ,正規,,7151,7152,9998,"),
        QStringLiteral("301,XR,四人組,ＯＬＣレオ,正規,,7301,7302,7303,"),
        QStringLiteral("401,YR,一人組,みちの会,正規,,7401,,,"),
    };
}

// The entry-code table with two option columns: codes 5001 to 5003 as in
// the event, the newcomers 1001 to 1003 (age 1), 999 (below four digits)
// and 5009, whose texts hold the "|" that ends a message.
inline QStringList entryCodeSection()
{
    return {
        QStringLiteral("#ENTRY_CODE"),
        QStringLiteral("エントリーコード,氏名,ふりがな,所属,Ｅカード番号,年齢,性別,クラブ名（ローマ字）"),
        QStringLiteral("5001,山本　太郎,やまもと　たろう,ＯＬＣレオ,305001,35,男,OLC Leo"),
        QStringLiteral("5002,山本　花子,やまもと　はなこ,みちの会,305002,32,女,"),
        QStringLiteral("5003,川口　進,かわぐち　すすむ,ＯＬＣレオ,0,0,男,OLC Leo"),
        QStringLiteral("1001,新井　一,あらい　はじめ,ＯＬＣレオ,301001,1,男,OLC Leo"),
        QStringLiteral("1002,新井　二,あらい　じろう,ＯＬＣレオ,301002,1,男,OLC Leo"),
        QStringLiteral("1003,新井　三,あらい　さぶろう,ＯＬＣレオ,301003,1,男,OLC Leo"),
        QStringLiteral("999,九 九九,くくく,みちの会,300999,40,女,"),
        QStringLiteral("5009,悪|名前,あく|なまえ,ク|ラブ,305009,40,男,a|b"),
    };
}

// Option.dat with rows added at the end of a section.
inline QStringList withRows(QStringList lines, const QString& section, const QStringList& rows)
{
    const qsizetype header = lines.indexOf(u'#' + section);
    if (header < 0) {
        ADD_FAILURE() << "no section " << section.toStdString();
        return lines;
    }
    qsizetype end = header + 1;
    while (end < lines.size() && !lines.at(end).startsWith(u'#'))
        ++end;
    for (qsizetype i = 0; i < rows.size(); ++i)
        lines.insert(end + i, rows.at(i));
    return lines;
}

// Option.dat with its ENTRY_CODE section (the last) replaced.
inline QStringList withEntryCodes(QStringList lines, const QStringList& section)
{
    const qsizetype header = lines.indexOf(QStringLiteral("#ENTRY_CODE"));
    if (header >= 0)
        lines = lines.mid(0, header);
    return lines + section;
}

inline QStringList optionLines(const QStringList& entryCodes = entryCodeSection())
{
    QStringList lines = RelayEventFiles::lines(QStringLiteral("Option.dat"));
    lines = withRows(lines, QStringLiteral("RELAY_CLASS"), extraClasses());
    lines = withRows(lines, QStringLiteral("RELAY_TEAM"), extraTeams());
    return withEntryCodes(lines, entryCodes);
}

// The server's answer to the join, with the runners and sections above.
inline void join(RelayConfigWorld& world, const QStringList& entryCodes = entryCodeSection())
{
    RelayEventFiles::join(*world.program->client()->NetworkSystem(), *world.line, optionLines(entryCodes),
                          extraRunners());
}

} // namespace EntryCodeWorld
