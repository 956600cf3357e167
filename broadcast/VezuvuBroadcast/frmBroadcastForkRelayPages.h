#pragma once

#include "frmBroadcastForkRelayStandings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The fork relay standings as HTML pages: a layout for printing, in
// coloured blocks of fixed widths, and a table for the web. Every value
// from the event data is escaped, so a name never becomes markup.
namespace ForkRelayPages {

QStringList PrintLines(const ForkRelayStandings& standings);
QStringList WebLines(const ForkRelayStandings& standings);

// The page's bytes: code page 932, as its meta line declares, each line
// ended by CR LF.
QByteArray Bytes(const QStringList& lines);

// The file name offered for a class: its name made a valid file name, then
// ".htm" (".htm" alone for the class of runners without options).
QString FileName(const QString& caption);

// The first characters of a text, counted as characters a reader sees:
// a character beyond the basic plane is never cut in half.
QString LeftCharacters(const QString& text, int count);

} // namespace ForkRelayPages
