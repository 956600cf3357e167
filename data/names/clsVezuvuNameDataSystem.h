#pragma once

#include "clsNameDatabase.h"

#include <common/Result.h>

#include <QString>
#include <QStringView>

#include <memory>

class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// The private event a load raises with its progress, a whole percentage
// followed by "%", for the start-up window.
inline constexpr QStringView NameDataLoadEvent = u"名前データベース読込";

// The name library's entry point. The process has one name database and one
// event and error object for the library: creating a system object starts a
// new, empty database, every system object hands out the current one, and
// the objects set on any of them serve all.
class clsVezuvuNameDataSystem {
public:
    clsVezuvuNameDataSystem();

    // Borrowed; must outlive every load.
    void setEventSystemObject(clsVezuvuEventSystem* eventSystem);
    void setErrorSystemObject(clsVezuvuErrorSystem* errorSystem);
    std::shared_ptr<clsNameDatabase> NameDataBaseObject() const;

    // Adds the persons of Name.dat in the data folder (else in the program's
    // folder) to the current database, through NameCache.dat beside it while
    // that still matches the file; without a Name.dat nothing happens. A
    // Name.dat that cannot be read is also shown through the error object.
    // A cache that cannot be written fails the load, but the persons read
    // stay in the database.
    Status LoadData(const QString& dataFolder);
};
