#pragma once

#include "MainLineMessage.h"
#include "clsNetwork.h"
#include "clsNetworkEventReceiver.h"

#include <common/EventReceiver.h>
#include <common/Result.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The public entry point of the main line: who this program is, which end of
// the line it runs, and the event source through which the line reports to
// the program's windows.
class clsVezuvuNetworkSystem : public QObject {
    Q_OBJECT
public:
    // Makes the end of the line for a mode; the server and client ends
    // provide it. The end raises its events through the system it is given.
    using NetworkEndFactory =
        std::function<std::unique_ptr<clsNetwork>(VezuvuNetworkConst mode, clsVezuvuNetworkSystem& system)>;
    // The configuration object as this library uses it: a value by key and
    // item, and a write.
    struct ConfigAccess {
        std::function<QString(const QString& key, const QString& item)> value;
        std::function<void(const QString& key, const QString& item, const QString& text)> setValue;
    };
    // The error object as this library uses it.
    struct ErrorAccess {
        std::function<void(const QString& text)> raiseNetworkError;
        std::function<void()> clearNote;
        // Adds to the error list without opening a window: the repeats of a
        // failure whose first occurrence was raised.
        std::function<void(const QString& text)> collectError;
        // Raises a failure a peer may repeat at will: one window per kind
        // while it is open, the repeats counted in it.
        std::function<void(const QString& kind, const QString& text)> raiseCountedError;
        // Raises a failure that loses something of its own: while the
        // window of its kind is open, the text is added to its list.
        std::function<void(const QString& kind, const QString& text)> raiseListedError;
        // Raises a failure of the line that no network caused, such as an
        // event folder that is not there: without the hint about firewalls.
        std::function<void(const QString& text)> raiseLocalError;
        // Raises what the server found in the event folder's files, under
        // a heading of its own.
        std::function<void(const QString& text)> raiseFileError;
        // Raises a failure of the event folder's files that repeats with
        // every change (a full disk): under the files' heading, one window
        // per kind while it is open, the repeats counted in it.
        std::function<void(const QString& kind, const QString& text)> raiseCountedFileError;
    };

    explicit clsVezuvuNetworkSystem(QObject* parent = nullptr);
    ~clsVezuvuNetworkSystem() override;

    // The system object created last in this process: receivers register
    // with it.
    static clsVezuvuNetworkSystem* current();

    QString ProgramName() const { return m_programName; }
    void setProgramName(const QString& name) { m_programName = name; }
    QString ProgramType() const { return m_programType; }
    void setProgramType(const QString& type) { m_programType = type; }
    qint32 MainDataType() const { return m_mainDataType; }
    void setMainDataType(qint32 mask) { m_mainDataType = mask; }
    QString StockDataType() const { return m_stockDataType; }
    void setStockDataType(const QString& type) { m_stockDataType = type; }

    QString GetStatus(const QString& key, const QString& item = QString()) const;
    // A new receiver, registered with the current system object.
    std::shared_ptr<clsNetworkEventReceiver> NewReceiver(const QString& hostName = QString());
    void ErrorSystemObject(ErrorAccess errors);
    // Keeps the configuration and reads the main-line port from it; a
    // missing port is written back as the default.
    void ConfigSystemObject(ConfigAccess config);
    // Creates the end of the line once; a second call fails and changes
    // nothing.
    Status NetworkMode(VezuvuNetworkConst mode);
    // The end made by NetworkMode; nullptr before it is set.
    clsNetwork* NetworkObject() const { return m_network.get(); }

    // For the ends of the line ----------------------------------------

    // Without a factory NetworkMode makes the TCP server or client.
    void setNetworkEndFactory(NetworkEndFactory factory) { m_factory = std::move(factory); }
    qint32 Port() const { return m_port; }
    // A port chosen by the host rather than the configuration; 0 lets the
    // server take any free port (tests).
    void setPort(qint32 port) { m_port = port; }
    // Whether the clock synchronisation may set the computer's clock itself
    // (NETWORK / SET_SYSTEM_CLOCK is "1"); otherwise the program only keeps
    // the difference. Off unless the configuration says so.
    bool mayChangeSystemClock() const;
    // The server name (server: the event folder; client: the host) and the
    // password of the connection value. The password is held only here and
    // never shown by GetStatus.
    void setConnection(const QString& serverName, const QString& password);
    QString serverName() const { return m_serverName; }
    QString password() const { return m_password; }
    // Reports a failure of the line to the error object as a network error.
    void raiseNetworkError(const QString& text) const;
    void collectNetworkError(const QString& text) const;
    void raiseCountedNetworkError(const QString& kind, const QString& text) const;
    void raiseListedError(const QString& kind, const QString& text) const;
    void raiseLocalNetworkError(const QString& text) const;
    void raiseFileError(const QString& text) const;
    void raiseCountedFileError(const QString& kind, const QString& text) const;
    // A notice about the event folder that is no failure of it (a folder
    // holding none of an event's files): shown under the file heading where
    // the program takes file errors, else only logged.
    void raiseFileNotice(const QString& text) const;

    int AddReceiver(const std::shared_ptr<clsNetworkEventReceiver>& receiver, const QString& hostName);
    void RemoveReceiver(int number);
    void SetReconnecting(bool flag) { m_reconnecting = flag; }

    void RaiseNetworkConnect();
    void RaiseNetworkDisconnect();
    void RaiseNetworkConstructionChange();
    void RaiseStatusChange(const QString& item, const QString& value);
    void RaiseMessageArrival(const QString& value);
    void RaiseChangeDataArrival(const std::optional<QStringList>& value, qint32 changeUserIndex);
    // Splits the lines of Option.dat into sections and raises one event per
    // section and receiver.
    void RaiseOptionDataArrival(const std::optional<QStringList>& lines);
    void RaiseStartListArrival(const std::optional<QStringList>& value);
    void RaiseClassListArrival(const std::optional<QStringList>& value);
    void RaiseOpenDataArrival(const std::optional<QStringList>& value);
    void RaiseEmitDataArrival(const std::optional<QStringList>& value);
    void RaiseSpareCardDataArrival(const std::optional<QStringList>& value);
    void RaiseRequestArrival(qint32 clientIndex, const QString& requestCommand);
    void RaiseExtraDataArrival(qint32 clientIndex, const QString& key, const QString& value);
    // The traffic events carry the messages with any password masked, since
    // hosts show and record them.
    void RaiseNetworkCommandSent(qint32 clientIndex, const QString& dataContents);
    void RaiseNetworkCommandReceived(qint32 clientIndex, const QString& dataType, const QString& dataContents);

signals:
    // The server refused this client's event password, or its lack of one;
    // raised after the line has gone down and the refusal was told.
    void passwordRefused();

private:
    bool lineUp() const { return m_network && m_network->Connected(); }

    QString m_programName;
    QString m_programType;
    qint32 m_mainDataType = 0;
    QString m_stockDataType;

    VezuvuNetworkConst m_mode = VezuvuNetworkConst(0);
    ReceiverList<clsNetworkEventReceiver> m_receivers;
    bool m_reconnecting = false;
    NetworkEndFactory m_factory;
    std::unique_ptr<clsNetwork> m_network;
    ErrorAccess m_errors;
    ConfigAccess m_config;
    qint32 m_port = MainLine::DefaultPort;
    QString m_serverName;
    QString m_password;
};
