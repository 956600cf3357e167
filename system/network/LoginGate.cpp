#include "LoginGate.h"

#include "LineClock.h"
#include "LineSocket.h"

#include <QSet>

#include <algorithm>

LoginGate::LoginGate(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LoginGate::due);
    setLineClock(nullptr);
}

void LoginGate::setLineClock(LineClock* clock)
{
    LineClock* used = clock ? clock : LineClock::steady();
    m_backoff.setLineClock(used);
    m_refusals.setLineClock(used);
    // A test's clock moves by hand: held logins that became due are
    // answered then, rather than when the timer would have fired.
    disconnect(m_clockAdvanced);
    m_clockAdvanced = connect(used, &LineClock::advanced, this, &LoginGate::due);
}

bool LoginGate::isSlowed(const QString& address) const
{
    const QString host = MainLine::hostKey(address);
    return m_backoff.waitMs(address) > 0 || std::any_of(m_held.cbegin(), m_held.cend(), [&](const Login& held) {
               return MainLine::hostKey(held.address) == host;
           });
}

bool LoginGate::hold(const Login& login)
{
    // A host that guessed wrong too often is answered later and later, in
    // the order its logins came.
    if (!isSlowed(login.address))
        return false;
    m_held.append(login);
    schedule();
    return true;
}

std::optional<LoginGate::Login> LoginGate::nextDue(const std::function<bool(const Login&)>& stillThere)
{
    QSet<QString> waiting;
    for (qsizetype i = 0; i < m_held.size();) {
        const Login& held = m_held.at(i);
        if (!stillThere(held)) {
            m_held.removeAt(i);
            continue;
        }
        const QString host = MainLine::hostKey(held.address);
        if (waiting.contains(host) || m_backoff.waitMs(held.address) > 0) {
            waiting.insert(host);
            ++i;
            continue;
        }
        const Login login = m_held.takeAt(i);
        schedule();
        return login;
    }
    schedule();
    return std::nullopt;
}

bool LoginGate::isHeld(qint32 slot, quint64 connection) const
{
    return std::any_of(m_held.cbegin(), m_held.cend(),
                       [&](const Login& held) { return held.slot == slot && held.connection == connection; });
}

void LoginGate::clear()
{
    m_held.clear();
    m_timer.stop();
}

void LoginGate::schedule()
{
    qint64 wait = -1;
    for (const Login& held : std::as_const(m_held)) {
        const qint64 due = m_backoff.waitMs(held.address);
        wait = wait < 0 ? due : std::min(wait, due);
    }
    if (wait < 0)
        m_timer.stop();
    else
        m_timer.start(int(std::clamp<qint64>(wait, 1, PasswordBackoff::MaxDelayMs)));
}
