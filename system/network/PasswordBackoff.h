#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class LineClock;

// Slows password guessing down: the first FreeTries wrong passwords from one
// address are answered at once; each further one is counted as it comes and
// holds the answers to that address, 1 s and twice as long for each one
// after, up to MaxDelayMs. The wait is for one answer, not for every login
// that waits behind it: each login of the address answered while it is held
// back starts the wait again, so however many links guess at once, the
// address has one guess judged a wait. A guess that comes while a wait runs
// lengthens it as far as the count asks, but never past MaxDelayMs from its
// start, so nothing that waits behind it is put off for ever. The right
// password clears the address. An IPv6 address counts by its /64: one host
// may take any address in it for each guess.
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
    // answerOwed: a login of the address waits for its answer. Once its
    // wait is over the guess only counts: the wait it brings runs from
    // that answer, never before it.
    void failed(const QString& address, bool answerOwed = false);
    // A login of the address is being answered now: the next one waits
    // the address's whole delay again.
    void judged(const QString& address);
    // The right password came while other logins of the address wait: the
    // next of them is answered at once, but the count stays, so that the
    // guesses among them wait as long as before.
    void passed(const QString& address);
    void succeeded(const QString& address);

private:
    struct Entry {
        int failures = 0;
        qint64 waitStart = 0; // the last answer, or the guess that began the wait
        qint64 answerAt = 0;
    };

    QString keyOf(const QString& address) const;
    qint64 now() const;
    static qint64 delayAfter(int failures);

    QPointer<LineClock> m_clock;
    QHash<QString, Entry> m_entries;
};
