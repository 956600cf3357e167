#pragma once

// Library-internal: the load behind LoadData, with the program folder given.

#include "clsNameDatabase.h"

#include <common/Result.h>

#include <QString>

namespace NameDataLoad {

// Name.dat of the data folder, else of the program folder, into the
// database, using the library's event and error objects.
Status LoadNameData(clsNameDatabase& database, const QString& dataFolder, const QString& programFolder);

} // namespace NameDataLoad
