#pragma once

#include <system/network/clsVezuvuNetworkSystem.h>

#include <QObject>
#include <QString>

class clsMainData;
class clsNetwork;
class clsOpenDatabase;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// The composition root of a client program: creating it creates and wires
// the configuration, error, private-event, main-line (client end) and data
// system objects, and Connect joins the event on the server, asking for the
// server in the login dialog when no host is given. The objects are the
// process's: every instance's getters return those made by the instance
// created last, and they go when that instance goes.
class clsVezuvuClientSystem : public QObject {
    Q_OBJECT
public:
    // Every client asks at least for the main, same-day entry and network
    // data.
    static constexpr qint32 BaseDataType = 45056;

    explicit clsVezuvuClientSystem(QObject* parent = nullptr);
    // With an end of the line made by the factory in place of the TCP
    // client (tests, tools that bring their own).
    explicit clsVezuvuClientSystem(clsVezuvuNetworkSystem::NetworkEndFactory networkEnd, QObject* parent = nullptr);
    ~clsVezuvuClientSystem() override;

    // nullptr only once the instance that made the objects is gone.
    clsMainData* MainDataObject() const;
    clsOpenDatabase* OpenDataObject() const;
    clsNetwork* NetworkObject() const;
    clsVezuvuDataSystem* DataSystemObject() const;
    clsVezuvuNetworkSystem* NetworkSystemObject() const;
    clsVezuvuEventSystem* EventSystemObject() const;
    clsVezuvuErrorSystem* ErrorSystemObject() const;
    clsVezuvuConfigSystem* ConfigSystemObject() const;

    // The program's main window: the owner of the library's windows and of
    // the error windows. Something that is not a window is ignored.
    void setMainFormObject(QObject* mainForm);
    void setProgramName(const QString& name);
    void setProgramType(const QString& type);
    // ORed into the mask this instance holds; the line is told the whole
    // mask, so a mask only ever grows.
    void setMainDataType(qint32 mask);
    void setStockDataType(const QString& type);

    // Joins the event on the host ("host" or "host,password"); without a
    // password the one handed over in VEZUVU_PASSWORD is used. A blank host
    // opens the login dialog instead. Returns at once: the outcome arrives
    // as events, and errors raised while the event loads are shown together
    // when it has loaded.
    void Connect(const QString& hostValue, bool showWaitWindow = true, const QString& waitCaption = QString());
    void Disconnect();

private:
    void build(clsVezuvuNetworkSystem::NetworkEndFactory networkEnd);

    QString m_programName = QStringLiteral("ClientTool");
    QString m_programType;
    qint32 m_mainDataType = BaseDataType;
    QString m_stockDataType;
};
