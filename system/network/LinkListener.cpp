#include "LinkListener.h"

#include "LineClock.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The spare descriptors of the process, one set for every listener in it.
std::vector<int>& spares()
{
    static std::vector<int> held;
    return held;
}

void giveBackSpares()
{
    for (const int spare : spares())
        ::close(spare);
    spares().clear();
}

// Holds every spare; short of descriptors it holds none and says false, so
// that what the process needs keeps what is free.
bool holdSpares()
{
    std::vector<int>& held = spares();
    while (int(held.size()) < LinkListener::SpareDescriptors) {
        const int spare = held.empty() ? ::open("/dev/null", O_RDONLY | O_CLOEXEC)
                                       : ::fcntl(held.front(), F_DUPFD_CLOEXEC, 0);
        if (spare < 0) {
            giveBackSpares();
            return false;
        }
        held.push_back(spare);
    }
    return true;
}

// This may run inside the notifier's own signal (a link taken closed the
// listener): it goes once that is over, and never watches a closed
// descriptor meanwhile.
void stopTakingLinks(QSocketNotifier*& notifier)
{
    if (QSocketNotifier* gone = std::exchange(notifier, nullptr)) {
        gone->setEnabled(false);
        gone->deleteLater();
    }
}

} // namespace

LinkListener::Next LinkListener::afterError(int error)
{
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return Next::Drained;
    case EINTR:
    case ECONNABORTED:
    // What accept(2) names for TCP, handed on from the link that waited.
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

LinkListener::LinkListener(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_accept([](int listener) { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); })
{
}

LinkListener::~LinkListener()
{
    close();
}

void LinkListener::setLineClock(LineClock* clock)
{
    m_restTimer.setClock(clock);
}

qint64 LinkListener::now() const
{
    if (m_timeSource)
        return m_timeSource();
    return m_restTimer.msecs();
}

Status LinkListener::listen(const QHostAddress& address, quint16 port)
{
    close();
    if (!m_server->listen(address, port))
        return Status::failure(m_server->errorString());
    // QTcpServer only binds and listens; the links are taken here.
    m_server->pauseAccepting();
    holdSpares();
    m_notifier = new QSocketNotifier(m_server->socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LinkListener::acceptLinks);
    update();
    return Status::success();
}

bool LinkListener::isListening() const
{
    return m_server->isListening();
}

quint16 LinkListener::port() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

void LinkListener::close()
{
    stopTakingLinks(m_notifier);
    m_server->close();
}

void LinkListener::pause()
{
    m_paused = true;
    update();
}

void LinkListener::resume()
{
    m_paused = false;
    update();
}

void LinkListener::update()
{
    if (m_notifier)
        m_notifier->setEnabled(!m_paused && !m_resting && m_server->isListening());
}

void LinkListener::rest()
{
    m_resting = true;
    m_restUntil = now() + RestMs;
    update();
    m_restTimer.start(RestMs);
}

void LinkListener::endRestWhenDue()
{
    if (!m_resting)
        return;
    const qint64 left = m_restUntil - now();
    if (left > 0) {
        m_restTimer.start(left);
        return;
    }
    m_resting = false;
    m_restTimer.stop();
    update();
}

void LinkListener::acceptLinks()
{
    for (int tries = 0; tries < TriesInARow;) {
        // The owner may have closed the listener, or listened anew, while it
        // took the last link.
        if (!m_notifier || !m_notifier->isEnabled())
            return;
        // The spares come before any link: a crowd that takes every other
        // descriptor leaves them for the telling below.
        const bool spared = holdSpares();
        const int descriptor = spared ? m_accept(int(m_notifier->socket())) : -1;
        if (descriptor >= 0) {
            tries = 0;
            auto* socket = new QTcpSocket;
            if (!socket->setSocketDescriptor(descriptor)) {
                ::close(descriptor);
                delete socket;
                continue;
            }
            emit linkTaken(socket);
            continue;
        }
        const int error = spared ? errno : EMFILE;
        switch (afterError(error)) {
        case Next::Drained:
            return;
        case Next::TryAgain:
            ++tries;
            continue;
        case Next::Rest:
            break;
        }
        // Out of descriptors (or memory) the system says so at every try
        // while the link waits in its queue: the listener rests for a
        // moment instead of trying again at once, and the owner is told once
        // for the whole rest, with the spares given back for the telling. A
        // link that goes meanwhile does not end the rest: its socket gives
        // its descriptor back only once deleted, and under a crowd links go
        // many times a second.
        giveBackSpares();
        emit acceptFailed(qt_error_string(error));
        rest();
        return;
    }
    // Links that went wrong while they waited, one after another: the next
    // ones are taken at the listener's next call, after the event loop's turn.
}
