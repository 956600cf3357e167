#pragma once

#include <QMainWindow>

#include <functional>

class BridgeEnd;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The window both bridge ends share: the main-line menu and status bar, the
// middle bridge's host with the link buttons, and the lights of the link
// and of the other end with the synchronisation number. Every decision is
// the BridgeEnd's; the window shows its state and passes the clicks on.
class frmBridgeEnd : public QMainWindow {
    Q_OBJECT
public:
    // The main line's menu commands, handed to the client system object.
    struct MainLineCommands {
        std::function<void()> connect;
        std::function<void()> disconnect;
    };
    // How a message box is shown; tests collect the texts instead.
    using MessagePresenter = std::function<void(QWidget* owner, const QString& text)>;

    // The preset host of the middle bridge.
    static const QString DefaultBridgeHost;

    void setMainLineCommands(MainLineCommands commands) { m_commands = std::move(commands); }
    void setMessagePresenter(MessagePresenter presenter) { m_presenter = std::move(presenter); }

    // Ends the bridge link.
    void Disconnect();

    // For tests and the start-up: the controls as the operator sees them.
    QLineEdit* txtBridge() const { return m_txtBridge; }
    QPushButton* cmdConnect() const { return m_cmdConnect; }
    QPushButton* cmdDisconnect() const { return m_cmdDisconnect; }
    QFrame* picMain() const { return m_picMain; }
    QFrame* picBridgeInfo() const { return m_picBridgeInfo; }
    QFrame* otherEndIndicator() const { return m_shpOther; }
    QLabel* otherEndLabel() const { return m_lblOther; }
    QLabel* lblSyncTag() const { return m_lblSyncTag; }
    QAction* mnuConnect() const { return m_mnuConnect; }
    QAction* mnuDisconnect() const { return m_mnuDisconnect; }
    QString statusText() const;

protected:
    frmBridgeEnd(BridgeEnd& end, const QString& caption, QWidget* parent);

private:
    void cmdConnectClicked();
    void refresh();
    void showMessage(const QString& text);

    BridgeEnd& m_end;
    MainLineCommands m_commands;
    MessagePresenter m_presenter;
    QFrame* m_picMain = nullptr;
    QLineEdit* m_txtBridge = nullptr;
    QPushButton* m_cmdConnect = nullptr;
    QPushButton* m_cmdDisconnect = nullptr;
    QFrame* m_picBridgeInfo = nullptr;
    QFrame* m_shpBridgeConnect = nullptr;
    QFrame* m_shpOther = nullptr; // shpClientConnected or shpServerConnected
    QLabel* m_lblOther = nullptr; // lblClient or lblServer
    QLabel* m_lblSyncTag = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
};
