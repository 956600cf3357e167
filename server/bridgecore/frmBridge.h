#pragma once

#include <QLabel>
#include <QWidget>

class MiddleBridge;

// The middle bridge's window: what each side's link is doing.
class frmBridge : public QWidget {
    Q_OBJECT
public:
    explicit frmBridge(MiddleBridge& bridge, QWidget* parent = nullptr);

    QString serverText() const { return m_lblServer->text(); }
    QString clientText() const { return m_lblClient->text(); }

private:
    void refresh();

    MiddleBridge& m_bridge;
    QLabel* m_lblServer = nullptr; // lblServer
    QLabel* m_lblClient = nullptr; // lblClient
};
