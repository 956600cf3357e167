#pragma once

#include "JournalPipeline.h"
#include "LoginGate.h"
#include "MainLineMessage.h"
#include "RequestBook.h"
#include "ServerEventFiles.h"
#include "SlotTable.h"
#include "StationJoin.h"
#include "basFileControl.h"
#include "clsFileData.h"
#include "clsNetwork.h"
#include "frmGetData.h"
#include "clsServerManager.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class LineClock;
class clsVezuvuNetworkSystem;

// The server end of the main line: listens on the main-line port, keeps up
// to 50 client slots, serves joining clients from its copy of the event
// files, journals each change before it relays it, relays logs, prints and
// messages, answers lock and refresh-type requests, drops silent clients,
// synchronises the clients' clocks and paces the confirmation refresh. It is
// never shown; it reports through the network system object it was made for.
class frmNetworkServer : public QObject, public clsNetwork {
    Q_OBJECT
public:
    static constexpr int SilenceCheckMs = SlotTable::SilenceCheckMs;
    static constexpr qint64 SilenceLimitMs = SlotTable::SilenceLimitMs;
    static constexpr int SyncClockTickMs = 10;

    explicit frmNetworkServer(clsVezuvuNetworkSystem& system, QObject* parent = nullptr);
    ~frmNetworkServer() override;

    // clsNetwork
    void ReConnect(const QString& hostValue) override;
    bool IsNetworkServer() const override { return true; }
    qint32 ClientCount() const override;
    QString ClientName(qint32 clientIndex) const override;
    QString ClientProgram(qint32 clientIndex) const override;
    qint32 ClientDataType(qint32 clientIndex) const override;
    QString ClientProgramType(qint32 clientIndex) const override;
    QString ClientIP(qint32 clientIndex) const override;
    qint32 WinSockCount() const override { return m_table.SlotCount(); }
    bool Connected() const override { return m_started; }
    void SendData(qint32 targetValue, const QString& expression) override;
    qint32 MyClientIndex() const override { return MainLine::ServerIndex; }
    void DisConnect() override;
    void Connect(const QString& hostValue) override;
    QString RequestData(qint32 clientIndex, const QString& requestCommand) override;

    // Handles one message from a slot, or from this process (-1).
    void DispatchCommand(qint32 clientIndex, const QString& command, const QString& body);
    // Frees a slot and tells the others.
    void DropClient(qint32 clientIndex);
    void StartClockSync();
    void ApplyRefreshType(const QString& text);
    bool TakeAnswer(const QString& key, QString& answer);

    // What the timers run; tests call them after stepping the clocks.
    void CheckSilence();
    void SyncClockTick();
    void RefreshClockTick();

    // The refresh type last applied ("通常" at first).
    QString RefreshType() const { return m_refreshType; }
    int refreshIntervalMs() const { return m_refreshClock.interval(); }
    bool refreshClockActive() const { return m_refreshClock.isActive(); }
    bool syncClockActive() const { return m_syncClock.isActive(); }
    // True once the slot's client gave the right password.
    bool passwordAccepted(qint32 clientIndex) const;
    // The port listened on; the one the system found free when asked for 0.
    quint16 serverPort() const;
    // The event folder, ending with a separator; empty while stopped.
    QString eventFolder() const { return m_started ? m_folder : QString(); }

