#pragma once

#include "PasswordBackoff.h"
#include "RefusalLog.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class LineClock;

// What stands between a link and the event before it has logged in: wrong
// passwords slow a host down (answers to its wrong ones wait, in the order
// they came), and what links that have not logged in make this end write to
// its log is kept to a fixed rate. The owner checks the password and lets
// the link in; the gate says when a wrong one is answered.
class LoginGate : public QObject {
    Q_OBJECT
public:
    // One login (a ClientType) from a link.
    struct Login {
        qint32 slot = 0;
        quint64 connection = 0; // tells the link from a later one in its slot
        QString address;
        QString body;
        // The event's password: once the turn that judges the last wrong
        // login held before it has come, it is answered in that turn.
        bool right = false;
        // Sent before its question for the event's size had its answer, as
        // no station does: answered only when no other login of its host
        // waits.
        bool hurried = false;
    };

    explicit LoginGate(QObject* parent = nullptr);

    // The steady time of the back-off and of the log's rate; a manual clock
    // that is advanced makes held logins due at once.
    void setLineClock(LineClock* clock);

    // True when the login must wait: its host is being slowed down, or an
    // earlier login of the same host waits still. due() tells when to ask
    // nextDue() again.
    bool hold(const Login& login);
    // The held login whose turn has come, first come first, a hurried one
    // only after every other of its host; those whose link is gone
    // (stillThere false) are forgotten on the way. The turn that judges the
    // last wrong login of a host held brings every right one held behind
    // it with it.
    std::optional<Login> nextDue(const std::function<bool(const Login&)>& stillThere);
    // Whether logins of the address are slowed down: its back-off runs, or
    // a login of it waits still.
    bool isSlowed(const QString& address) const;
    // What a station whose login waits for the address's turn is told.
    QString waitNotice(const QString& address) const;
    // Whether a login of the link waits.
    bool isHeld(qint32 slot, quint64 connection) const;
    // Forgets every held login.
    void clear();

    // A wrong password of the address came. A held login whose turn has
    // come is answered in that turn first: the wait the guess brings runs
    // after it, never before it.
    void failed(const QString& address);
    // The right password of the address was answered. Logins of it that
    // still wait are answered one a turn as before, the next at once.
    void succeeded(const QString& address);

    // The lines to write for one line caused by a link from address (see
    // RefusalLog::admit), and the summaries of windows that are over.
    QStringList admitLine(const QString& address, const QString& line) { return m_refusals.admit(address, line); }
    QStringList flushLines() { return m_refusals.flush(); }

signals:
    // A held login may have come due.
    void due();

private:
    struct Held {
        Login login;
        // Its turn came: it is answered without a wait of its own.
        bool due = false;
    };

    void schedule();
    bool holdsHostOf(const QString& address) const;
    // Takes the turn of the host whose wait is over, if a login of it is
    // held: the login is due, and the host waits its delay again.
    void takeTurn(const QString& host);

    PasswordBackoff m_backoff;
    RefusalLog m_refusals;
    QList<Held> m_held;
    QTimer m_timer;
    QMetaObject::Connection m_clockAdvanced;
};
