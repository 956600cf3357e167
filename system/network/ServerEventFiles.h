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

} // namespace ServerEventFiles
