#pragma once

#include "EmitReadingTypes.h"

#include <common/TimeValue.h>

#include <QObject>

#include <functional>
#include <memory>

class LineClock;
class SerialLineKeeper;
class frmEmitReadingService;

// The Emit reading service a host drives: it chooses the port and the
// hardware (an Emit 250 reading unit or an MTR2/MTR3 terminal), connects,
// and receives card reads and terminal messages as signals, in the order
// declared below. Every member does what the serial reader's member of the
// same name does; "/SC" and "/CL" are followed by a pause and a status
// request. Records are made for each signal; a receiver may keep them.
class clsEmitReadingService : public QObject {
    Q_OBJECT
public:
    // The pause after "/SC" and "/CL" before the status request.
    static constexpr int DefaultStatusDelayMs = 500;

    explicit clsEmitReadingService(QObject* parent = nullptr);
    // Closes an open port; no signal is raised while the service goes.
    ~clsEmitReadingService() override;

    // Session 0 (the current one) to 7. False when the search cannot start
    // (not connected to a terminal, no status of it yet, another number):
    // nothing is asked and no event follows.
    bool SearchSession(int sessionNumber);
    bool SearchTimestamp(TimeValue startDate, TimeValue endDate);
    EmitMtrStatusPtr LatestStatusMessage() const;
    EmitMtrDataPtr CurrentSessionStartData() const;
    // Index 1-7; another index throws std::out_of_range.
    EmitMtrDataPtr PreviousSessionStartData(int index) const;
    // Every number is a package, 0 too (numbers wrap past 2^32 - 1).
    void RequestHistoryMessage(quint32 packageNumber);
    void RequestStatus();
    // "/SC" with the program's clock, then after the pause "/ST". Commands
    // given meanwhile go out after the "/ST"; the thread is not held.
    void SyncClock();
    VezuvuEmitHardwareType HardwareType() const;
    void setHardwareType(VezuvuEmitHardwareType value);
    void ReadAsReadCardData(const EmitMtrDataPtr& mtrDataObject);
    void CancelSearch();
    // "/CL", then after the pause "/ST", as SyncClock.
    void ClearBuffer();
    TimeValue FirstClockDifference() const;
    TimeValue LatestClockDiffernce() const;
    quint32 RecentPackageNumber() const;
    TimeValue LatestStatusTime() const;
    // The COM number; 0 until the host sets one.
    int ComPort() const;
    void setComPort(int value);
    // The event whose reads the host registers, as the server names it;
    // the books of the MTR terminals are kept for it (see the reader).
    QString eventIdentity() const;
    void setEventIdentity(const QString& event);
    // Whether the host holds a card read where a restart finds it (its
    // server has written it down); until then the books keep an MTR read
    // owed. Unset: a read counts as held once handed over.
    void setHeldByHost(std::function<bool(const clsEmitCardData&)> held);
    // The host holds more of the reads handed over.
    void ReadsHeldChanged();
    // The host joined its server again: the MTR reads handed over that its
    // journal lacks are handed over again.
    void HandUnheldAgain();
    // Whether the reads of a terminal the station cannot place are fetched
    // and offered by UnplacedReads (see the reader).
    void setUnplacedReadsOffered(bool offered);
    // Whether the host can take a read now (its line to the server is
    // open); while it cannot, Disconnect hands over none of the MTR reads
    // held behind owed ones, and the next Connect asks for them again.
    void setHostTakesReads(bool takes);
    VezuvuEmitReadingStatus ConnectionStatus() const;
    void Connect();
    void Disconnect();

    int statusDelayMs() const { return m_statusDelayMs; }
    void setStatusDelayMs(int ms) { m_statusDelayMs = ms; }

    // Watches the connected line: a failed line is opened again once every
    // retry period until the device is back.
    SerialLineKeeper& lineKeeper();
    // The steady clock of the reading unit's repeat rule and of the
    // terminal's status retry.
    void setLineClock(LineClock* clock);

signals:
    void Connecting();
    void ConnectFailed();
    // For a terminal the status request follows this signal.
    void Connected();
    void Disconnected();
    void GettingCardData(qint32 cardNumber);
    void GotCardData(const EmitCardDataPtr& cardDataObject);
    void GotMtrDataMessage(const EmitMtrDataPtr& dataMessage);
    void GotMtrStatusMessage(const EmitMtrStatusPtr& statusMessage);
    void SearchSessionFinished(const EmitMtrDataList& searchResult);
    void SearchTimestampFinished(const EmitMtrDataList& searchResult);
    // The connected line failed (the cable pulled): nothing is read until
    // it is open again. The service stays connected meanwhile.
    void LineLost();
    void LineRegained();
    // Another terminal than the one whose memory the service knew sent its
    // status: it is met as at a first connect (nothing it holds is taken as
    // a read), and a search of the other one's memory has ended.
    void AnotherTerminalAnswered(qint32 terminalId);
    // Reads the terminal owed that cannot be had, in package order: gone,
    // the terminal no longer holds them (below its oldest package, or its
    // memory cleared); else they were asked for again and again and never
    // came.
    void OwedReadsLost(qint32 terminalId, const QList<quint32>& packages, bool gone);
    // Lines of the books kept of the terminals were damaged and refused,
    // the head line too: those terminals are met afresh, and what they read
    // while the station was closed is offered by UnplacedReads.
    void KeptBooksRefused(int lines);
    // Reads of the terminal the station cannot place, none registered: the
    // operator takes them (ReadAsReadCardData) or not.
    void UnplacedReads(qint32 terminalId, const EmitMtrDataList& reads);
    // A read told as never answered came after all, and is registered.
    void OwedReadCameAfterAll(qint32 terminalId, quint32 package);

private:
    std::unique_ptr<frmEmitReadingService> mServiceForm;
    int m_statusDelayMs = DefaultStatusDelayMs;
};
