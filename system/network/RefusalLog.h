#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

class LineClock;

// Keeps what other ends can make a listener write to its logs within a fixed
// rate, whatever they send: each address gets at most LinesPerWindow lines
// in a window, and all addresses together TotalLinesPerWindow; the rest are
// only counted and summed up in one line "N more refused from ADDR" once the
// window is over.
class RefusalLog {
public:
    static constexpr int LinesPerWindow = 30;
    static constexpr qint64 WindowMs = 60 * 1000;
    // Addresses counted apart within one window; the rest share one count,
    // so many addresses cannot multiply the rate either.
    static constexpr int TrackedAddresses = 64;
    // However many addresses take turns, in one window of the log.
    static constexpr int TotalLinesPerWindow = 2 * LinesPerWindow;

    explicit RefusalLog(LineClock* clock = nullptr);
    void setLineClock(LineClock* clock);

    // The lines to write now for one line caused by address: the summary
    // of its last window when one is due, then the line itself unless the
    // address has used up its window.
    QStringList admit(const QString& address, const QString& line);
    // The summaries of the windows that are over; the owner's periodic
    // check writes them.
    QStringList flush();

    static QString summary(const QString& address, qint64 count);

private:
    struct Window {
        qint64 start = 0;
        int written = 0;
        qint64 suppressed = 0;
    };

    qint64 now() const;

    QPointer<LineClock> m_clock;
    QHash<QString, Window> m_windows;
    Window m_total; // every address's lines together
};
