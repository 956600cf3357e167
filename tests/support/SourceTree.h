#pragma once

#include <QString>

// Files of the source tree that tests and benchmarks read: sample events,
// golden files, tools. Only this library's one file knows where the tree
// lies, so that the files using it compile alike in every clone and the
// compiler cache serves them from a clone in another folder.
namespace SourceTree {

// The path of a file or folder given relative to the tree's root.
QString path(const QString& relative);

} // namespace SourceTree
