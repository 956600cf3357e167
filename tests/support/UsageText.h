#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Reads a program's answer to "--help" as an operator reads it, from the
// text alone.
namespace UsageText {

// Each spelling of a switch the usage lists: the lines of its "スイッチ:"
// section that start two blanks in, split at ", ".
inline QStringList listedSwitches(const QString& text)
{
    QStringList listed;
    bool inSwitches = false;
    for (const QString& line : text.split(u'\n')) {
        if (!line.startsWith(u' ')) {
            inSwitches = line == QStringLiteral("スイッチ:");
            continue;
        }
        if (inSwitches && line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
            listed << line.trimmed().split(QStringLiteral(", "));
    }
    return listed;
}

// How often each spelling is listed, in any letter case (a switch is taken
// in any case, so "-H" beside "-h" is the same one twice).
inline QMap<QString, int> timesListed(const QString& text)
{
    QMap<QString, int> times;
    for (const QString& spelling : listedSwitches(text))
        ++times[spelling.toLower()];
    return times;
}

} // namespace UsageText
