#pragma once

#include "EmitCommandLine.h"

#include <QMainWindow>

class QAction;
class QPushButton;
class basCommonClient;
class clsMainDataEventReceiver;
class clsPrivateEventReceiver;
class clsVezuvuStandardFunction;

// The Emit 250 tool's window. Started with a mode, it opens the function
// library's built-in Emit 250 reader in that mode once connected and closes
// when the reader does; without one it offers both modes, one reader at a
// time, and stays open.
class frmEmitMain : public QMainWindow {
    Q_OBJECT
public:
    // The program's start-up objects are borrowed and outlive the window.
    frmEmitMain(basCommonClient& client, EmitCommandLine::Mode mode, QWidget* parent = nullptr);
    ~frmEmitMain() override;

    void setStandardFunction(clsVezuvuStandardFunction* facade) { m_facade = facade; }
    // Takes the client's data and private-event receivers as the window's
    // event sources; the client system must be initialised.
    void Form_Load();

    QPushButton* normalButton() const { return m_cmdNormal; }
    QPushButton* preRunButton() const { return m_cmdPreRun; }
    QAction* connectAction() const { return m_mnuConnect; }
    QAction* disconnectAction() const { return m_mnuDisconnect; }

signals:
    // The window has closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void networkConnect();
    void networkDisconnect();
    void privateEvent(const QString& key, const QString& value);
    void setModeButtons(bool enabled);

    basCommonClient& m_client;
    EmitCommandLine::Mode m_mode = EmitCommandLine::Mode::None;
    // Borrowed: the start-up keeps the facade longer than the window.
    clsVezuvuStandardFunction* m_facade = nullptr;
    // Borrowed from the client start-up, which outlives the window.
    clsMainDataEventReceiver* m_dataEvent = nullptr;
    clsPrivateEventReceiver* m_privateEvent = nullptr;

    QPushButton* m_cmdNormal = nullptr;
    QPushButton* m_cmdPreRun = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
};
