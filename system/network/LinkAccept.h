#pragma once

class QTcpServer;

// What every listener of the lines (main line, sub-line, router, bridge)
// does when the system will not hand it a new link, so that all of them go
// on alike.
namespace LinkAccept {

// How a listener goes on after accept() failed with an error number.
enum class Next {
    // Nothing more waits in the system's queue.
    Drained,
    // The link that waited went wrong before it was taken (Linux hands on
    // a pending link's network error from accept()): take the next one.
    TryAgain,
    // The process or the system has no room for a link (descriptors,
    // memory) or the listener itself is broken: the system says so at
    // every try while a link waits, so the listener rests before it tries
    // again, and the operator is told.
    Rest,
};
Next afterError(int error);

// Tries that fail for the link alone, taken in one go before the event loop
// has its turn: the next links wait for the listener's next call.
constexpr int TriesInARow = 64;

// Descriptors the process holds back from its links, so that whatever
// tells the operator that no link can be taken (a window to draw, a pipe of
// the window system, a log to open) finds room while links hold every other
// descriptor. A listener takes a link only while they are held, and gives
// them back when the system has no descriptor for a link.
namespace SpareDescriptors {
constexpr int Count = 16;
// Holds every spare; true when all are held. Short of descriptors it holds
// none and says false, so that what the process needs keeps what is free.
bool hold();
void giveBack();
int held();
} // namespace SpareDescriptors

// A listener accepted by Qt pauses for good at the first link that went
// wrong before it was taken, and at the first moment without a descriptor,
// without a word: this one goes on at once after the first and after a
// rest after the second, for as long as it listens.
void keepAccepting(QTcpServer& listener, int restMs);

} // namespace LinkAccept
