#pragma once

#include "SubLineMessage.h"
#include "SubLineRequests.h"
#include "clsSubLineNetWork.h"

#include <system/network/RefusalLog.h>
#include <system/network/SlotTable.h>

#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>

class clsVezuvuSubLineSystem;

// The display screen's end of the sub-line: listens on the port, keeps up to
// 50 controllers in numbered slots, logs them in by password and program
// identifier, relays between them, carries requests and hands every other
// message to the system object's receivers. Invisible.
class frmSubLineServer : public QObject, public clsSubLineNetWork {
    Q_OBJECT
public:
    explicit frmSubLineServer(clsVezuvuSubLineSystem& system, QObject* parent = nullptr);
    ~frmSubLineServer() override;

    // False when the port cannot be opened or the window listens already.
    bool StartServer();
    Status SendData(qint32 index, const QString& text) override;
    Result<QString> RequestData(qint32 index, const QString& command) override;
    bool Connected() const override { return m_listening; }
    // -1: this machine's host name; 0 to 100: the slot's name; in proper case.
    Result<QString> ClientName(qint32 ClientIndex) const;
    // Slots with a name.
    qint32 ClientCount() const;
    // Slot numbers handed out so far; never decreases while the window lives.
    qint32 WinSockCount() const { return std::max(m_slotCount, m_table.SlotCount()); }

    void DispatchMessage(qint32 index, const QString& key, const QString& value);
    // Frees the slot and ends its connection; NetworkConstructionChange when
    // the slot had a name.
    void CloseClient(qint32 slot);
    QString TakeAnswer(const QString& key, bool* found = nullptr) { return m_requests.TakeAnswer(key, found); }
    // The silence test that timNetwork runs every 10 seconds.
    void timNetworkTimer();
    // Closes every slot and stops listening; the window does nothing more.
    void unload();

    // For tests: a slot's state.
    bool isSlotUsed(qint32 slot) const;
    bool isSlotLoggedIn(qint32 slot) const;
    int silenceCheckInterval() const { return timNetwork.interval(); }
    // What waits for a controller that it has not read (SlotTable::unreadBytes).
    qint64 unreadBytes(qint32 slot) const { return m_table.unreadBytes(slot); }
    // Tests fill a smaller send queue than a controller's real limit.
    void setSendQueueLimit(qint64 bytes) { m_table.setSendQueueLimit(bytes); }

private:
    void linkAccepted(qint32 index);
    void slotDropped(qint32 index, const SlotTable::Slot& former);
    void linkRefused(const QString& address, SlotTable::Refusal reason);
    // How far a message takes a link toward its login.
    Admission::Standing loginStanding(const MainLine::Message& message) const;
    // The slot's controller gave the password.
    bool loggedIn(qint32 index) const;
    void login(qint32 index, const QString& value);
    void relay(qint32 index, const QString& value);
    // Logs a refusal at a fixed rate per address; a slot that has not
    // logged in is closed past its budget.
    void refuse(qint32 index, const QString& text);
    // Writes a line caused by a controller at the rate its address may.
    void logLine(const QString& address, const QString& text, bool warn);
    // A line about a slot: at once for a controller that logged in, whose
    // own fate it tells; at the address's rate for one that has not.
    void logSlotLine(qint32 index, const QString& text, bool warn);
    qint64 now() const;

    clsVezuvuSubLineSystem& m_system;
    // The same admission, slots, send queues and limits as the main
    // line's: one record a link. A slot's name is "." until its controller
    // greets, and its program name holds the controller's program
    // identifier.
    SlotTable m_table{SlotTable::Dispatch::Direct};
    QTimer timNetwork;
    bool m_listening = false;
    bool m_unloaded = false;
    // The highest slot number handed out since the start.
    qint32 m_slotCount = 0;
    SubLineRequests m_requests;
    RefusalLog m_refusals;
};
