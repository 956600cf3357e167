#pragma once

#include <QList>
#include <QString>

#include <QtGlobal>

// The console's built-in shortcut sets and the group menus they open: one
// table that the shortcut panel, its popup menu and the custom shortcut
// editor all read. A code of 1000 or more is a command of the dispatcher, a
// code below 1000 a group, 0 an empty button.
namespace ShortCutTable {

inline constexpr int FirstCommandCode = 1000;
inline constexpr int ButtonCount = 6;
inline constexpr int MenuRowCount = 6;
// Custom set n (1 to 9) is offered as set code 30 + n.
inline constexpr int CustomSetBase = 30;
inline constexpr int CustomSetCount = 9;

struct Item {
    int code = 0;
    QString title;
    QString comment;
};

// The buttons of a built-in set (15, 11, 12, 13) from button 0 on; empty
// for any other set code.
QList<Item> builtInSet(int setCode);

// The built-in entries of the set list, in its order.
struct SetEntry {
    QString text;
    int code = 0;
    bool clientOnly = false;
};
QList<SetEntry> builtInSetList();

// The rows of a group's popup from row 0 down; empty for a code without
// rows.
QList<Item> groupRows(int groupCode);
// The breadcrumb at the popup's bottom ("> 入力").
QString groupBreadcrumb(int groupCode);
// Every group code that has rows, in ascending order.
QList<int> groupCodes();

// A button of a stored custom set: "code,title,comment". The code is the
// number the first field begins with; 0 (or no number) hides the button.
Item parseCustomButton(const QString& stored);

// The colours, as 0x00BBGGRR.
namespace Colors {
inline constexpr qint32 GroupFace = 0x00FF8080;
inline constexpr qint32 CommandFace = 0x00FFA0A0;
inline constexpr qint32 GroupShadow = 0x00FF0000;
inline constexpr qint32 CommandShadow = 0x00FF8040;
inline constexpr qint32 HighlightFace = 0x00FFC0C0;
inline constexpr qint32 HighlightLabel = 0x00FF0000;
inline constexpr qint32 MenuFace = 0x00FF80FF;
inline constexpr qint32 MenuHighlightFace = 0x00FFC0FF;
inline constexpr qint32 MenuHighlightText = 0x000000FF;
inline constexpr qint32 Black = 0x00000000;
} // namespace Colors

} // namespace ShortCutTable