    // The steady time of the silence check and of request waits.
    void setLineClock(LineClock* clock);
    // How often the journal was written and flushed since the start.
    qint64 journalWrites() const { return m_pipeline.writes(); }
    // How often the journal's join message was made since the start:
    // stations joining between two changes share one.
    qint64 journalMessagesMade() const { return m_join.journalMessagesMade(); }
    // How the journal is opened; tests stand a slow disk in.
    void setJournalFactory(JournalPipeline::JournalFactory factory) { m_pipeline.setJournalFactory(std::move(factory)); }
    // What waits for a station that it has not read (SlotTable::unreadBytes).
    qint64 unreadBytes(qint32 clientIndex) const { return m_table.unreadBytes(clientIndex); }
    // Tests hold fewer links not logged in than the descriptors would allow.
    void setLinkBudget(int links) { m_table.setLinkBudget(links); }
    // Tests fill a smaller send queue than a station's real limit.
    void setSendQueueLimit(qint64 bytes) { m_table.setSendQueueLimit(bytes); }
    // How the operator is asked whether an old .csv start list or same-day
    // entry file is to be renamed; a message box unless set.
    void setQuestion(basFileControl::Question ask) { m_ask = std::move(ask); }
    // How the operator chooses how a list whose encoding is in doubt was
    // saved; the list reading window unless set.
    void setReadingChoice(EventFolder::ChooseReading choose) { m_choose = std::move(choose); }

signals:
    // A request to a slot starts waiting in this window.
    void requestWaiting(frmGetData* window);

private:
    void dispatchFromSlot(qint32 index, const QString& command, const QString& body);
    void slotDropped(qint32 index, const SlotTable::Slot& former);
    void linkRefused(const QString& address, SlotTable::Refusal reason);
    // How far a message takes a link toward its login, judged and counted
    // as it comes, and what it is answered while it waits for a slot.
    Admission::Standing loginStanding(const QString& address, const MainLine::Message& message, int& logins);
    QByteArray answerBeforeSlot(const MainLine::Message& message) const;
    QString initDataSizeMessage() const;
    void stopServer(bool announce);
    void handleRequest(qint32 clientIndex, const QString& body);
    void handleChangeData(qint32 clientIndex, const QString& body);
    // The journal answered for a change: relay it, or report its refusal.
    void journaled(const JournalPipeline::Change& change, const basFileControl::ChangeAppend& result);
    void handleRelay(qint32 clientIndex, const QString& body);
    void handleClientType(qint32 clientIndex, const QString& body);
    void answerLogin(qint32 clientIndex, const QString& body);
    void answerHeldLogins();
    void dispatchNow(qint32 clientIndex, const QString& command, const QString& body);
    bool refuseLongMessage(qint32 clientIndex, const QString& text);
    void refuse(qint32 clientIndex, const QString& what);
    void refuse(qint32 clientIndex, quint64 connection, const QString& name, const QString& address,
                const QString& what);
    void writeSlotLog(const SlotTable::Slot& slot, const QString& text);
    void writeLimitedLog(const QString& address, const QString& text, bool warn);
    // A message of a station's join, which the send queue limit leaves alone.
    void sendJoinData(qint32 clientIndex, QString expression);
    QString ownAddress() const;
    QString slotAddress(qint32 index) const;
    QString hostName() const;
    void writeNetworkLog(const QString& text);
    void reportLogFailure(const Status& status);
    qint64 now() const;

    clsVezuvuNetworkSystem& m_system;
    QPointer<LineClock> m_clock;
    SlotTable m_table{SlotTable::Dispatch::Queued};
    bool m_started = false;
    QString m_folder;
    QString m_password;
    QString m_refreshType = QStringLiteral("通常");
    // The identity of the event served, as its folder keeps it.
    QString m_eventIdentity;
    qint64 m_refreshDelayMs = 0;
    std::unique_ptr<clsServerManager> m_locks;
    std::unique_ptr<clsFileData> m_files;
    RequestBook m_requests;
    QDateTime m_clockValue;
    qint32 m_clockChanges = 0;
    QTimer m_networkTimer;
    QTimer m_syncClock;
    QTimer m_refreshClock;
    basFileControl::Question m_ask;
    EventFolder::ChooseReading m_choose;
    bool m_logFailureReported = false;
    LoginGate m_gate;
    StationJoin m_join;
    // Last, so that its writer is done before anything it hands back to.
    JournalPipeline m_pipeline;
};
