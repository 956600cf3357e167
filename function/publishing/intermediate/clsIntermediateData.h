#pragma once

#include <common/CclsSort.h>
#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class clsClassData;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuEventSystem;

// The intermediate (radio control) times of one process: the points the
// event's option data name, and one time of day per runner and point, kept as
// a runner option of the data model. It applies arriving "中間情報" records,
// announces those that arrive live as the private event "INTERMEDIATE", and
// ranks a class at a point. One instance a process, made once the process has
// its data and network event receivers.
class clsIntermediateData : public QObject {
    Q_OBJECT
public:
    // Everything is borrowed and must outlive the object; the event system
    // may be null (nothing is announced then), as may the network (nothing is
    // sent and nothing counts as live).
    clsIntermediateData(clsMainDataEventReceiver& dataEvent, clsNetworkEventReceiver& networkEvent,
                        clsMainData& mainData, clsNetwork* network, clsVezuvuEventSystem* eventSystem,
                        QObject* parent = nullptr);

    // True keeps "INTERMEDIATE" quiet: a process whose program has an
    // instance of its own announces each record from that one.
    bool NoRaisePrivateEvent = false;

    // Sends one "中間情報" record and its operation-log entry; the time takes
    // effect when the record comes back from the server. The date part of the
    // time is dropped.
    void SendIntermidiateData(qint32 runnerID, const QString& pointName, TimeValue time);

    // The point names in the order of the option section, duplicates kept.
    // The list is replaced (not cleared) on disconnect: a reader holding the
    // old one keeps its contents.
    std::shared_ptr<const QStringList> IntermediatePointList() const { return m_pointList; }

    // The runner's elapsed time at the point; 0 for no runner, no time, an
    // unreadable time or 00:00:00.
    TimeValue IntermediateItem(qint32 runnerID, const QString& pointName) const;

    // The runners of a class (by index or by name) with a time at the point,
    // by elapsed time (days as the sort key; equal times share a rank and the
    // later runner of the class stands first); the object items are the
    // runners, borrowed from the data model. Never fails: an unknown class
    // gives an empty sort.
    CclsSort IntermediateItemList(qint32 classIndex, const QString& pointName) const;
    CclsSort IntermediateItemList(const QString& className, const QString& pointName) const;

    // The runner option key and the column caption of a point.
    static QString OptionKey(const QString& pointName);
    static QString OptionCaption(const QString& pointName);
    // The one reading of a stored time: made half width; nothing for an
    // unreadable time and for 00:00:00, so a blank-looking time never tops a
    // ranking.
    static std::optional<TimeValue> ReadTime(const QString& text);

private:
    void mNetworkEvent_OptionDataArrival(const QString& key, const QStringList& lines);
    void mDataEvent_ExtraChangeDataArrival(const QString& keyword, const QString& value);
    void mDataEvent_NetworkDisconnect();
    CclsSort rank(const std::shared_ptr<clsClassData>& classData, const QString& pointName) const;

    clsMainData& m_mainData;
    clsNetwork* m_network = nullptr;
    clsVezuvuEventSystem* m_eventSystem = nullptr;
    std::shared_ptr<QStringList> m_pointList = std::make_shared<QStringList>();
};
