#include "LoginGate.h"

#include "LineClock.h"
#include "LineSocket.h"
#include "MainLineMessage.h"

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

QString LoginGate::waitNotice(const QString& address) const
{
    // The seconds until the address's next answer; the logins ahead of
    // the station's may take more turns.
    const qint64 seconds = (m_backoff.waitMs(address) + 999) / 1000;
    return MainLine::buildMessage(QString(MainLine::Command::LoginWait), QString::number(seconds));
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
        // One login of a host is answered a turn, however many links it
        // opened: the next waits the host's whole delay again.
        const Login login = m_held.takeAt(i);
        m_backoff.judged(login.address);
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

void LoginGate::succeeded(const QString& address)
{
    const QString host = MainLine::hostKey(address);
    const bool othersWait = std::any_of(m_held.cbegin(), m_held.cend(), [&](const Login& held) {
        return MainLine::hostKey(held.address) == host;
    });
    if (!othersWait) {
        m_backoff.succeeded(address);
        return;
    }
    // Stations of one computer that came together go in one after another;
    // a guess among them still waits the host's delay after its answer.
    m_backoff.passed(address);
    schedule();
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
