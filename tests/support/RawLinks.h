#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Links opened with the system's own calls: their ends in the test's
// process keep their descriptors whatever the code under test does, and
// connect without taking new ones.
namespace RawLinks {

// A link's end, from the loopback address given (any when empty); -1 when
// the system gave none.
inline int open(const QString& from = QString())
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || from.isEmpty())
        return fd;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(QHostAddress(from).toIPv4Address());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connects to a loopback port; true when connected or on its way.
inline bool connect(int fd, quint16 port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS;
}

// Whatever the link's far end has sent that is waiting now, without waiting
// for more.
inline QByteArray receive(int fd)
{
    QByteArray bytes;
    char piece[4096];
    for (ssize_t got = ::recv(fd, piece, sizeof piece, MSG_DONTWAIT); got > 0;
         got = ::recv(fd, piece, sizeof piece, MSG_DONTWAIT))
        bytes.append(piece, qsizetype(got));
    return bytes;
}

// Sends the bytes whole, or says false.
inline bool send(int fd, const QByteArray& bytes)
{
    return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

} // namespace RawLinks
