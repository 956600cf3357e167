#pragma once

#include "ScoreRows.h"

#include <common/Result.h>

#include <QByteArray>
#include <QList>
#include <QString>

// The score text file: each class under a "* " heading, one line of 67
// byte columns per entry, then an empty line; code page 932 with CR LF.
namespace ScoreTextFile {

inline constexpr int LineWidth = 67;

// One entry's line, without its line end.
QString EntryLine(const ScoreRow& row);
// The whole file as it goes to disk.
QByteArray Bytes(const QList<ScoreClassRows>& classes);
// Writes the file whole, replacing one of that name, or leaves whatever
// stood there untouched; a failure says which file and why.
Status Write(const QString& path, const QList<ScoreClassRows>& classes);

} // namespace ScoreTextFile
