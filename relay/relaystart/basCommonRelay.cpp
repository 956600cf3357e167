#include "basCommonRelay.h"

#include <data/relay/clsVezuvuRelaySystem.h>
#include <server/clientstart/basCommonClient.h>

#include <QWidget>

basCommonRelay::basCommonRelay() = default;

basCommonRelay::~basCommonRelay()
{
    // The model is the system object's; it goes first.
    m_relayData.reset();
    m_relaySystem.reset();
}

void basCommonRelay::InitRelaySystem(const basCommonClient& client, QWidget* mainForm)
{
    m_relaySystem = std::make_unique<clsVezuvuRelaySystem>();
    // The model listens to the data and network events from the moment Init
    // makes it, so every object is set before.
    m_relaySystem->setMainFormObject(mainForm);
    m_relaySystem->setNetworkSystemObject(client.NetworkSystem());
    m_relaySystem->setDataSystemObject(client.DataSystem());
    m_relaySystem->setEventSystemObject(client.EventSystem());
    m_relaySystem->setErrorSystemObject(client.ErrorSystem());
    m_relaySystem->setConfigSystemObject(client.ConfigSystem());
    m_relaySystem->Init();
    m_relayData = m_relaySystem->RelayDataObject();
}
