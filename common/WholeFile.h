#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace WholeFile {

// Puts the bytes in place as the file at path, or leaves the old file as it
// was: a reader never finds a half-written one, and once it returns the new
// file lasts a power cut. The failure names the path and the reason on a
// second line.
Status Write(const QString& path, const QByteArray& bytes);

// Takes the folder's entries to the disk, the name a rename just gave
// among them: until then a power cut may bring back the folder as it was,
// the old file in place or no file at all. The failure is the system's
// reason alone: each caller names the file it was saving.
Status SyncFolder(const QString& path);

// Gives a file opened without a name (O_TMPFILE) the name at path; fails
// with errno EEXIST where the name is taken, as a link does.
bool NameUnnamed(int fd, const QByteArray& path);

// Why a file that a writer reported whole came out short (the writer looked
// at no write's result, as the print engine and the settings object do): a
// byte more is asked of the disk at its end, which tells. The file is one
// about to be thrown away.
QString WhyCutShort(const QString& path);

} // namespace WholeFile
