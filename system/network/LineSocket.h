#pragma once

class QAbstractSocket;

namespace MainLine {

// Every line (main line, sub-line, router, bridge) carries short messages
// that a station is waiting for. Nagle's algorithm would hold each one until
// the peer acknowledged the previous one, and peers delay acknowledgements
// by up to 40 ms, so every line end turns it off.

// For a socket that is connected already (an accepted one).
void setLowDelay(QAbstractSocket* socket);
// For a socket about to connect: the option needs the connection, so it is
// set as soon as the socket reports it, on every connection it makes.
void setLowDelayOnConnect(QAbstractSocket* socket);

} // namespace MainLine
