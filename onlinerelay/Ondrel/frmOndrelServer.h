#pragma once

#include <QWidget>

class LineClock;
class OndrelServer;
class QLabel;
class QLineEdit;
class QPushButton;
class ctlEcardOnline;

// The relay server's one window: the two reading units, the AT command line
// to unit 1, the last card, the number of reads and of client sockets, and
// any failure the operator must see. The work is the server object's.
class frmOndrelServer : public QWidget {
    Q_OBJECT
public:
    // The day file, the log and "Debug.log" go into folder (the program's
    // own folder); the line clock measures client silence.
    explicit frmOndrelServer(const QString& folder, LineClock* clock = nullptr, QWidget* parent = nullptr);
    ~frmOndrelServer() override;

    // Logs the start, listens on port and reloads today's reads.
    void Start(quint16 port);

    OndrelServer& server() { return *m_server; }
    ctlEcardOnline& unit(int n) { return n == 1 ? *m_unit1 : *m_unit2; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdAT_Click();
    void wireUnit(int n, ctlEcardOnline* unit);
    void showFailure(const QString& text);

    OndrelServer* m_server = nullptr;
    ctlEcardOnline* m_unit1 = nullptr;
    ctlEcardOnline* m_unit2 = nullptr;
    QLineEdit* m_txtAT = nullptr;
    QPushButton* m_cmdAT = nullptr;
    QLabel* m_lblTagNo = nullptr;
    QLabel* m_lblCount = nullptr;
    QLabel* m_lblSocket = nullptr;
    QLabel* m_lblFailure = nullptr;
};
