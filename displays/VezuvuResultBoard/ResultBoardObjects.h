#pragma once

#include "ResultBoardSheet.h"

#include <common/Result.h>

#include <functional>
#include <memory>

class CclsPrintBook;
class PrintDevice;
class basCommonClient;
class clsIntermediateData;
class clsRelayData;
class clsRelayIntermediData;

// What the result board's window works with: the program's client (its data
// model, receivers, line, configuration and error object), the relay model,
// the intermediate times with the relay standings over them, and the ways
// out to paper. The program wires them once; tests wire a printer of their
// own and recorders. Every borrowed object outlives the window.
struct ResultBoardObjects {
    basCommonClient* client = nullptr;
    std::shared_ptr<clsRelayData> relayData;
    clsIntermediateData* intermediate = nullptr;
    clsRelayIntermediData* relayIntermediate = nullptr;

    // The device the sheets are laid out for and printed on; the program's
    // current printer when null.
    PrintDevice* printDevice = nullptr;
    // Hands a laid-out sheet over: printed at once, or shown in the modal
    // preview first. Empty means the print book's Execute and the preview
    // window; tests record the book instead.
    std::function<Status(CclsPrintBook& book, bool preview)> deliver;
    // The system beep; tests count it instead.
    std::function<void()> beep;
};
