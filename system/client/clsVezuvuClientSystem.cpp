/*
 * Creates the objects of a client program, wires them together and keeps them in one slot per
 * process. build fills a new set, connects the configuration, error, network and data systems
 * through callbacks and pointers, adds the connect flow last and only then puts the set in the
 * slot. The getters and setters work on whatever set is in the slot, whichever instance they are
 * called on, and getters return nullptr when it is empty. Connect goes through the flow, which
 * opens the login dialog or starts the line.
 */
#include "clsVezuvuClientSystem.h"

#include "clsStandardNetwork.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsOpenDatabase.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// The library's receivers carry its file name.
const QString LibraryName = QStringLiteral("VezuvuClient");

// The objects of the client program, held once per process.
struct ClientObjects {
    // Compared by the destructor of clsVezuvuClientSystem, so that an older instance going away
    // leaves a newer instance's objects alone.
    const clsVezuvuClientSystem* owner = nullptr;
    std::unique_ptr<clsVezuvuConfigSystem> config;
    std::unique_ptr<clsVezuvuErrorSystem> error;
    std::unique_ptr<clsVezuvuEventSystem> events;
    std::unique_ptr<clsVezuvuNetworkSystem> networkSystem;
    std::unique_ptr<clsVezuvuDataSystem> data;
    std::shared_ptr<clsNetworkEventReceiver> networkReceiver;
    std::shared_ptr<clsMainDataEventReceiver> dataReceiver;
    std::unique_ptr<clsStandardNetwork> flow;

    ClientObjects() = default;
    ClientObjects(const ClientObjects&) = delete;
    ClientObjects& operator=(const ClientObjects&) = delete;

    // Users before what they use: the flow and its windows, the receivers,
    // the data (which leave the line), the line (which reports to the error
    // and configuration objects), then the rest.
    ~ClientObjects()
    {
        // The flow's destructor disconnects and releases its own receiver, which came from the
        // data system, so it has to run while data is still there.
        flow.reset();
        // The receivers are null when a set is destroyed before build got as far as making them.
        if (dataReceiver)
            dataReceiver->Release();
        if (networkReceiver)
            networkReceiver->Release();
        data.reset();
        networkSystem.reset();
        events.reset();
        error.reset();
        config.reset();
    }
};

std::unique_ptr<ClientObjects>& processObjects()
{
    static std::unique_ptr<ClientObjects> objects;
    return objects;
}

ClientObjects* objects()
{
    return processObjects().get();
}

} // namespace

clsVezuvuClientSystem::clsVezuvuClientSystem(QObject* parent)
    : QObject(parent)
{
    build({});
}

clsVezuvuClientSystem::clsVezuvuClientSystem(clsVezuvuNetworkSystem::NetworkEndFactory networkEnd, QObject* parent)
    : QObject(parent)
{
    build(std::move(networkEnd));
}

clsVezuvuClientSystem::~clsVezuvuClientSystem()
{
    // reset empties the slot before it destroys the set, so a getter called during the teardown
    // returns nullptr, not a half-destroyed object.
    if (objects() && objects()->owner == this)
        processObjects().reset();
}

void clsVezuvuClientSystem::build(clsVezuvuNetworkSystem::NetworkEndFactory networkEnd)
{
    // A second client system in the process replaces the objects.
    processObjects().reset();
    // Held locally until the end of build: if a step throws, the partial set is destroyed and the
    // slot stays empty.
    auto made = std::make_unique<ClientObjects>();
    made->owner = this;

    made->config = std::make_unique<clsVezuvuConfigSystem>();
    made->error = std::make_unique<clsVezuvuErrorSystem>();
    made->events = std::make_unique<clsVezuvuEventSystem>();
    made->networkSystem = std::make_unique<clsVezuvuNetworkSystem>();
    made->data = std::make_unique<clsVezuvuDataSystem>();

    clsVezuvuConfigSystem* config = made->config.get();
    clsVezuvuErrorSystem* error = made->error.get();
    QObject::connect(config, &clsVezuvuConfigSystem::valueWriteFailed, error,
                     [error](const QString& message) { error->RaiseError(message); });

    clsVezuvuNetworkSystem* networkSystem = made->networkSystem.get();
    // The line starts with the client's base mask and name, so a program that
    // sets neither still receives the event.
    networkSystem->setProgramName(m_programName);
    // build runs in the constructor body, after the default member initializers, so these are
    // still the defaults: an empty type and the base mask 45056.
    networkSystem->setProgramType(m_programType);
    networkSystem->setMainDataType(m_mainDataType);
    networkSystem->setStockDataType(m_stockDataType);
    // The callbacks hold plain pointers to config and error, so both must outlive the network
    // system; ClientObjects destroys them after it.
    networkSystem->ConfigSystemObject(
        {[config](const QString& key, const QString& item) { return config->Value(key, item); },
         [config](const QString& key, const QString& item, const QString& text) { config->setValue(key, item, text); }});
    // The callbacks are matched by position, and several share a signature: swapping two of them
    // would still compile but report errors under the wrong kind.
    networkSystem->ErrorSystemObject({[error](const QString& text) { error->RaiseError(text, VEZUVU_ERROR_NETWORK); },
                                      [error] { error->ClearNote(); },
                                      [error](const QString& text) { error->RaiseError(text, VEZUVU_ERROR_MAINDATA); },
                                      [error](const QString& kind, const QString& text) {
                                          error->RaiseCountedError(kind, text);
                                      },
                                      [error](const QString& kind, const QString& text) {
                                          error->RaiseListedError(kind, text);
                                      },
                                      [error](const QString& text) { error->RaiseLocalNetworkError(text); },
                                      [error](const QString& text) { error->RaiseFileError(text); }});
    // Given before the mode is set and before the flow takes its NetworkObject pointer below, so
    // the flow works on the factory's end. Without a factory the network system keeps its own.
    if (networkEnd)
        networkSystem->setNetworkEndFactory(std::move(networkEnd));
    networkSystem->NetworkMode(VEZUVU_CLIENT_MODE);
    made->networkReceiver = networkSystem->NewReceiver(LibraryName);

    made->data->setNetworkSystem(networkSystem);
    made->data->setErrorSystemObject(error);
    made->dataReceiver = made->data->NewReceiver(LibraryName);

    // closeOnLoadErrors keeps its default of false: after a load with errors the flow still runs
    // the error check but leaves the line connected.
    clsStandardNetwork::Objects flowObjects;
    flowObjects.networkSystem = networkSystem;
    flowObjects.network = networkSystem->NetworkObject();
    flowObjects.error = error;
    flowObjects.config = config;
    flowObjects.flowReceiver = made->data->NewReceiver(QStringLiteral("clsStandardNetwork"));
    flowObjects.dataReceiver = made->dataReceiver.get();
    flowObjects.networkReceiver = made->networkReceiver.get();
    made->flow = std::make_unique<clsStandardNetwork>(flowObjects);

    processObjects() = std::move(made);
}

