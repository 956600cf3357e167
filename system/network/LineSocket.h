#pragma once

class QAbstractSocket;
class QString;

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

// What stands for one host among the addresses of links: an IPv4 address
// as it is, an IPv6 one by its /64, since a single host is given a whole
// /64 and may pick any address in it for each link.
QString hostKey(const QString& address);

} // namespace MainLine
