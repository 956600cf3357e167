#include "PasswordBackoff.h"

#include "LineClock.h"
#include "LineSocket.h"

#include <algorithm>

PasswordBackoff::PasswordBackoff(LineClock* clock)
    : m_clock(clock ? clock : LineClock::steady())
{
}

void PasswordBackoff::setLineClock(LineClock* clock)
{
    m_clock = clock ? clock : LineClock::steady();
}

qint64 PasswordBackoff::now() const
{
    return m_clock ? m_clock->msecs() : LineClock::steady()->msecs();
}

QString PasswordBackoff::keyOf(const QString& address) const
{
    const QString host = MainLine::hostKey(address);
    if (m_entries.contains(host) || m_entries.size() < TrackedAddresses)
        return host;
    return QString();
}

qint64 PasswordBackoff::waitMs(const QString& address) const
{
    const auto it = m_entries.constFind(keyOf(address));
    if (it == m_entries.cend())
        return 0;
    return std::max<qint64>(0, it->answerAt - now());
}

void PasswordBackoff::failed(const QString& address, bool answerOwed)
{
    if (!m_entries.contains(MainLine::hostKey(address)) && m_entries.size() >= TrackedAddresses) {
        // Addresses that guessed a little long ago make room first.
        const qint64 time = now();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (!it.key().isEmpty() && it->answerAt + MaxDelayMs <= time)
                it = m_entries.erase(it);
            else
                ++it;
        }
    }
    Entry& entry = m_entries[keyOf(address)];
    ++entry.failures;
    const qint64 time = now();
    if (entry.answerAt <= time && answerOwed)
        return;
    if (entry.answerAt <= time)
        entry.waitStart = time;
    entry.answerAt = std::max(entry.answerAt, entry.waitStart + delayAfter(entry.failures));
}

qint64 PasswordBackoff::delayAfter(int failures)
{
    if (failures <= FreeTries)
        return 0;
    const int doublings = std::min(failures - FreeTries - 1, 16);
    return std::min(FirstDelayMs << doublings, MaxDelayMs);
}

void PasswordBackoff::judged(const QString& address)
{
    const auto it = m_entries.find(keyOf(address));
    if (it == m_entries.end())
        return;
    it->waitStart = now();
    it->answerAt = std::max(it->answerAt, it->waitStart + delayAfter(it->failures));
}

void PasswordBackoff::passed(const QString& address)
{
    const auto it = m_entries.find(keyOf(address));
    if (it != m_entries.end())
        it->waitStart = it->answerAt = now();
}

void PasswordBackoff::succeeded(const QString& address)
{
    m_entries.remove(MainLine::hostKey(address));
}