clsMainData* clsVezuvuClientSystem::MainDataObject() const
{
    return objects() ? &objects()->data->MainDataObject() : nullptr;
}

clsOpenDatabase* clsVezuvuClientSystem::OpenDataObject() const
{
    return objects() ? &objects()->data->OpenDataObject() : nullptr;
}

clsNetwork* clsVezuvuClientSystem::NetworkObject() const
{
    return objects() ? objects()->networkSystem->NetworkObject() : nullptr;
}

clsVezuvuDataSystem* clsVezuvuClientSystem::DataSystemObject() const
{
    return objects() ? objects()->data.get() : nullptr;
}

clsVezuvuNetworkSystem* clsVezuvuClientSystem::NetworkSystemObject() const
{
    return objects() ? objects()->networkSystem.get() : nullptr;
}

clsVezuvuEventSystem* clsVezuvuClientSystem::EventSystemObject() const
{
    return objects() ? objects()->events.get() : nullptr;
}

clsVezuvuErrorSystem* clsVezuvuClientSystem::ErrorSystemObject() const
{
    return objects() ? objects()->error.get() : nullptr;
}

clsVezuvuConfigSystem* clsVezuvuClientSystem::ConfigSystemObject() const
{
    return objects() ? objects()->config.get() : nullptr;
}

void clsVezuvuClientSystem::setMainFormObject(QObject* mainForm)
{
    if (!objects())
        return;
    auto* window = qobject_cast<QWidget*>(mainForm);
    // For null, or a widget inside another, the flow keeps the window it had, while the error
    // object is handed the argument as it came.
    if (window && window->isWindow())
        objects()->flow->setMainForm(window);
    objects()->error->setMainFormObject(mainForm);
}

void clsVezuvuClientSystem::setProgramName(const QString& name)
{
    m_programName = name;
    if (objects())
        objects()->networkSystem->setProgramName(name);
}

void clsVezuvuClientSystem::setProgramType(const QString& type)
{
    m_programType = type;
    if (objects())
        objects()->networkSystem->setProgramType(type);
}

void clsVezuvuClientSystem::setMainDataType(qint32 mask)
{
    // For example, 45056 with 16384 added becomes 61440, while adding 4096 changes nothing because
    // that bit is already set.
    m_mainDataType |= mask;
    if (objects())
        objects()->networkSystem->setMainDataType(m_mainDataType);
}

void clsVezuvuClientSystem::setStockDataType(const QString& type)
{
    m_stockDataType = type;
    if (objects())
        objects()->networkSystem->setStockDataType(type);
}

void clsVezuvuClientSystem::Connect(const QString& hostValue, bool showWaitWindow, const QString& waitCaption)
{
    if (!objects())
        return;
    const QString host = CbasGeneral::Trim(hostValue);
    if (host.isEmpty()) {
        // The wait window arguments are not used on this path: once a server is picked, the flow
        // starts the connection itself, with a wait window that has no caption and belongs to the
        // main window.
        objects()->flow->ShowLogin();
        return;
    }
    // The two false values leave the wait window without an owner and make the flow call Connect,
    // not ReConnect, even on a line that is up.
    objects()->flow->startConnecting(host, showWaitWindow, waitCaption, false, false);
}

void clsVezuvuClientSystem::Disconnect()
{
    // Goes straight to the line without asking whether it is connected; a load still under way is
    // ended by the flow when the data system reports the disconnection.
    if (clsNetwork* line = NetworkObject())
        line->DisConnect();
}
