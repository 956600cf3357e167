#pragma once

#include <system/network/clsVezuvuNetworkSystem.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class clsPrivateEventReceiver;
class clsVezuvuClientSystem;
class clsVezuvuMessageSystem;

// The chat host: a thin strip that joins the event as the station
// "Message", opens the message window once connected, and ends when that
// window closes, unless the server has ordered a reconnection, after which
// the window opens again. A click on the strip asks for a server.
class frmChatMain : public QWidget {
    Q_OBJECT
public:
    // The connection value is the command line; an empty factory means the
    // TCP client.
    explicit frmChatMain(const QStringList& arguments,
                         clsVezuvuNetworkSystem::NetworkEndFactory networkEnd = {}, QWidget* parent = nullptr);
    ~frmChatMain() override;

    clsVezuvuClientSystem* ClientSystem() const { return m_clientSystem.get(); }
    clsVezuvuMessageSystem* MessageSystem() const { return m_messageSystem.get(); }

signals:
    // The window has closed: the program ends.
    void unloaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Main();
    void VariableInit();
    void networkConnect();
    void privateEvent(const QString& key, const QString& value);

    QString m_commandLine;
    clsVezuvuNetworkSystem::NetworkEndFactory m_networkEnd;
    bool m_loaded = false;
    QLabel* m_label1 = nullptr;

    // The message window's service goes before the objects it uses.
    std::unique_ptr<clsVezuvuClientSystem> m_clientSystem;
    std::unique_ptr<clsVezuvuMessageSystem> m_messageSystem;
    std::shared_ptr<clsNetworkEventReceiver> m_networkEvent;
    std::shared_ptr<clsPrivateEventReceiver> m_privateEvent;
};
