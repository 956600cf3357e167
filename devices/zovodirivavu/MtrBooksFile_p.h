#pragma once

// Library-internal: what a station knew of the MTR terminals it met, kept
// from one run of the program to the next.

#include "MtrCatchUp_p.h"

#include <common/Result.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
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
using Unheld = std::map<qint32, std::vector<quint32>>;
// Of each terminal, the read its server held last: the books are that
// server's only while its journal holds that read.
using Held = std::map<qint32, EmitMtrDataPtr>;
// What a file gave: every terminal's books whatever event the file names,
// the reads handed and not held, the reads held, and what of it was
// damaged: lines refused (a line cut short too), the head line naming the
// event (then the event is null), a file emptied.
struct Kept {
    QString event;
    // When the station first opened the books of the event.
    QDateTime opened;
    std::vector<MtrCatchUp::Book> books;
    Unheld unheld;
    Held held;
    int refused = 0;
    bool headRefused = false;
    bool emptied = false;
    // Lines of the file that could not be taken, the head line too.
    int damaged() const { return refused + (headRefused ? 1 : 0) + (emptied ? 1 : 0); }
};
// The books the file keeps; none where there is no file.
Kept read(const QString& path);
// The books as the file holds them, for the event: a read handed and not
// held is owed, not taken.
QByteArray text(const std::vector<MtrCatchUp::Book>& books, const QString& event, const Unheld& unheld = {},
                const Held& held = {}, const QDateTime& opened = {});
Status write(const QString& path, const QByteArray& text);

// The books of a port's file, when it was written on the day; none else.
std::vector<MtrCatchUp::Book> readPortFile(const QString& path, const QDate& today);

} // namespace MtrBooksFile
