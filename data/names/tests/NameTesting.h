#pragma once

#include <data/names/clsNameDatabase.h>
#include <data/names/clsNameDatabase_p.h>

#include <QStringList>

#include <functional>

// Small readers shared by the name library's tests.
namespace NameTesting {

inline QStringList namesOf(const Collection<clsNameDatabaseItem>& found)
{
    QStringList names;
    for (const clsNameDatabaseItem& item : found)
        names << item.Namae;
    return names;
}

inline QStringList namesOf(const std::vector<clsNameDatabaseItem>& items)
{
    QStringList names;
    for (const clsNameDatabaseItem& item : items)
        names << item.Namae;
    return names;
}

inline QStringList find(const clsNameDatabase& database, const QString& typed)
{
    Collection<clsNameDatabaseItem> found;
    database.Find(typed, found);
    return namesOf(found);
}

// A Name.dat text: the header, then one line per person, each ended by CR LF.
inline QString nameFile(const QString& header, const QStringList& persons)
{
    QString text = header + QStringLiteral("\r\n");
    for (const QString& person : persons)
        text += person + QStringLiteral("\r\n");
    return text;
}

} // namespace NameTesting
