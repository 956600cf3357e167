#pragma once

#include "MtrMessages.h"

#include <system/network/LineClock.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class PseudoTerminal;

// An Emit MTR2/MTR3 terminal on a pseudo-terminal, written from the message
// tables and the command list of the terminal's line, apart from the library
// that talks to it. It keeps numbered packages with their time stamps, the
// first package of each session and a clock. "/ST" is answered with a status
// message; "/GB" and a package number (4 bytes, least significant first)
// with that package as a history message (head sum 0, or the card's own
// head sum as an MTR4 sends it, or bare: the card's production week and year
// 0 and its texts blank as well), nothing when it is not in memory; "/SC" and
// six bytes set the clock; "/CL" starts a new session. A card punched on it
// is kept and sent at once as a real-time message. Package numbers are
// unsigned and follow each other across a wrap from 2^32 - 1 to 0, as an
// MTR4 that numbers from near 2^32 does. It keeps its own record of every
// read it made, the oracle of what a reader owes, apart from any reader.
class MtrSimulator : public QObject {
    Q_OBJECT
public:
    explicit MtrSimulator(PseudoTerminal& device, QObject* parent = nullptr);

    // Puts a package in memory as it is (number, stamp and card taken from
    // message); the first package stored opens the first session.
    void store(MtrMessages::DataMessage message);
    // Packages from first to last (across a wrap), stamped start +
    // (n - first) minutes.
    void storeRange(quint32 first, quint32 last, MtrMessages::Stamp start);
    // The next package opens a new session; earlier starts move down the list.
    void startSession();
    // Sessions by their first packages, the current one last.
    void setSessionStarts(const std::vector<quint32>& starts) { m_sessionStarts = starts; }
    // The packages stored before this one are gone from memory.
    void forgetBelow(quint32 package);
    // The memory erased at the terminal itself: every package and session
    // start is gone, and the next read is package 1.
    void clearMemory();
    // The memory erased at the terminal with its numbers going on: every
    // package is gone, the next read takes the number after the last one,
    // and until then the status tells that last number as the newest and
    // the one after it as the oldest, so that no package lies between.
    void eraseKeepingNumbers();
    // An MTR4 answers "/GB" with the card's head sum as it was read.
    void setHistoryKeepsHeadSum(bool on) { m_historyKeepsHeadSum = on; }
    // A package fetched from memory comes back bare, as the public
    // description of the line gives it: production week 0, production year
    // 0, head sum 0 and the 56 text characters all spaces; the stamp, card
    // and punches as they were read.
    void setHistoryBare(bool on) { m_historyBare = on; }
    // The terminal's own id, in every message it sends (77 unless set).
    void setTerminalId(int id) { m_terminalId = id; }
    int terminalId() const { return m_terminalId; }

    // The card is read now: kept under the next number with the clock's
    // stamp and sent as a real-time message (nowhere while the cable is out).
    void punch(MtrMessages::DataMessage message);
    // As punch, but the cable is pulled after the first bytesSent bytes of
    // the message: the rest never goes out.
    void punchCutOff(MtrMessages::DataMessage message, int bytesSent);
    // The cable pulled out (nullptr) or plugged into a device again: the
    // terminal keeps its memory and goes on reading cards meanwhile.
    void plugInto(PseudoTerminal* device);

    MtrMessages::Stamp clock() const { return m_clock; }
    void setClock(const MtrMessages::Stamp& stamp) { m_clock = stamp; }

