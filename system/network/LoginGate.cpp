#include "LoginGate.h"

#include "LineClock.h"
#include "LineSocket.h"
#include "MainLineMessage.h"

#include <QStringList>

#include <algorithm>

LoginGate::LoginGate(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A turn comes when it is due, not a twentieth of the wait later: a
    // guess that came meanwhile would take the turn's place.
    m_timer.setTimerType(Qt::PreciseTimer);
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
    return m_backoff.waitMs(address) > 0 || holdsHostOf(address);
}

bool LoginGate::holdsHostOf(const QString& address) const
{
    const QString host = MainLine::hostKey(address);
    return std::any_of(m_held.cbegin(), m_held.cend(),
                       [&](const Held& held) { return MainLine::hostKey(held.login.address) == host; });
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
    m_held.append(Held{login, false});
    schedule();
    return true;
}

void LoginGate::failed(const QString& address)
{
    const bool owed = holdsHostOf(address);
    m_backoff.failed(address, owed);
    if (owed)
        schedule();
}

void LoginGate::takeTurn(const QString& host)
{
    const auto ofHost = [&](const Held& held) { return MainLine::hostKey(held.login.address) == host; };
    // The turn it had is not answered yet.
    if (std::any_of(m_held.cbegin(), m_held.cend(), [&](const Held& held) { return held.due && ofHost(held); }))
        return;
    // The host's next login: the first that waits as a station's does,
    // else the first hurried one.
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        const Held& held = m_held.at(i);
        if (!ofHost(held))
            continue;
        if (chosen < 0 || (m_held.at(chosen).login.hurried && !held.login.hurried))
            chosen = i;
        if (!held.login.hurried)
            break;
    }
    if (chosen < 0 || m_backoff.waitMs(m_held.at(chosen).login.address) > 0)
        return;
    Held& turn = m_held[chosen];
    turn.due = true;
    // One login of a host is answered a turn, however many links it
    // opened: the next waits the host's whole delay again.
    m_backoff.judged(turn.login.address);
    if (turn.login.right)
        return;
    // The last wrong login held: the right ones behind it gain nothing by
    // waiting another turn, and a guesser learns from them no more than
    // from the turn itself.
    if (std::any_of(m_held.cbegin(), m_held.cend(),
                    [&](const Held& held) { return ofHost(held) && !held.due && !held.login.right; }))
        return;
    for (Held& held : m_held)
        if (ofHost(held))
            held.due = true;
}

std::optional<LoginGate::Login> LoginGate::nextDue(const std::function<bool(const Login&)>& stillThere)
{
    m_held.removeIf([&](const Held& held) { return !stillThere(held.login); });
    QStringList hosts;
    for (const Held& held : std::as_const(m_held)) {
        const QString host = MainLine::hostKey(held.login.address);
        if (!hosts.contains(host)) {
            hosts << host;
            takeTurn(host);
        }
    }
    // The turn's own login first, then the right ones it brought.
    auto due = std::find_if(m_held.cbegin(), m_held.cend(),
                            [](const Held& held) { return held.due && !held.login.right; });
    if (due == m_held.cend())
        due = std::find_if(m_held.cbegin(), m_held.cend(), [](const Held& held) { return held.due; });
    if (due == m_held.cend()) {
        schedule();
        return std::nullopt;
    }
    const Login login = m_held.takeAt(due - m_held.cbegin()).login;
    schedule();
    return login;
}

bool LoginGate::isHeld(qint32 slot, quint64 connection) const
{
    return std::any_of(m_held.cbegin(), m_held.cend(), [&](const Held& held) {
        return held.login.slot == slot && held.login.connection == connection;
    });
}

void LoginGate::succeeded(const QString& address)
{
    if (!holdsHostOf(address)) {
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
    for (const Held& held : std::as_const(m_held)) {
        const qint64 due = held.due ? 0 : m_backoff.waitMs(held.login.address);
        wait = wait < 0 ? due : std::min(wait, due);
    }
    if (wait < 0)
        m_timer.stop();
    else
        m_timer.start(int(std::clamp<qint64>(wait, 0, PasswordBackoff::MaxDelayMs)));
}
