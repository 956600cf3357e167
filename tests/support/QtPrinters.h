#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Failing comparisons print texts as they read, not as code units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << "{\n";
    for (const QString& text : texts)
        *os << "  \"" << text.toStdString() << "\"\n";
    *os << "}";
}
