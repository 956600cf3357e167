#pragma once

#include <common/TimeValue.h>

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class basCommonClient;
class clsMainDataEventReceiver;
class ctlRTR2Control;

// The RTR2 reader program's window: the data control on a panel that shows
// while the server is connected. Every save-data command of the control
// goes to the server as an "ＲＴＲ２リーダー" record under this run's unit
// ID, every such record the server relays (the journal's too) goes back into
// the control, and each finish time this station settles becomes the
// runner's manual goal time and its milliseconds option.
class frmRod2Azo : public QMainWindow {
    Q_OBJECT
public:
    // The program's start-up objects are borrowed and outlive the window.
    explicit frmRod2Azo(basCommonClient& client, QWidget* parent = nullptr);
    ~frmRod2Azo() override;

    // Draws a unit ID below 100000000; the system's random source unless a
    // test sets another before the load.
    void setUnitIdSource(std::function<quint32()> source) { m_unitIdSource = std::move(source); }
    // Attaches the data receiver, draws the unit ID and sets the port; the
    // client system must be initialised.
    void Form_Load();

    QString UnitID() const { return m_unitID; }
    ctlRTR2Control* dataControl() const { return m_ctlReader; }
    QString statusText() const;
    bool panelShown() const;

signals:
    // The window has closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void networkConnect();
    void networkDisconnect();
    void extraChangeDataArrival(const QString& keyword, const QString& value);
    void outputData(const QString& saveData);
    void refreshFinishTime(bool isActive, const QString& id, TimeValue finishTime, qint32 msec);
    void getMemo(const QString& id, QString& memoData);
    void comPortChanged(int newValue);

    basCommonClient& m_client;
    std::function<quint32()> m_unitIdSource;
    QString m_unitID;
    // Borrowed from the client start-up, which outlives the window.
    clsMainDataEventReceiver* m_dataEvent = nullptr;

    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QWidget* m_picMain = nullptr;
    ctlRTR2Control* m_ctlReader = nullptr;
    QLabel* m_barText = nullptr;
};
