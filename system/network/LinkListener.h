#pragma once

#include "LineClock.h"

#include <common/Result.h>

#include <QObject>

#include <functional>

class QHostAddress;
class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

// The listening end of every line (main line, sub-line, router, bridge, the
// relay and web servers): it takes its links itself rather than through
// QTcpServer, which pauses for good at the first error of its life and
// afterwards tries again at once, at every turn of the event loop, for as
// long as the system has no descriptor for a waiting link. A link that went
// wrong while it waited is passed over; a system out of room makes the
// listener rest on the line's clock and tell its owner once for the rest.
// Spare descriptors are held back from the links for whatever tells the
// operator so.
class LinkListener : public QObject {
    Q_OBJECT
public:
    // How long the listener rests when the system has no room for a link,
    // rather than be told so again at once.
    static constexpr int RestMs = 250;
    // Tries that fail for the link alone, taken in one go before the event
    // loop has its turn: the next links wait for the listener's next call.
    static constexpr int TriesInARow = 64;
    // Descriptors the process holds back from its links, so that whatever
    // tells the operator that no link can be taken (a window to draw, a
    // pipe of the window system, a log to open) finds room while links hold
    // every other descriptor.
    static constexpr int SpareDescriptors = 16;

    // How a listener goes on after accept() failed with an error number.
    enum class Next {
        Drained,  // nothing more waits in the system's queue
        TryAgain, // the waiting link went wrong (Linux hands its network error on): take the next
        Rest,     // no room for a link (descriptors, memory), or the listener itself is broken
    };
    static Next afterError(int error);

    explicit LinkListener(QObject* parent = nullptr);
    ~LinkListener() override;

    Status listen(const QHostAddress& address, quint16 port);
    bool isListening() const;
    quint16 port() const;
    void close();
    // New links wait in the system's queue, unanswered, until resumed.
    void pause();
    void resume();
    bool resting() const { return m_resting; }

    // The steady time the rest is measured with (the steady line clock
    // unless set); a clock moved by hand ends a rest when it passes it.
    void setLineClock(LineClock* clock);
    // Or another steady time, in milliseconds.
    void setTimeSource(std::function<qint64()> now) { m_timeSource = std::move(now); }
    // The time the rest is measured with, for an owner that measures its
    // own waits on the same line.
    qint64 now() const;
    // How a link is taken from the listening descriptor (accept4 unless
    // set): tests stand in the errors a system gives.
    void setAcceptCall(std::function<int(int listener)> accept) { m_accept = std::move(accept); }

signals:
    // A new link, its socket without a parent: the receiver takes it. The
    // listener may be closed or paused from here.
    void linkTaken(QTcpSocket* socket);
    // The system had no room for a link; once for each rest.
    void acceptFailed(const QString& error);

private:
    void acceptLinks();
    void rest();
    void endRestWhenDue();
    void update();

    QTcpServer* m_server = nullptr;
    QSocketNotifier* m_notifier = nullptr; // the listening descriptor's, while it listens
    LineClock::Timer m_restTimer{[this] { endRestWhenDue(); }};
    std::function<qint64()> m_timeSource;
    std::function<int(int)> m_accept;
    bool m_paused = false;  // the owner holds new links back
    bool m_resting = false; // out of room: accepting rests
    qint64 m_restUntil = 0; // on the line's clock
};
