#pragma once

#include <function/publishing/intermediate/clsIntermediateData.h>

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QStringList>

#include <memory>

// A process's system objects on a fake main line with its intermediate time
// data: classes M21 and W21; runners 11 and 12 (M21, start 10:00:00), 13
// (M21, start 10:01:00) and 21 (W21). Private events raised are recorded.
class IntermediateWorld {
public:
    IntermediateWorld()
    {
        errors.setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        line.setNetworkEndFactory(FakeMainLine::factory(&fake));
        line.NetworkMode(VEZUVU_CLIENT_MODE);
        dataSystem.setNetworkSystem(&line);
        dataSystem.setErrorSystemObject(&errors);
        networkEvents = line.NewReceiver(QStringLiteral("test"));
        dataEvents = dataSystem.NewReceiver(QStringLiteral("test"));
        privateEvents = events.NewReceiver(QStringLiteral("test"));
        QObject::connect(privateEvents.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) { raised << key + u'=' + value; });
        data = std::make_unique<clsIntermediateData>(*dataEvents, *networkEvents, dataSystem.MainDataObject(), fake,
                                                     &events);
    }
    ~IntermediateWorld()
    {
        data.reset();
        networkEvents->Release();
        dataEvents->Release();
        privateEvents->Release();
        dataSystem.setNetworkSystem(nullptr);
    }
    IntermediateWorld(const IntermediateWorld&) = delete;
    IntermediateWorld& operator=(const IntermediateWorld&) = delete;

    // A connection: reset, option data, classes, start list, the journal.
    void join(const QStringList& options, const QStringList& records = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseOptionDataArrival(options);
        line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,コース番号"), QStringLiteral("M21,1"),
                                               QStringLiteral("W21,2")});
        line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("11,M21,10:00:00,0,山田 一郎,やまだ いちろう,34,東京ＯＬＣ"),
            QStringLiteral("12,M21,10:00:00,0,佐藤 二郎,さとう じろう,30,大阪ＯＬＣ"),
            QStringLiteral("13,M21,10:01:00,0,鈴木 三郎,すずき さぶろう,40,京都ＯＬＣ"),
            QStringLiteral("21,W21,10:00:00,0,伊藤 花子,いとう はなこ,28,大阪ＯＬＣ"),
        });
        QStringList journal{QStringLiteral("Version,1")};
        journal << records;
        line.RaiseChangeDataArrival(journal, 0);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }
    // A change record relayed live by the server.
    void live(const QString& record) { line.RaiseChangeDataArrival(QStringList{record}, 3); }

    clsMainData& mainData() { return dataSystem.MainDataObject(); }

    clsVezuvuErrorSystem errors;
    clsVezuvuEventSystem events;
    clsVezuvuNetworkSystem line;
    FakeMainLine* fake = nullptr;
    clsVezuvuDataSystem dataSystem;
    std::shared_ptr<clsNetworkEventReceiver> networkEvents;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents;
    std::shared_ptr<clsPrivateEventReceiver> privateEvents;
    std::unique_ptr<clsIntermediateData> data;
    QStringList raised;
};
