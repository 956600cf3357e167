#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTableView;
class NetworkInfoModel;
class clsNetwork;
class clsNetworkEventReceiver;

// Lists the machines on the main line (the server and every client, with
// slot number, name, address and program) and refills itself whenever the
// set of clients changes. It follows the network objects it is given, so
// the server program and the client programs show the same window; it
// closes itself when the network goes down.
class frmNetworkInfo : public QWidget {
    Q_OBJECT
public:
    // Both borrowed; the receiver is listened to only while the window is
    // shown.
    frmNetworkInfo(clsNetwork* network, clsNetworkEventReceiver* receiver, QWidget* parent = nullptr);

    NetworkInfoModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void subscribe();
    void unsubscribe();
    // Reads the client table again into the grid.
    void FillClientGrid();

    clsNetwork* m_network = nullptr;
    QPointer<clsNetworkEventReceiver> m_receiver;
    bool m_subscribed = false;
    NetworkInfoModel* m_model = nullptr;
    QTableView* m_grdNetwork = nullptr;
    QPushButton* m_command1 = nullptr;
};
