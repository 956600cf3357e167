#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class LineClock;

// Slows password guessing down: the first FreeTries wrong passwords from one
// address are answered at once; each further one is counted as it comes and
// holds the answers to that address, 1 s from it and twice as long for each
// one after, up to MaxDelayMs. Guesses sent together are counted together,
// so they wait together. The right password clears the address. An IPv6 address counts by its /64: one
// host may take any address in it for each guess.
class PasswordBackoff {
public:
    static constexpr int FreeTries = 3;
    static constexpr qint64 FirstDelayMs = 1000;
    // Below the handshake limit, so a station held back is still answered
    // before its link is cut for not having logged in.
    static constexpr qint64 MaxDelayMs = 16 * 1000;
    // Addresses followed apart; the rest share one entry, so many addresses
    // gain a guesser nothing.
    static constexpr int TrackedAddresses = 1024;

    explicit PasswordBackoff(LineClock* clock = nullptr);
    void setLineClock(LineClock* clock);

    // How long an answer to address must still wait; 0: answer now.
    qint64 waitMs(const QString& address) const;
    void failed(const QString& address);
    void succeeded(const QString& address);

private:
    struct Entry {
        int failures = 0;
        qint64 answerAt = 0;
    };

    QString keyOf(const QString& address) const;
    qint64 now() const;

    QPointer<LineClock> m_clock;
    QHash<QString, Entry> m_entries;
};
