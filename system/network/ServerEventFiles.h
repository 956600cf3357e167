#pragma once

#include "basFileControl.h"
#include "clsFileData.h"

#include <QString>

#include <memory>

class clsVezuvuNetworkSystem;

// The server's start on an event folder: its files are read into a new file
// cache in the handshake's order, each file's arrival raised in the server
// process right after it; what cannot be read, or had to be cleaned of what
// would split it on the line, is reported to the operator.
namespace ServerEventFiles {

// The cache; none when the journal cannot take appends or be read, since
// stations served without it would show an event that lost its results.
// A list whose encoding is in doubt is read as the operator chooses.
std::unique_ptr<clsFileData> load(const QString& folder, clsVezuvuNetworkSystem& system,
                                  const basFileControl::Question& ask, const EventFolder::ChooseReading& choose = {});

// The event's identity, from the folder's EventIdentity.dat: written once,
// the first time the folder is served, and kept from then on, on any day;
// a folder made afresh (the launcher empties it) gets a new one. Empty when
// it can be neither read nor written: the operator is told, and stations
// then take the computer's day for the event.
QString eventIdentity(const QString& folder, clsVezuvuNetworkSystem& system);

} // namespace ServerEventFiles
