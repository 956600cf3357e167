/*
 * Turns one key and its comma-separated value into a ScreenCommand. parse picks the type from the
 * key and fills just the members that type uses, leaving the others at their defaults. Page
 * commands take a longer path: pageItems cuts the value at semicolons, and pageItem reads each
 * piece by field number, where the later fields mean different things for different kinds. No
 * state is kept between calls.
 */
#include "ScreenCommand.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <QHash>

namespace {

const QString Comma = QStringLiteral(",");

// Field numbers start at 1: in "a,b" field 1 is "a".
QString field(const QString& value, int number)
{
    return CbasGeneral::GetField(value, number, Comma);
}

qint32 number(const QString& value, int fieldNumber)
{
    return NumberText::leadingWholeNumber(field(value, fieldNumber));
}

// Colours travel as decimal Windows colour values; anything above 24 bits
// would be read as alpha by the drawing, so it is cut off here.
qint32 colour(const QString& value, int fieldNumber)
{
    // The mask also brings negative numbers into range: -1 becomes 16777215, which is white.
    return number(value, fieldNumber) & 0xFFFFFF;
}

bool isTrue(const QString& text)
{
    // The match is exact, so "true" or "True " counts as off.
    return text == QStringLiteral("True");
}

qint32 pageKind(const QString& word)
{
    if (word == QStringLiteral("StartList"))
        return 1;
    if (word == QStringLiteral("Result"))
        return 2;
    if (word == QStringLiteral("ResultWithHtml"))
        return 3;
    if (word == QStringLiteral("Picture"))
        return 4;
    return 0;
}

// Fields come from the piece as it was sent: a blank before a kind word
// makes it another word, as it always has.
ScreenPageItem pageItem(const QString& piece)
{
    ScreenPageItem item;
    item.Kind = pageKind(field(piece, 1));
    item.Priority = ScreenCommandParser::priority(field(piece, 2));
    item.Repeat = field(piece, 3) == QStringLiteral("Repeat");
    // An unknown kind still yields an item, with Priority and Repeat read and the remaining
    // members at their defaults; pageItems adds it to the list like the others.
    if (item.Kind == 0)
        return item;
    item.Endless = field(piece, 4) == QStringLiteral("Endless");
    const QString classes = field(piece, 5);
    // Field 5 is a file name for this kind, so it must be taken before the class handling below,
    // which would turn its blanks into commas.
    if (item.Kind == 4) {
        item.FileName = classes;
        return item;
    }
    if (!classes.isEmpty()) {
        // The comma already separates fields, so several classes arrive with blanks between them:
        // "M21 W21" is stored as "M21,W21".
        item.AllClass = false;
        item.SelectedClass = QString(classes).replace(u' ', u',');
    }
    const QString sixth = field(piece, 6);
    // Only the exact word "Heat" clears Lane; a missing sixth field leaves it on.
    if (item.Kind == 1)
        item.Lane = sixth != QStringLiteral("Heat");
    else if (item.Kind == 3)
        item.FileName = sixth;
    return item;
}

QList<ScreenPageItem> pageItems(const QString& value)
{
    QList<ScreenPageItem> items;
    const QStringList pieces = value.split(u';');
    for (const QString& piece : pieces) {
        // A closing ";" leaves an empty last piece, which is dropped here. Trimming serves this
        // test alone; pageItem gets the piece untrimmed.
        if (piece.trimmed().isEmpty())
            continue;
        items << pageItem(piece);
    }
    return items;
}

} // namespace

namespace ScreenCommandParser {

qint32 priority(const QString& word)
{
    if (word == QStringLiteral("Emergency"))
        return 2;
    if (word == QStringLiteral("High"))
        return 1;
    return 0;
}

ScreenCommand parse(const QString& key, const QString& value)
{
    using Type = ScreenCommand::Type;
    // Keys whose value is not looked at. The table is static, so it is built on the first call and
    // shared by later ones.
    static const QHash<QString, Type> plain = {
        {QStringLiteral("Start"), Type::Start},
        {QStringLiteral("Stop"), Type::Stop},
        {QStringLiteral("Suspend"), Type::Suspend},
        {QStringLiteral("Skip"), Type::Skip},
        {QStringLiteral("Change"), Type::Change},
        {QStringLiteral("Clear"), Type::Clear},
        {QStringLiteral("ClearTelop"), Type::ClearTelop},
        {QStringLiteral("RequestContentsList"), Type::RequestContentsList},
        {QStringLiteral("RequestHtmlList"), Type::RequestHtmlList},
        {QStringLiteral("End"), Type::End},
    };

    ScreenCommand command;
    if (const auto found = plain.constFind(key); found != plain.cend()) {
        command.type = *found;
    } else if (key == QStringLiteral("Telop")) {
        command.type = Type::Telop;
        command.telop.Value = field(value, 1);
        command.telop.Color = colour(value, 2);
        command.telop.TimeLong = number(value, 3);
        command.telop.TimeShort = number(value, 4);
        command.telop.Blink = isTrue(field(value, 5));
        command.telop.Run = isTrue(field(value, 6));
        command.priority = priority(field(value, 7));
    } else if (key == QStringLiteral("Info")) {
        command.type = Type::Info;
        command.infoText = field(value, 1);
        command.infoColor = colour(value, 2);
    } else if (key == QStringLiteral("Interval")) {
        command.type = Type::Interval;
        // The whole value is the number here, so no field is cut out first.
        command.interval = NumberText::leadingWholeNumber(value);
    } else if (key == QStringLiteral("Next") || key == QStringLiteral("Menu")) {
        command.type = key == QStringLiteral("Next") ? Type::Next : Type::Menu;
        command.pages = pageItems(value);
    }
    return command;
}

} // namespace ScreenCommandParser
