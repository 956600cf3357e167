#pragma once

// Library-internal: the name list Name.dat and its cache NameCache.dat.

#include "clsNameDatabase_p.h"

#include <common/Result.h>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class QFileInfo;

namespace NameDataFile {

// Told each progress value of a load, a whole percentage and "%".
using Progress = std::function<void(const QString& percent)>;

// The first line of a cache, which ties it to one state of Name.dat: the
// file's modification time in UTC with milliseconds, ",", its length in
// bytes. Empty when the file has no usable time.
QString NameFileStamp(const QFileInfo& nameFile);

// The persons of the lines of a Name.dat (the first line names the
// columns), sorted. Progress: "0%", then after every 80th line and the last.
NameLists ParseNameData(const QStringList& lines, const Progress& progress);

// The text of a cache file, when it is one: UTF-16LE with its mark. Nothing
// for a missing or unreadable file or another encoding (an older form),
// which all count as a stale cache.
std::optional<QString> ReadNameCache(const QString& path);

// The lists of a cache text written for this stamp; nothing when the cache
// belongs to another state of Name.dat or is damaged, and then the caller
// parses Name.dat. Lines end with CR LF or a bare LF. Progress: "0%", after
// every 400th line, "100%".
std::optional<NameLists> LoadNameCache(QStringView text, const QString& stamp, const Progress& progress);

// Writes the cache whole (UTF-16LE with its mark, CR LF) or leaves the old
// one as it was.
Status SaveNameCache(const QString& path, const QString& stamp, const NameLists& lists);

} // namespace NameDataFile
