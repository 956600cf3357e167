#pragma once

// Library-internal: the working core of the Emit reading service.

#include "EmitReadingTypes.h"
#include "MtrCatchUp_p.h"
#include "MtrMemorySearch_p.h"
#include "MtrNumbering_p.h"
#include "clsEmitMtrBinary_p.h"
#include "clsEmitReadingBinary_p.h"

#include <common/TimeValue.h>
#include <platform/serial/SerialLineKeeper.h>

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <vector>

// Reads an Emit 250 reading unit or an MTR2/MTR3 terminal on one serial port:
// hands every received byte to the framer of the chosen hardware, turns frames
// and messages into records, keeps the terminal's state (latest status, session
// starts, clock difference, newest package), sends the terminal's commands and
// has MtrMemorySearch search its memory by session or by time. Whether a data
// message is a read or history the terminal's own numbers tell, whatever its
// head sum (an MTR4 keeps the head sum in its answers) and whoever asked for
// it; MtrCatchUp holds that rule, and MtrNumbering where a package lies. A line that fails while connected (the cable pulled) is
// lost, not ended: the port is opened again on a timer until the device is
// back, and the reader stays connected as the operator sees it. Whatever the
// reader knows of a terminal's memory is that terminal's own: a status from
// another terminal (a spare swapped in behind the cable) starts afresh as at a
// first connect. A status asked for when the line opens, at the first connect
// as after a lost line, is asked again until one comes, as a terminal may be
// attached to an adapter only after the adapter's port was open. A cable out
// between the terminal and its adapter leaves the port open: the reader sees no
// loss, and the reads made meanwhile are told by their numbers alone. The books
// of the history requests (which wait, which went out and to which terminal,
// which were answered), which reads a terminal owes after any of these and
// which reads wait meanwhile are MtrCatchUp's: the reader carries the bytes to
// and from the line, and keeps what the terminal told of itself and the
// searches.
class ctlEmitCardReader : public QObject {
    Q_OBJECT
public:
    static constexpr int PreviousSessionCount = 7;
    // A status owed since the line opened is asked again this often.
    static constexpr int StatusRetryMs = 2000;
    static constexpr int QuietStatusMs = MtrCatchUp::QuietStatusMs;
    static constexpr int HeldReadMs = MtrCatchUp::HeldReadMs;
    static constexpr int AnswerWaitMs = MtrCatchUp::AnswerWaitMs;

    explicit ctlEmitCardReader(QObject* parent = nullptr);
    // Closes an open port without raising Disconnected: whoever listened
    // is letting go of the reader.
    ~ctlEmitCardReader() override;

    void CancelSearch();
    // Session 0 (current) to 7. False when the search cannot start: not
    // connected to a terminal, no status of it yet, or another number; then
    // nothing is asked and no event follows. A search that starts ends with
    // its event, at once when there is nothing to fetch.
    bool SearchSession(int sessionNumber);
    bool SearchTimestamp(TimeValue startDate, TimeValue endDate);
    // Every number is a package, 0 too (numbers wrap past 2^32 - 1).
    void RequestHistoryMessage(quint32 packageNumber);
    void SyncClock();
    void RequestStatus();
    void ClearBuffer();
    void ReadAsReadCardData(const EmitMtrDataPtr& mtrDataObject);
    void Connect();
    void Disconnect();

    // Holds back every later command for ms milliseconds and then sends
    // the status request ahead of them, so the terminal gets the time it
    // needs after "/SC" and "/CL" while the thread goes on serving events.
    // Only while connected to a terminal; otherwise there is nothing to
    // wait for.
    void PauseThenRequestStatus(int ms);

    TimeValue LatestStatusTime() const { return m_latestStatusTime; }
    EmitMtrStatusPtr LatestStatusMessage() const { return m_latestStatus; }
    EmitMtrDataPtr CurrentSessionStartData() const { return m_currentSessionStart; }
    // Index 1-7; another index throws std::out_of_range.
    EmitMtrDataPtr PreviousSessionStartData(int index) const;
    VezuvuEmitReadingStatus ConnectionStatus() const { return m_status; }
    // Terminal clock minus PC clock, at the first status since creation
    // and at the latest one.
    TimeValue FirstClockDifference() const { return m_firstClockDifference; }
    TimeValue LatestClockDiffernce() const { return m_latestClockDifference; }
    quint32 RecentPackageNumber() const { return m_recentPackageNumber; }

