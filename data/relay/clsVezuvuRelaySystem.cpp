/*
 * Collects the program's system objects in one shared RelayReferences and builds the relay model
 * on it. The setters write into that shared object, and Init hands it to the new model, which
 * binds to the data and network receivers found there. Those two setters therefore have to run
 * before Init.
 */
#include "clsVezuvuRelaySystem.h"

#include "basRelay_p.h"
#include "clsRelayData_p.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QCoreApplication>

namespace {

// Receivers are asked for under the program's name, as every library does.
QString programName()
{
    return QCoreApplication::applicationName();
}

} // namespace

clsVezuvuRelaySystem::clsVezuvuRelaySystem() : m_references(std::make_shared<RelayReferences>()) {}

clsVezuvuRelaySystem::~clsVezuvuRelaySystem() = default;

void clsVezuvuRelaySystem::setConfigSystemObject(clsVezuvuConfigSystem* configSystem)
{
    m_references->configSystem = configSystem;
}

void clsVezuvuRelaySystem::setDataSystemObject(clsVezuvuDataSystem* dataSystem)
{
    // The receiver held so far is released before its pointer is overwritten; passing null
    // releases it and leaves none.
    if (m_references->dataEvent)
        m_references->dataEvent->Release();
    m_references->dataSystem = dataSystem;
    m_references->dataEvent = dataSystem ? dataSystem->NewReceiver(programName()) : nullptr;
}

void clsVezuvuRelaySystem::setEventSystemObject(clsVezuvuEventSystem* eventSystem)
{
    m_references->eventSystem = eventSystem;
}

void clsVezuvuRelaySystem::setErrorSystemObject(clsVezuvuErrorSystem* errorSystem)
{
    m_references->errorSystem = errorSystem;
}

void clsVezuvuRelaySystem::setNetworkSystemObject(clsVezuvuNetworkSystem* networkSystem)
{
    if (m_references->networkEvent)
        m_references->networkEvent->Release();
    m_references->networkSystem = networkSystem;
    m_references->networkEvent = networkSystem ? networkSystem->NewReceiver(programName()) : nullptr;
}

void clsVezuvuRelaySystem::setMainFormObject(QObject* mainForm)
{
    // Null is ignored too, so a window once set can be replaced but not cleared.
    if (mainForm && mainForm->isWidgetType())
        m_references->mainForm = mainForm;
}

void clsVezuvuRelaySystem::Init()
{
    // The new model is fully made before the assignment drops the old one, and both share the same
    // references.
    m_relayData = std::make_shared<clsRelayDataPrivate>(m_references);
}
