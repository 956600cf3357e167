#pragma once

#include <common/Result.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The history agent's two log files: the history log (one line per history
// entry) and the command log (one block per message sent or received).
// Both are code page 932 text with CR LF; every write opens the file,
// appends, flushes and closes it, so a crash loses no written line.
namespace HistoryLog {

using Clock = std::function<QDateTime()>;

// The first free name in folder: prefix, the time "_yyMMdd_HHmmss", then
// a counter from 1 when that name is taken, and ".log"
// (History_261003_0915121.log). The time is read afresh for each try.
QString chooseLogName(const QString& folder, const QString& prefix, const Clock& now);

// Makes an empty file, or empties one.
Status createEmpty(const QString& path);
// Appends the lines, whole or not at all, each ended as the file ends its
// lines (CR LF in a new file).
Status appendLines(const QString& path, const QStringList& lines);

// The head line of a received message: the station it came from (-1 for
// the server) and its command.
QString receivedHead(const QDateTime& time, qint32 clientIndex, const QString& command);
// The head line of a sent message: the target of the send.
QString sentHead(const QDateTime& time, qint32 target);
// A message text as it stands in the log: one trailing "|" and then one
// trailing ";" dropped, each "|" a separator line, each ";" a line break.
QString commandContents(const QString& text);
// The contents of a sent message and of a received one's body, with the
// password of a ClientType or ReConnect masked: the line masks passwords
// before it reports traffic, and masking again here keeps the log clean
// whatever end reported the text.
QString sentContents(const QString& text);
QString receivedContents(const QString& command, const QString& body);

} // namespace HistoryLog
