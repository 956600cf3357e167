#pragma once

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QPlainTextEdit>
#include <QWidget>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The system objects of a program whose main line is a fake: the test
// raises the line's events as the client end raises them on arrival. The
// errors shown and the private events raised are recorded. The event has
// the classes M21A and M21B (course 1), W21A (course 2) and H21 (course 3).
class clsVezuvuConfigSystem;

class EcardWorld {
public:
    // Hands the world's system objects to a facade as a program does, the
    // main form first, so the facade initialises at the last of them.
    template <class Facade>
    void wire(Facade& facade, QObject& mainForm, clsVezuvuConfigSystem& config)
    {
        facade.MainFormObject(QVariant::fromValue<QObject*>(&mainForm));
        facade.ConfigSystemObject(&config);
        facade.DataSystemObject(&dataSystem);
        facade.ErrorSystemObject(&errors);
        facade.EventSystemObject(&events);
        facade.NetworkSystemObject(&line);
    }

    EcardWorld()
    {
        errors.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            shownErrors << (text ? text->toPlainText() : QString());
            delete window;
        });
        line.setNetworkEndFactory(FakeMainLine::factory(&fake));
        line.NetworkMode(VEZUVU_CLIENT_MODE);
        dataSystem.setNetworkSystem(&line);
        dataSystem.setErrorSystemObject(&errors);
        networkEvents = line.NewReceiver(QStringLiteral("VezuvuFunction"));
        dataEvents = dataSystem.NewReceiver(QStringLiteral("VezuvuFunction"));
        privateEvents = events.NewReceiver(QStringLiteral("test"));
        QObject::connect(privateEvents.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) { raised << key + u'=' + value; });
    }
    ~EcardWorld()
    {
        networkEvents->Release();
        dataEvents->Release();
        privateEvents->Release();
        dataSystem.setNetworkSystem(nullptr);
    }
    EcardWorld(const EcardWorld&) = delete;
    EcardWorld& operator=(const EcardWorld&) = delete;

    void classes(const QStringList& rows = {QStringLiteral("M21A,1"), QStringLiteral("W21A,2"),
                                            QStringLiteral("M21B,1"), QStringLiteral("H21,3")})
    {
        QStringList lines{QStringLiteral("クラス名,コース番号")};
        lines << rows;
        line.RaiseClassListArrival(lines);
    }
    void journal(const QStringList& records)
    {
        QStringList lines{QStringLiteral("Version,1")};
        lines << records;
        line.RaiseChangeDataArrival(lines, 0);
    }
    // The whole of a connection as the client end raises it.
    void join(const QStringList& control, const QStringList& spare, const QStringList& records = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        classes();
        line.RaiseEmitDataArrival(control);
        line.RaiseSpareCardDataArrival(spare);
        journal(records);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }
    void drop() { fake->DisConnect(); }
    // A change record made at some station, relayed by the server.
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