    // Read on the next bytes that arrive; the port keeps the line settings
    // it was opened with until the next Connect.
    int HardwareType() const { return m_hardwareType; }
    void setHardwareType(int value) { m_hardwareType = value; }
    // The COM number; it takes effect at the next Connect.
    int ComPort() const { return m_comPort; }
    void setComPort(int value) { m_comPort = value; }
    // The event whose reads the station registers, as the server names it;
    // empty: the computer's day stands for it. The books of the terminals
    // are kept for it (MtrBooks, which the catch-up owns), and from the next
    // Connect on a reader that kept another event's meets every terminal
    // afresh; named after the books were opened without a name (the server
    // answers after the join), it names them.
    QString eventIdentity() const;
    void setEventIdentity(const QString& event);
    // The file the books are kept in; empty (at first): the station's
    // (MtrBooksFile::path), which one reader a computer keeps.
    void setBooksPath(const QString& path);
    // Whether the host holds a read where a restart finds it (its server
    // has written it down). Until it does, the books keep the read owed, so
    // a station that ends without its close (a power cut, a kill) asks for
    // it again; one asked again that the host holds by then is not handed
    // over again. Unset: a read counts as held once handed over. A
    // terminal's books apply only while the host's server holds the read
    // they name as held last.
    using HeldByHost = std::function<bool(const clsEmitCardData&)>;
    void setHeldByHost(HeldByHost held);
    // The host holds more of the reads handed over: the books say so.
    void ReadsHeldChanged();
    // Whether the host can take a read now (its line to the server is
    // open). While it cannot, a 切断 hands over none of the reads held
    // behind owed ones: the terminal owes them still, and the next Connect
    // asks for them again.
    void setHostTakesReads(bool takes) { m_hostTakesReads = takes; }
    // Reads taken that the host does not hold yet, handed over or waiting.
    int unheldReadCount() const;
    // The host joined its server again: the reads handed over that its
    // journal lacks are handed over again.
    void HandUnheldAgain();
    // Whether the reads of a terminal the station cannot place (made while
    // the books it kept of it were another event's, not borne out by the
    // journal or damaged, or before it was met in the event) are fetched
    // when it is met and offered by UnplacedReads; unset, nothing is
    // fetched for them.
    void setUnplacedReadsOffered(bool offered) { m_offerUnplaced = offered; }

    // Watches the open line and opens it again after a loss.
    SerialLineKeeper& lineKeeper() { return m_keeper; }
    // No status has come since the line opened: one is asked again once
    // every StatusRetryMs.
    bool isWaitingForStatus() const { return m_statusRetry.isActive(); }
    // The status asked again now, as a period of the retry would ask it.
    void askStatusAgainNow();
    // The steady clock of the reading unit's silences and repeat rule, of
    // the status retry, the quiet line's status and the held reads.
    void setLineClock(LineClock* clock);
    // Real-time reads waiting for reads owed from before them.
    int heldReadCount() const { return m_catchUp.heldReadCount(); }
    // Reads the terminal on the line owes that have not come yet.
    int owedReadCount() const { return m_catchUp.owedReadCount(); }

signals:
    void Connecting();
    void ConnectFailed();
    void Connected();
    void Disconnected();
    void GotMtrDataMessage(const EmitMtrDataPtr& dataMessage);
    void GotMtrStatusMessage(const EmitMtrStatusPtr& statusMessage);
    void GettingCardData(qint32 cardNumber);
    void GotCardData(const EmitCardDataPtr& cardDataObject);
    void SearchSessionFinished(const EmitMtrDataList& searchResult);
    void SearchTimestampFinished(const EmitMtrDataList& searchResult);
    // The open line failed and waits for the device; it is open again.
    void LineLost();
    void LineRegained();
    // A status came from another terminal than the one whose memory the
    // reader knew: it is met as at a first connect (or, when it was on the
    // line before, caught up from where it stopped), and a search of the
    // other terminal's memory has ended without a result.
    void AnotherTerminalAnswered(qint32 terminalId);
    // Reads the terminal owed that cannot be had, in package order: gone,
    // the terminal no longer holds them; else they were asked for again and
    // again and never came.
    void OwedReadsLost(qint32 terminalId, const QList<quint32>& packages, bool gone);
    // Lines of the kept books were damaged on the disk and refused: the
    // terminals they were of are met afresh, and what they read while the
    // station was closed is not registered.
    void KeptBooksRefused(int lines);
    // A read told as never answered came after all, and is registered.
    void OwedReadCameAfterAll(qint32 terminalId, quint32 package);
    // Reads of the terminal the station cannot place, in package order,
    // none of them registered: the operator takes them or not.
    void UnplacedReads(qint32 terminalId, const EmitMtrDataList& reads);

private:
    // Bytes for the port, or a pause (waitMs >= 0) that holds the rest back.
    struct Output {
        QByteArray bytes;
        int waitMs = -1;
    };

