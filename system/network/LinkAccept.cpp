#include "LinkAccept.h"

#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace LinkAccept {

Next afterError(int error)
{
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return Next::Drained;
    case EINTR:
    case ECONNABORTED:
    // What accept(2) names for TCP, passed on from the link that waited.
    case ENETDOWN:
    case EPROTO:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
    // The link timed out or was reset while it waited, or a firewall rule
    // refused it.
    case ETIMEDOUT:
    case ECONNRESET:
    case EPERM:
        return Next::TryAgain;
    default:
        return Next::Rest;
    }
}

namespace SpareDescriptors {

namespace {

std::vector<int>& spares()
{
    static std::vector<int> held;
    return held;
}

} // namespace

bool hold()
{
    std::vector<int>& held = spares();
    while (int(held.size()) < Count) {
        const int spare = held.empty() ? ::open("/dev/null", O_RDONLY | O_CLOEXEC)
                                       : ::fcntl(held.front(), F_DUPFD_CLOEXEC, 0);
        if (spare < 0) {
            giveBack();
            return false;
        }
        held.push_back(spare);
    }
    return true;
}

void giveBack()
{
    for (const int spare : spares())
        ::close(spare);
    spares().clear();
}

int held()
{
    return int(spares().size());
}

} // namespace SpareDescriptors

void keepAccepting(QTcpServer& listener, int restMs)
{
    QObject::connect(&listener, &QTcpServer::acceptError, &listener,
                     [server = QPointer<QTcpServer>(&listener), restMs](QAbstractSocket::SocketError error) {
                         // Qt pauses the listener before it tells; it is
                         // taken up again from the event loop.
                         const int after = error == QAbstractSocket::SocketResourceError ? restMs : 0;
                         QTimer::singleShot(after, server, [server] {
                             if (server && server->isListening())
                                 server->resumeAccepting();
                         });
                     });
}

} // namespace LinkAccept
