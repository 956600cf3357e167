#pragma once

#include <common/Result.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The settings store and whole-file writer of the comparison build, compiled
// from git into names of their own beside this tree's (bench/CMakeLists.txt):
// what their sources need of their own headers and what the benchmark calls.
namespace ConfigStoreBase {
using LockPause = std::function<void(int ms)>;
Status writeValue(const QString& subKey, const QString& valueName, const QString& text);
// Declared for the sources of a revision that has it; the benchmark calls
// writeValue alone, which every revision has.
Status writeValues(const QString& subKey, const QList<std::pair<QString, QString>>& values);
} // namespace ConfigStoreBase

namespace WholeFileBase {
Status Write(const QString& path, const QByteArray& bytes);
bool NameUnnamed(int fd, const QByteArray& path);
QString WhyCutShort(const QString& path);
} // namespace WholeFileBase