    bool mtrConnected() const;
    void writeCommand(const QByteArray& bytes);
    void flushOutput();
    void onPauseOver();
    bool QueueHistoryRequest(quint32 packageNumber, quint64 search = 0);
    // The terminal's numbers as the reader knows them now.
    MtrNumbering numbering() const { return {m_latestStatus.get(), m_recentPackageNumber}; }

    // Opens the port with the line settings of the last Connect.
    bool openPort();
    void onLineLost();
    void onLineRegained();
    // Drops all that was known of the terminal's memory: its newest
    // message, session starts and anchors.
    void forgetMemory();
    // Drops that and the waiting requests and searches too.
    void forgetTerminal();
    void startAskingStatus();
    // The quiet line's status is due QuietStatusMs after the last message.
    void restartQuietWatch();
    // What the catch-up has the reader do: ask, forget, register.
    MtrCatchUp::Hooks catchUpHooks();
    // What is known now of the terminal on the line, as a catch-up counts it.
    MtrCatchUp::Known known() const;
    // Takes the books the station kept for the event before this reader
    // started, once an event; a station's books of another event go. The
    // number of damaged lines refused.
    int takeKeptBooks();
    // Writes the books of the terminals met when they changed.
    void keepBooks();
    // A read of the terminal's that is to be registered: the books owe it
    // until the host holds it.
    void takeRead(const EmitMtrDataPtr& read);
    // Registers a read as a card read; false when the reader went with it.
    bool handOver(const EmitMtrDataPtr& read);
    // A message taken as a read that may be the newest known.
    void takeNewest(const EmitMtrDataPtr& read);
    // Registers the waiting messages a status has told reads, then those
    // held that nothing owed comes before, and sends the next request;
    // false when the reader went.
    bool registerTold();
    void readWaiting();
    // Reads what waits on the line now, its notice handled or not; false
    // when nothing was waiting.
    bool readWaitingNow();
    void onReadFinish(qint32 cardNumber, const QByteArray& frame, TimeValue readStartTime);
    void onDataMessage(const QByteArray& message);
    void onStatusMessage(const QByteArray& message);
    // At a terminal's first status in the event: fetches the reads the
    // station cannot place, to offer them.
    void offerUnplaced(const clsEmitMtrStatus& status);
    // Once the newest read of a terminal met late is known: fetches its
    // reads since the event's books opened, to offer them.
    void offerLate();
    // What a search's end has the reader do: tell it.
    MtrMemorySearch::Ended searchEnded();
    // What the end of a fetch of the reads the station cannot place has
    // the reader do: offer them.
    MtrMemorySearch::Fetched unplacedFetched();

    QSerialPort m_port;
    // Bytes read from the port since the reader was made.
    quint64 m_bytesRead = 0;
    SerialLineKeeper m_keeper{m_port, [this] { return openPort(); }};
    // The hardware the port was opened for: a reopened line keeps it.
    bool m_openedForMtr = false;
    clsEmitReadingBinary m_readingBinary;
    clsEmitMtrBinary m_mtrBinary;
    QTimer m_pauseTimer;

    int m_comPort = 0;
    int m_hardwareType = mehtReadingUnit;
    VezuvuEmitReadingStatus m_status = medsDisconnect;

    EmitMtrStatusPtr m_latestStatus;
    TimeValue m_latestStatusTime;
    TimeValue m_firstClockDifference;
    TimeValue m_latestClockDifference;
    quint32 m_recentPackageNumber = 0;
    EmitMtrDataPtr m_currentSessionStart;
    std::array<EmitMtrDataPtr, PreviousSessionCount> m_previousSessionStarts;
    EmitMtrDataPtr m_newest;
    // Data messages in falling order of their time stamps.
    QList<EmitMtrDataPtr> m_anchors;
    // The terminal whose state is held: named by its status messages (by a
    // data message while no status has come); -1 until one is heard.
    qint32 m_terminalId = -1;

    std::deque<Output> m_output;
    bool m_pausing = false;
    // The terminal known and its newest package as each status request went
    // out, oldest first: a status answers the request before it, and tells
    // nothing of reads that came after that request.
    struct StatusAsked {
        qint32 terminal = -1;
        quint32 newest = 0;
    };
    std::deque<StatusAsked> m_statusAskedAt;
    bool m_offerUnplaced = false;
    bool m_hostTakesReads = true;

    MtrCatchUp m_catchUp{catchUpHooks()};
    // Runs while a status is owed: due a period after it was last asked for.
    LineClock::Timer m_statusRetry{[this] { askStatusAgainNow(); }};
    MtrMemorySearch m_search{m_catchUp, searchEnded(), unplacedFetched()};
};
