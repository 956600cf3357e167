#pragma once

#include "RelayMonitorObjects.h"

#include <QHash>
#include <QWidget>

class QListWidget;

// "総合レポート": the speaker lines, a child of the relay monitor's main
// window. It shows every line made since the connect, follows the new ones
// with the newest selected and in view, and opens a runner's information on
// a double-click. It closes when the line goes.
class frmRelaySpeaker : public QWidget {
    Q_OBJECT
public:
    explicit frmRelaySpeaker(RelayMonitorObjects objects, QWidget* parent = nullptr);
    ~frmRelaySpeaker() override;

    QListWidget* lstMain() const { return m_lstMain; }

    // The list's double-click on the selected line.
    void lstMain_DblClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addLine(const QString& line);
    void newData(const QString& expression);
    void networkDisconnect();

    RelayMonitorObjects m_objects;
    QListWidget* m_lstMain = nullptr;
    // List position -> runner ID.
    QHash<int, qint32> m_index;
};
