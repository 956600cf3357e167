#pragma once

#include <QList>
#include <QString>

// The child-window layout record of the relay monitor: five fields a
// window (form name, left, top, width, height in twips relative to the main
// window's client area), comma-separated, no trailing comma.
namespace RelayWindowLayout {

struct Entry {
    QString name;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const Entry&) const = default;
};

// The record of the windows, in their order; the empty text for none.
QString Format(const QList<Entry>& entries);
// Every group up to the first empty name, blanks around fields dropped; a
// missing or unreadable number is 0, and a number reads as far as it goes
// ("12abc" is 12).
QList<Entry> Parse(const QString& record);
// A twips value as the shortest text that reads back to the same float.
QString TwipsText(float value);

} // namespace RelayWindowLayout
