#pragma once

#include <QByteArray>
#include <QString>

// Gathers the bytes of one request to the built-in web server until its head
// ends (the first blank line) and reads the page path from it. The head is
// capped: a client that sends more without ending it is cut off, so a slow
// or hostile one cannot make the server hold more than the cap.
class HttpRequestHead {
public:
    enum class State { Incomplete, Complete, TooLarge };
    static constexpr qsizetype MaxHeadBytes = 8 * 1024;

    // Adds arrived bytes; bytes after the head's end are kept but not read.
    State append(const QByteArray& bytes);
    State state() const { return m_state; }

    // The page path of a complete head, in small letters with its query and
    // without URL decoding: the second blank-separated word of a first line
    // whose first word is GET (any case), else empty (the counts page).
    QString path() const;

    // The same reading of a whole head text; pages are answered even for
    // requests a strict parser would reject.
    static QString pathOf(const QByteArray& head);

private:
    QByteArray m_bytes;
    State m_state = State::Incomplete;
};
