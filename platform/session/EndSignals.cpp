#include "EndSignals.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Signals{SIGTERM, SIGINT, SIGHUP};

// The pair's ends: the handler writes into [0], the event loop reads [1].
int g_ends[2] = {-1, -1};
std::array<struct sigaction, Signals.size()> g_earlier{};

extern "C" void noteSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: a full pair already holds a wake-up, and the handler
    // must never wait.
    [[maybe_unused]] const ssize_t written = ::write(g_ends[0], &byte, 1);
    errno = saved;
}

} // namespace

EndSignals::EndSignals(QObject* parent) : EndSignals(Afterwards::AsBefore, parent)
{
}

EndSignals::EndSignals(Afterwards afterwards, QObject* parent) : QObject(parent), m_afterwards(afterwards)
{
    if (g_ends[0] != -1) {
        qWarning("EndSignals: a second one in the process takes no signals");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_ends) != 0) {
        qWarning("EndSignals: no socket pair (errno %d); the end signals stay as they are", errno);
        g_ends[0] = g_ends[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal broke off go on; the program ends from its
    // event loop, not inside one of them.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &action, &g_earlier[i]);
    m_notifier = new QSocketNotifier(g_ends[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::takeSignals);
}

EndSignals::~EndSignals()
{
    if (!m_notifier)
        return;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], m_afterwards == Afterwards::Ignored ? &ignored : &g_earlier[i], nullptr);
    delete m_notifier;
    ::close(g_ends[0]);
    ::close(g_ends[1]);
    g_ends[0] = g_ends[1] = -1;
}

void EndSignals::takeSignals()
{
    unsigned char taken[16];
    ssize_t count = 0;
    while ((count = ::read(g_ends[1], taken, sizeof taken)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit endRequested(taken[i]);
}
