/*
 * Converts window positions to one comma-separated record and back, Format and Parse sharing the
 * same order of five fields.
 */
#include "RelayWindowLayout.h"

#include <common/NumberText.h>

#include <QStringList>

#include <charconv>

namespace RelayWindowLayout {

QString TwipsText(float value)
{
    // The shortest text of a float, sign and exponent included, fits well within 32 characters, so
    // the result of to_chars needs no error check.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(written.ptr - buffer));
}

QString Format(const QList<Entry>& entries)
{
    QStringList fields;
    for (const Entry& entry : entries)
        fields << entry.name << TwipsText(entry.left) << TwipsText(entry.top) << TwipsText(entry.width)
               << TwipsText(entry.height);
    return fields.join(u',');
}

QList<Entry> Parse(const QString& record)
{
    const QStringList fields = record.split(u',');
    const auto field = [&fields](qsizetype index) {
        return index < fields.size() ? fields[index].trimmed() : QString();
    };
    const auto number = [&field](qsizetype index) { return float(::NumberText::leadingNumber(field(index))); };
    QList<Entry> entries;
    // A field past the end reads as empty, which ends the loop or becomes 0 in a short last group:
    // "A,10,20" gives left 10, top 20, width 0 and height 0.
    for (qsizetype n = 0;; n += 5) {
        const QString name = field(n);
        if (name.isEmpty())
            break;
        entries.append(Entry{name, number(n + 1), number(n + 2), number(n + 3), number(n + 4)});
    }
    return entries;
}

} // namespace RelayWindowLayout
