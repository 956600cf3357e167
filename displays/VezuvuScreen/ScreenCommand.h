#pragma once

#include "clsTelopData.h"

#include <QList>
#include <QString>

// One page item of a "Next" or "Menu" command, as read from its fields;
// file names are kept as sent, to be resolved in the contents folder.
struct ScreenPageItem {
    qint32 Kind = 0;
    qint32 Priority = 0;
    bool Repeat = false;
    bool Endless = false;
    bool AllClass = true;
    QString SelectedClass;
    bool Lane = true;
    // Kind 3: the HTML file (field 6); kind 4: the definition file (field 5).
    QString FileName;

    bool operator==(const ScreenPageItem&) const = default;
};

// A screen command as the screen understands it.
struct ScreenCommand {
    enum class Type {
        Ignored,
        Telop,
        Info,
        Start,
        Stop,
        Suspend,
        Skip,
        Change,
        Interval,
        Next,
        Menu,
        Clear,
        ClearTelop,
        RequestContentsList,
        RequestHtmlList,
        End,
    };
    Type type = Type::Ignored;
    clsTelopData telop;
    qint32 priority = 0;
    QString infoText;
    qint32 infoColor = 0;
    qint32 interval = 0;
    QList<ScreenPageItem> pages;
};

namespace ScreenCommandParser {

// Reads one message of the sub-line: keys compare exactly, other keys give
// Ignored, missing fields read as empty (numbers 0, flags off).
ScreenCommand parse(const QString& key, const QString& value);

// "Emergency" 2, "High" 1, anything else 0.
qint32 priority(const QString& word);

} // namespace ScreenCommandParser
