/*
 * Checks how a controller's key and value text become a typed command, using tables of texts and
 * the fields expected from them. The key picks the type and with it the way the value is read: as
 * a list of pages, a caption, an information text, a number or not at all. Odd input gives default
 * fields or an ignored command.
 */
#include "ScreenCommand.h"

#include <gtest/gtest.h>

namespace {

using Type = ScreenCommand::Type;

ScreenPageItem page(qint32 kind, qint32 priority, bool repeat, bool endless, const QString& selected, bool lane,
                    const QString& file = QString())
{
    ScreenPageItem item;
    item.Kind = kind;
    item.Priority = priority;
    item.Repeat = repeat;
    item.Endless = endless;
    // No selected class means all classes, so the flag is derived from the text and the two cannot
    // disagree.
    item.AllClass = selected.isEmpty();
    item.SelectedClass = selected;
    item.Lane = lane;
    item.FileName = file;
    return item;
}

// The fifth and sixth fields depend on the kind. The fifth holds classes for a result but the file
// name for Picture; the sixth names the file for ResultWithHtml, while Heat there turns the lanes
// off for StartList.
TEST(VezuvuScreenCommandTest, PageItems)
{
    struct Row {
        const char* name;
        QString value;
        QList<ScreenPageItem> pages;
    };
    const ScreenPageItem filler;
    // Semicolons part the pages, commas the fields. Blanks between classes become commas: "M21
    // W21" gives "M21,W21". Priority is 1 for High, 2 for Emergency and otherwise 0, so " High"
    // with its blank gives 0. An unknown kind keeps its priority and repeat but loses endless and
    // classes: the Movie row gives kind 0, priority 1, repeat on, endless off.
    const QList<Row> rows = {
        {"result of two classes, high, endless", QStringLiteral("Result,High,,Endless,M21 W21"),
         {page(2, 1, false, true, QStringLiteral("M21,W21"), true)}},
        {"start list by class, repeating", QStringLiteral("StartList,Normal,Repeat,,,Heat"),
         {page(1, 0, true, false, QString(), false)}},
        {"start list without sixth field gives lanes", QStringLiteral("StartList,Normal,Repeat,,"),
         {page(1, 0, true, false, QString(), true)}},
        {"unknown kind is a filler", QStringLiteral("Movie,High,Repeat,Endless,M21"),
         {page(0, 1, true, false, QString(), true)}},
        {"a blank before the kind makes another word", QStringLiteral(" Result,Emergency"),
         {page(0, 2, false, false, QString(), true)}},
        {"html page name is field 6", QStringLiteral("ResultWithHtml,,,,W21,Top.htm"),
         {page(3, 0, false, false, QStringLiteral("W21"), true, QStringLiteral("Top.htm"))}},
        {"picture list names its file in field 5", QStringLiteral("Picture,Emergency,Repeat,Endless,Menu.txt"),
         {page(4, 2, true, true, QString(), true, QStringLiteral("Menu.txt"))}},
        {"blank and empty pieces are skipped, order kept",
         QStringLiteral("Result;  ;;Picture,,,,a.txt;"),
         {page(2, 0, false, false, QString(), true), page(4, 0, false, false, QString(), true, QStringLiteral("a.txt"))}},
        {"fields are not trimmed", QStringLiteral("Result, High,Repeat ,Endless"),
         {page(2, 0, false, true, QString(), true)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenCommand next = ScreenCommandParser::parse(QStringLiteral("Next"), row.value);
        EXPECT_EQ(next.type, Type::Next);
        EXPECT_EQ(next.pages, row.pages);
        // Menu reads the same text by the same rules as Next; only the type differs.
        const ScreenCommand menu = ScreenCommandParser::parse(QStringLiteral("Menu"), row.value);
        EXPECT_EQ(menu.type, Type::Menu);
        EXPECT_EQ(menu.pages, row.pages);
    }
}

TEST(VezuvuScreenCommandTest, Captions)
{
    struct Row {
        const char* name;
        QString value;
        clsTelopData telop;
        qint32 priority;
    };
    // The fields are text, colour, long time, short time, blink, run and priority. Numbers are
    // read from their leading part, so " 7s" gives 7 and "red" gives 0, and halves go to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4. The colour 4294967295 is too large for a signed 32-bit
    // number; its low 24 bits, 0xFFFFFF, are kept.
    const QList<Row> rows = {
        {"full", QStringLiteral("Goal!,255,10,3,True,,High"),
         {QStringLiteral("Goal!"), 255, 10, 3, true, false}, 1},
        {"short with a non-numeric colour", QStringLiteral("Hello,red"), {QStringLiteral("Hello"), 0, 0, 0, false, false}, 0},
        {"running emergency", QStringLiteral("Run,16777215,1,1,False,True,Emergency"),
         {QStringLiteral("Run"), 0xFFFFFF, 1, 1, false, true}, 2},
        {"halves round to even", QStringLiteral("x,0,2.5,3.5"), {QStringLiteral("x"), 0, 2, 4, false, false}, 0},
        {"leading number", QStringLiteral("x,12abc, 7s"), {QStringLiteral("x"), 12, 7, 0, false, false}, 0},
        {"colour masked to 24 bits", QStringLiteral("x,4294967295"), {QStringLiteral("x"), 0xFFFFFF, 0, 0, false, false}, 0},
        {"a colon belongs to the text", QStringLiteral("12:30 start,65280"), {QStringLiteral("12:30 start"), 0xFF00, 0, 0, false, false}, 0},
        {"flags compare exactly", QStringLiteral("x,0,1,1,true,TRUE,high"), {QStringLiteral("x"), 0, 1, 1, false, false}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenCommand command = ScreenCommandParser::parse(QStringLiteral("Telop"), row.value);
        EXPECT_EQ(command.type, Type::Telop);
        EXPECT_EQ(command.telop, row.telop);
        EXPECT_EQ(command.priority, row.priority);
    }
}

TEST(VezuvuScreenCommandTest, OtherKeys)
{
    const ScreenCommand info = ScreenCommandParser::parse(QStringLiteral("Info"), QStringLiteral("Next start 10:30,65535"));
    EXPECT_EQ(info.type, Type::Info);
    EXPECT_EQ(info.infoText, QStringLiteral("Next start 10:30"));
    EXPECT_EQ(info.infoColor, 65535);
    // An empty value still gives an Info command, with no text and colour 0, so that clearing can
    // be told from an unknown key.
    const ScreenCommand cleared = ScreenCommandParser::parse(QStringLiteral("Info"), QString());
    EXPECT_EQ(cleared.type, Type::Info);
    EXPECT_TRUE(cleared.infoText.isEmpty());
    EXPECT_EQ(cleared.infoColor, 0);

    struct Row {
        const char* key;
        QString value;
        Type type;
        qint32 interval;
    };
    // Intervals round as caption times do. The parser sets no lower limit, so whoever applies the
    // command must expect values such as -3. Keys must match whole and in case: "end" and "Telops"
    // are ignored.
    const QList<Row> rows = {
        {"Interval", QStringLiteral("2.5"), Type::Interval, 2},
        {"Interval", QStringLiteral("3.5"), Type::Interval, 4},
        {"Interval", QStringLiteral("12abc"), Type::Interval, 12},
        {"Interval", QStringLiteral("-3"), Type::Interval, -3},
        {"Start", QStringLiteral("ignored"), Type::Start, 0},
        {"Stop", QString(), Type::Stop, 0},
        {"Suspend", QString(), Type::Suspend, 0},
        {"Skip", QString(), Type::Skip, 0},
        {"Change", QString(), Type::Change, 0},
        {"Clear", QString(), Type::Clear, 0},
        {"ClearTelop", QString(), Type::ClearTelop, 0},
        {"RequestContentsList", QString(), Type::RequestContentsList, 0},
        {"RequestHtmlList", QString(), Type::RequestHtmlList, 0},
        {"End", QString(), Type::End, 0},
        {"end", QString(), Type::Ignored, 0},
        {"Telops", QStringLiteral("x"), Type::Ignored, 0},
        {"", QString(), Type::Ignored, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const ScreenCommand command = ScreenCommandParser::parse(QString::fromLatin1(row.key), row.value);
        EXPECT_EQ(command.type, row.type);
        // Keys other than Interval must leave the interval at 0, whatever their value holds.
        EXPECT_EQ(command.interval, row.interval);
    }
}

} // namespace
