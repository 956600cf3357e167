#pragma once

// Library-internal: what a station knew of the MTR terminals on a port,
// kept from one run of the program to the next.

#include "MtrCatchUp_p.h"

#include <common/Result.h>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

// The books of the terminals a reader met on one port, in a small text file
// beside the settings, written whole: a station closed while its terminal
// owes reads, or while the terminal reads with its cable out, meets it again
// as after a lost line when it starts again, and registers what it owes.
// Books kept on another day are another event's, and are not taken.
namespace MtrBooksFile {

// The file of the port: "MtrTerminalsCOM<n>.txt" in the settings' folder.
QString path(int comPort);
// The books written on the day; none for another day or a file that cannot
// be read, and none of a line that is not whole.
std::vector<MtrCatchUp::Book> read(const QString& path, const QDate& today);
// The books as the file holds them, dated.
QByteArray text(const std::vector<MtrCatchUp::Book>& books, const QDate& today);
Status write(const QString& path, const QByteArray& text);

} // namespace MtrBooksFile
