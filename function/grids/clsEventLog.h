#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

class clsMainData;
class clsMainDataEventReceiver;

// The goal and confirmation events of the current connection, in the order
// the data model announced them, each with the time it arrived: nobody else
// keeps them, and the console's report, the commentary window and the
// reports list them. Public indexes run from 1 to Count; index 0 is a
// placeholder (a confirmation of runner "" at time 0) that counts in
// SubCount only when a runner with ID 0 exists.
class clsEventLog : public QObject {
    Q_OBJECT
public:
    enum EventKind : qint32 { Confirmation = 0, Goal = 1 };

    // Listens on the receiver from now on; both are borrowed and outlive the
    // log. Times come from the program clock.
    clsEventLog(clsMainDataEventReceiver& dataEvent, const clsMainData& mainData, QObject* parent = nullptr);

    qint32 Count() const { return qint32(m_events.size()) - 1; }
    // The entries of an existing runner of the class (0: any class) that are
    // goals when goals count or confirmations when confirmations count.
    qint32 SubCount(bool goals, bool confirmations, qint32 classIndex) const;
    // Index 0 to Count; any other throws CollectionError.
    qint32 EventType(qint32 index) const { return event(index).type; }
    QString EventValue(qint32 index) const { return event(index).value; }
    QDateTime EventTime(qint32 index) const { return event(index).time; }
    // The event as one line of fixed byte columns: tag, class, name, result
    // and, for a confirmation or a goal with a result, the rank. Empty when
    // the runner no longer exists.
    QString Item(qint32 index) const;

private:
    struct Event {
        qint32 type = Confirmation;
        QString value;
        QDateTime time;
    };
    const Event& event(qint32 index) const;
    void AddEvent(qint32 eventType, const QString& eventValue);
    void Reset();
    void mDataEvent_MainDataStatusChange(const QString& item, const QString& value);

    const clsMainData& m_mainData;
    std::vector<Event> m_events;
};
