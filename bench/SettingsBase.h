#pragma once

#include <common/Result.h>

#include <QByteArray>
#include <QString>

// The settings store and whole-file writer of the comparison build, compiled
// from git into names of their own beside this tree's (bench/CMakeLists.txt):
// what their sources need of their own headers and what the benchmark calls.
namespace ConfigStoreBase {
Status writeValue(const QString& subKey, const QString& valueName, const QString& text);
} // namespace ConfigStoreBase

namespace WholeFileBase {
Status Write(const QString& path, const QByteArray& bytes);
QString WhyCutShort(const QString& path);
} // namespace WholeFileBase
