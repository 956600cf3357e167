#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;

// The small box shown while a program connects and the event loads: what is
// being read, how much has been received, and a button that gives the
// connection up. It closes itself when the data library reports the
// connection complete or lost, and deletes itself on closing.
class frmWait : public QWidget {
    Q_OBJECT
public:
    // A line of dots is added for every 50 kB of one message received.
    static constexpr qint64 DotBytes = 51200;

    // abortLine is what "中止" does to the line; without it the line's
    // DisConnect. The receivers are the library's own.
    frmWait(clsNetwork* network, clsMainDataEventReceiver* dataReceiver, clsNetworkEventReceiver* networkReceiver,
            QWidget* mainForm, std::function<void()> abortLine = {}, QWidget* parent = nullptr);

    // A non-empty text replaces the headline.
    void setTitle(const QString& title);
    // The information line under the headline, painted at once.
    void setInfo(const QString& info);

private:
    void mainDataStatusChange(const QString& item, const QString& value);
    void statusChange(const QString& item, const QString& value);
    void networkConnect();
    void abortClicked();

    clsNetwork* m_network = nullptr;
    QPointer<QWidget> m_mainForm;
    std::function<void()> m_abortLine;
    QLabel* m_picture = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_lblInfomation = nullptr;
    QPushButton* m_command1 = nullptr;
    qint64 m_dotsShown = 0;
};
