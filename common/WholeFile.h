#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace WholeFile {

// Puts the bytes in place as the file at path, or leaves the old file as it
// was: a reader never finds a half-written one. The failure names the path
// and the reason on a second line.
Status Write(const QString& path, const QByteArray& bytes);

} // namespace WholeFile