    // With automatic answers off, history requests wait until answerNext().
    void setAutoAnswer(bool on) { m_autoAnswer = on; }
    // Paced as a real terminal on its line: an answer from memory leaves
    // historyMs of the clock after the request came, or after the answer
    // before it left, in the order asked (a data message takes about 0.25 s
    // at 9600 baud); a status is answered at once. An answer that falls due
    // while the cable is out goes nowhere. 0 answers at once again.
    void setPace(LineClock* clock, int historyMs);
    // The next count answers from memory are lost on the line.
    void loseAnswers(int count) { m_answersToLose = count; }
    bool answerNext();
    // The next count answers from memory leave ms later than their pace
    // would have them (a terminal slow to answer); the answers behind them
    // wait in line.
    void delayAnswers(int count, int ms)
    {
        m_answersToDelay = count;
        m_delayMs = ms;
    }
    // Every answer of the package is lost on the line until ms of the pace's
    // clock have passed (a terminal that withholds it for a while).
    void withhold(quint32 package, int ms)
    {
        m_withheld = package;
        m_withheldUntil = m_pace.msecs() + ms;
    }
    // The next count answers from memory go out twice, one after the other.
    void doubleAnswers(int count) { m_answersToDouble = count; }
    // A status is made as "/ST" comes but waits in line behind the answers
    // from memory asked before it, at their pace: a card read meanwhile goes
    // out ahead of it, and the status comes older than that read. Off, the
    // status goes at once.
    void setStatusInLine(bool on) { m_statusInLine = on; }
    // A line that carries what the terminal sends and loses what the station
    // sends: no command reaches the terminal while on.
    void setDeaf(bool on) { m_deaf = on; }
    // Behind a cable, sending what it reads as it reads it.
    bool isPluggedIn() const;
    // The answers to the requests waiting are lost on the line.
    void dropWaiting() { m_waiting.clear(); }
    int waitingRequests() const { return int(m_waiting.size()); }
    // The most history requests that were ever waiting at once.
    int mostWaiting() const { return m_mostWaiting; }

    // Every command as its two letters, in order; package numbers asked for.
    QStringList commands() const { return m_commands; }
    QList<quint32> requestedPackages() const { return m_requested; }
    void clearLog();

    quint32 recentPackage() const;
    quint32 oldestPackage() const;
    MtrMessages::StatusMessage status() const;

    // A read the terminal made as its card came: the terminal's id then,
    // the number it took and the card.
    struct Made {
        int terminal = 0;
        quint32 package = 0;
        int card = 0;
    };
    // Every read made since the terminal was built, in order; the packages
    // stored by hand are none of them.
    const std::vector<Made>& made() const { return m_made; }
    // Whether memory still holds that read under its number.
    bool holds(const Made& read) const;

signals:
    void commandReceived(const QString& command);

private:
    // An answer waiting to go: from memory (its package, sent copies
    // times), or a status made when it was asked.
    struct Waiting {
        quint32 package = 0;
        QByteArray status;
        int extraMs = 0;
        int copies = 1;
    };

    void take(const QByteArray& bytes);
    void wait(Waiting waiting);
    void answerHistory(quint32 package, int copies = 1);
    void answerPaced();
    void send(const QByteArray& bytes);
    // Kept under the next number with the clock's stamp.
    MtrMessages::DataMessage read(MtrMessages::DataMessage message);

    QPointer<PseudoTerminal> m_device;
    QByteArray m_pending;
    QMap<quint32, MtrMessages::DataMessage> m_memory;
    // Package numbers in the order they were stored, oldest first.
    std::deque<quint32> m_order;
    bool m_historyKeepsHeadSum = false;
    bool m_historyBare = false;
    int m_terminalId = 77;
    std::vector<quint32> m_sessionStarts;
    quint32 m_forgottenBelow = 0;
    // Erased with its numbers going on: the last number taken.
    std::optional<quint32> m_erasedAfter;
    std::vector<Made> m_made;
    MtrMessages::Stamp m_clock;
    bool m_autoAnswer = true;
    int m_paceMs = 0;
    LineClock::Timer m_pace{[this] { answerPaced(); }};
    int m_answersToLose = 0;
    int m_answersToDelay = 0;
    int m_delayMs = 0;
    int m_answersToDouble = 0;
    quint32 m_withheld = 0;
    qint64 m_withheldUntil = 0;
    bool m_statusInLine = false;
    bool m_deaf = false;
    std::deque<Waiting> m_waiting;
    int m_mostWaiting = 0;
    QStringList m_commands;
    QList<quint32> m_requested;
};
