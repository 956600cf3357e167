#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace CbasGeneral {

// The file names of a set of data-built names that share one folder, as
// MakeValidFileNames gives them, for names whose files a caller makes its
// own way: filesOf gives the files of a cleaned (or suffixed) name, and no
// file of a name meets a file of another or one of taken, the files the
// caller names for itself (an index page).
QStringList MakeValidFileNames(const QStringList& names, const std::function<QStringList(const QString&)>& filesOf,
                               const QStringList& taken);

} // namespace CbasGeneral
