#pragma once

#include <memory>

class QWidget;
class basCommonClient;
class clsRelayData;
class clsVezuvuRelaySystem;

// The relay start-up of the relay programs (configuration, monitor, result
// board): after the client start-up it makes the relay system object on the
// program's main window and system objects and keeps the relay model, which
// then follows the option data and the journal by itself. A program makes
// one and keeps it for its whole run, after its basCommonClient.
class basCommonRelay {
public:
    basCommonRelay();
    ~basCommonRelay();
    basCommonRelay(const basCommonRelay&) = delete;
    basCommonRelay& operator=(const basCommonRelay&) = delete;

    // Runs once, after basCommonClient::InitClientSystem succeeded and before
    // the program connects, so that the model hears the first option data.
    void InitRelaySystem(const basCommonClient& client, QWidget* mainForm);

    // nullptr before InitRelaySystem.
    clsVezuvuRelaySystem* RelaySystem() const { return m_relaySystem.get(); }
    const std::shared_ptr<clsRelayData>& RelayDataObject() const { return m_relayData; }

private:
    std::unique_ptr<clsVezuvuRelaySystem> m_relaySystem;
    std::shared_ptr<clsRelayData> m_relayData;
};
