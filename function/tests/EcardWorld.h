#pragma once

#include <tests/support/ClientModelWorld.h>

// The system objects of a program whose main line is a fake; the text of
// each error window shown is recorded. The event has the classes M21A and
// M21B (course 1), W21A (course 2) and H21 (course 3).
class clsVezuvuConfigSystem;

class EcardWorld : public ClientModelWorld {
public:
    EcardWorld() : ClientModelWorld(QStringLiteral("VezuvuFunction"), ErrorRecord::WholeText) {}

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

    void classes(const QStringList& rows = {QStringLiteral("M21A,1"), QStringLiteral("W21A,2"),
                                            QStringLiteral("M21B,1"), QStringLiteral("H21,3")})
    {
        ClientModelWorld::classes(rows);
    }
    // The whole of a connection as the client end raises it.
    void join(const QStringList& control, const QStringList& spare, const QStringList& records = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        classes();
        line.RaiseEmitDataArrival(control);
        line.RaiseSpareCardDataArrival(spare);
        journal(records);
        fake->finishHandshake();
    }
    void drop() { fake->DisConnect(); }
};
