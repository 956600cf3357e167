#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

// The dial-up calls of the relay programs: the phone-book entries, a dial
// with a user name and password, hanging up, error texts and the search for
// an active connection. The dial's progress comes as the RasEvent signal
// (connection state and error code) on the caller's thread, in place of the
// window messages of the remote access service. Each hang-up is followed by
// a pause that the service needs before the line can be dialled again; it
// runs on a timer, and PauseOver says when it has passed.
class VBRas32 : public QObject {
    Q_OBJECT
public:
    // Connection states the host reacts to.
    enum State {
        OpenPort = 0,
        PortOpened = 1,
        ConnectDevice = 2,
        AllDevicesConnected = 4,
        Authenticate = 5,
        LogonNetwork = 21,
        Connected = 8192,
        Disconnected = 8193,
    };
    // "The connection was ended": reported while a call goes on, not an end.
    static constexpr int ConnectionDropped = 668;
    // A hang-up without a connection.
    static constexpr int InvalidHandle = 6;
    // The dial-up service does not exist on this computer.
    static constexpr int NotAvailable = 711;
    static constexpr int HangUpPauseMs = 3000;

    explicit VBRas32(QObject* parent = nullptr);

    quintptr Connection() const { return m_connection; }
    QString PhoneBook() const { return m_phoneBook; }
    void setPhoneBook(const QString& value) { m_phoneBook = value; }
    int EntryCount() const { return int(m_entryNames.size()); }
    // Name of entry index, 0 to EntryCount() - 1; empty outside.
    QString EnumEntries(int index) const { return m_entryNames.value(index); }
    QString Entry() const { return m_entry; }
    void setEntry(const QString& value) { m_entry = value; }
    QString UserID() const { return m_userId; }
    void setUserID(const QString& value) { m_userId = value; }
    QString Password() const { return m_password; }
    void setPassword(const QString& value) { m_password = value; }
    QString Domain() const { return m_domain; }
    void setDomain(const QString& value) { m_domain = value; }

    // Lists the entries again; 0 on success, else an error code.
    int RefreshEntries();
    // Starts dialling Entry; 0 when the request was taken (the outcome comes
    // as RasEvent), else the error code of a refused request (ConnectError
    // follows).
    int Dialup();
    // Ends Connection (also when there is none: the service's code says so),
    // clears it and starts the pause.
    int HangUp();
    // The service's text for an error code.
    virtual QString ErrMsg(int rasErr) const = 0;
    // Whether an active connection uses entry (letter case counts); with
    // setProp that connection becomes this object's.
    bool SeekEnumConns(const QString& entry, bool setProp);

    bool isPausing() const { return m_pause.isActive(); }
    // Tests shorten the pause after a hang-up.
    void setHangUpPauseMs(int ms) { m_pause.setInterval(ms); }

signals:
    // One step of a dial: state is a connection state, error 0 or a code.
    void RasEvent(int state, int error);
    void ConnectError(int rasErrCode);
    // The pause after a hang-up has passed.
    void PauseOver();

protected:
    struct ActiveConnection {
        quintptr handle = 0;
        QString entry;
    };
    // What the service does; the base class keeps the state around it.
    virtual int listEntries(QStringList& names) = 0;
    // Returns the code and, on success, the new connection's handle.
    virtual int dial(const QString& entry, const QString& userId, const QString& password,
                     const QString& domain, quintptr& handle) = 0;
    virtual int hangUp(quintptr handle) = 0;
    virtual QList<ActiveConnection> activeConnections() = 0;

private:
    quintptr m_connection = 0;
    QString m_phoneBook;
    QString m_entry;
    QString m_userId;
    QString m_password;
    QString m_domain;
    QStringList m_entryNames;
    QTimer m_pause;
};

// This computer's dial-up: Linux has no remote access service, so there are
// no entries and every dial is refused with NotAvailable.
class SystemDialup : public VBRas32 {
    Q_OBJECT
public:
    explicit SystemDialup(QObject* parent = nullptr);
    QString ErrMsg(int rasErr) const override;

protected:
    int listEntries(QStringList& names) override;
    int dial(const QString&, const QString&, const QString&, const QString&, quintptr&) override;
    int hangUp(quintptr handle) override;
    QList<ActiveConnection> activeConnections() override;
};

// A dialler for tests: the entries, the code a dial returns, the error
// texts and the active connections are whatever the test sets; every dial
// and hang-up is recorded, and the test plays the progress with notify().
class FakeDialup : public VBRas32 {
    Q_OBJECT
public:
    struct DialRequest {
        QString entry;
        QString userId;
        QString password;
        QString domain;
    };

    explicit FakeDialup(QStringList entries = {}, QObject* parent = nullptr);
    QString ErrMsg(int rasErr) const override;

    void setEntries(const QStringList& entries) { m_entries = entries; }
    // The code the next dials return (0: taken).
    void setDialResult(int code) { m_dialResult = code; }
    void setActiveConnections(const QList<ActiveConnection>& connections) { m_active = connections; }
    // Plays one step of the dial under way.
    void notify(int state, int error = 0) { emit RasEvent(state, error); }

    QList<DialRequest> dials;
    QList<quintptr> hangUps;

protected:
    int listEntries(QStringList& names) override;
    int dial(const QString& entry, const QString& userId, const QString& password, const QString& domain,
             quintptr& handle) override;
    int hangUp(quintptr handle) override;
    QList<ActiveConnection> activeConnections() override { return m_active; }

private:
    QStringList m_entries;
    int m_dialResult = 0;
    quintptr m_nextHandle = 100;
    QList<ActiveConnection> m_active;
};
