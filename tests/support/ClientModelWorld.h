#pragma once

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>
#include "QtPrinters.h"

// The system objects of a client program whose main line is a fake: the
// test raises the line's events as the client end raises them on arrival,
// and the real data library applies what arrives. Private events raised are
// recorded, and the error windows shown as the world is told.
class ClientModelWorld {
public:
    // What is kept of an error window shown.
    enum class ErrorRecord {
        Nothing,
        WholeText,  // its text as one entry
        EachError,  // each line an entry, without the "・ " mark
    };

    ClientModelWorld(const QString& receiverName, ErrorRecord record)
    {
        errors.setWindowPresenter([this, record](QWidget* window, bool, QWidget*) {
            if (record != ErrorRecord::Nothing) {
                auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
                const QString shown = text ? text->toPlainText() : QString();
                if (record == ErrorRecord::WholeText) {
                    shownErrors << shown;
                } else {
                    // The window lists each error on a line of its own, marked "・ ".
                    for (QString line : shown.split(u'\n', Qt::SkipEmptyParts)) {
                        if (line.startsWith(QStringLiteral("・ ")))
                            line.remove(0, 2);
                        shownErrors << line;
                    }
                }
            }
            delete window;
        });
        line.setNetworkEndFactory(FakeMainLine::factory(&fake));
        line.NetworkMode(VEZUVU_CLIENT_MODE);
        dataSystem.setNetworkSystem(&line);
        dataSystem.setErrorSystemObject(&errors);
        networkEvents = line.NewReceiver(receiverName);
        dataEvents = dataSystem.NewReceiver(receiverName);
        privateEvents = events.NewReceiver(QStringLiteral("test"));
        QObject::connect(privateEvents.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) { raised << key + u'=' + value; });
    }
    ~ClientModelWorld()
    {
        networkEvents->Release();
        dataEvents->Release();
        privateEvents->Release();
        dataSystem.setNetworkSystem(nullptr);
    }
    ClientModelWorld(const ClientModelWorld&) = delete;
    ClientModelWorld& operator=(const ClientModelWorld&) = delete;

    // Rows "name,course".
    void classes(const QStringList& rows)
    {
        QStringList lines{QStringLiteral("クラス名,コース番号")};
        lines << rows;
        line.RaiseClassListArrival(lines);
    }
    // Rows "ID,class,start,card,name,reading,age,club".
    void startList(const QStringList& rows)
    {
        QStringList lines{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        lines << rows;
        line.RaiseStartListArrival(lines);
    }
    // One batch of the journal, as the data library applies it.
    void journal(const QStringList& records)
    {
        QStringList lines{QStringLiteral("Version,1")};
        lines << records;
        line.RaiseChangeDataArrival(lines, 0);
    }
    // A change record made at some station, relayed live by the server.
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
    QStringList shownErrors;
    QStringList raised;
};
