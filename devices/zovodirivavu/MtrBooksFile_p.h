#pragma once

// Library-internal: what a station knew of the MTR terminals it met, kept
// from one run of the program to the next.

#include "MtrCatchUp_p.h"

#include <common/Result.h>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <map>
#include <vector>

// The books of the terminals a station met, one line a terminal found by its
// id wherever it was plugged in, in a small text file beside the settings,
// written whole: a station closed while its terminal owes reads, or while the
// terminal reads with its cable out, meets it again as after a lost line when
// it starts again, and registers what it owes. The books are the event's:
// books kept for another event are not taken. Each line carries its own check,
// so a line the disk damaged is refused alone and the others are taken.
namespace MtrBooksFile {

// The station's file: "MtrTerminals.txt" in the settings' folder.
QString path();
// The file a station kept for one port before its books were the
// station's: "MtrTerminalsCOM<n>.txt", read once when the station's own
// file is not there yet.
QString portPath(int comPort);

// A terminal's reads handed to the host that the host did not hold yet
// where a restart finds it: they are among its owed reads too, and one
// asked again that the host holds by then is not handed again.
using Handed = std::map<qint32, std::vector<quint32>>;
// What a file gave: the books of the event, the reads handed and not held,
// and how many lines of it were refused as damaged.
struct Kept {
    std::vector<MtrCatchUp::Book> books;
    Handed handed;
    int refused = 0;
};
// The books kept for the event; none for another event, or a file that
// cannot be read.
Kept read(const QString& path, const QString& event);
// The books as the file holds them, for the event: a read handed and not
// held is owed, not taken.
QByteArray text(const std::vector<MtrCatchUp::Book>& books, const QString& event, const Handed& handed = {});
Status write(const QString& path, const QByteArray& text);

// The books of a port's file, when it was written on the day; none else.
std::vector<MtrCatchUp::Book> readPortFile(const QString& path, const QDate& today);

} // namespace MtrBooksFile
