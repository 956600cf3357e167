#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

#include <memory>

class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;
class clsVezuvuNetworkSystem;
class clsVezuvuStandardFunction;

// The host program's main window and system objects, as its own start-up
// made them; all borrowed, and they must outlive the facade.
struct StandardFunctionHost {
    QWidget* mainForm = nullptr;
    clsVezuvuConfigSystem* config = nullptr;
    clsVezuvuDataSystem* data = nullptr;
    clsVezuvuErrorSystem* errors = nullptr;
    clsVezuvuEventSystem* events = nullptr;
    clsVezuvuNetworkSystem* network = nullptr;
};

// The start of the function library in a program: the facade made once and
// kept for the program's run, given the host's objects. The network system
// object goes last, because the fifth system object set runs the facade's
// initialiser, and that must find the other four in place. The name
// database is not handed over here; only the console does that, afterwards.
class basCommonFunction {
public:
    explicit basCommonFunction(const StandardFunctionHost& host);
    ~basCommonFunction();
    basCommonFunction(const basCommonFunction&) = delete;
    basCommonFunction& operator=(const basCommonFunction&) = delete;

    // The host of a program whose client start made its system objects:
    // its main window and the client's objects. A template so that the
    // library needs no client start of its own.
    template<typename Client>
    static StandardFunctionHost ClientHost(QWidget* mainForm, const Client& client)
    {
        StandardFunctionHost host;
        host.mainForm = mainForm;
        host.config = client.ConfigSystem();
        host.data = client.DataSystem();
        host.errors = client.ErrorSystem();
        host.events = client.EventSystem();
        host.network = client.NetworkSystem();
        return host;
    }

    // Makes the facade on the first call; later calls do nothing.
    void InitStandardFunction();
    // Null before InitStandardFunction.
    clsVezuvuStandardFunction* StandardFunction() const { return m_facade.get(); }

    // The setters in the order every program uses; a template so that the
    // order can be watched on a stand-in for the facade.
    template<typename Facade>
    static void SetHostObjects(Facade& facade, const StandardFunctionHost& host)
    {
        facade.MainFormObject(QVariant::fromValue<QObject*>(host.mainForm));
        facade.ConfigSystemObject(host.config);
        facade.DataSystemObject(host.data);
        facade.ErrorSystemObject(host.errors);
        facade.EventSystemObject(host.events);
        facade.NetworkSystemObject(host.network);
    }

private:
    StandardFunctionHost m_host;
    std::unique_ptr<clsVezuvuStandardFunction> m_facade;
};
