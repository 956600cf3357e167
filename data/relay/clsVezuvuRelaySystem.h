#pragma once

#include "clsRelayData.h"

#include <memory>

class QObject;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;
class clsVezuvuNetworkSystem;
struct RelayReferences;

// The relay library's entry point. A relay program hands it its system
// objects, calls Init once and keeps the model RelayDataObject gives; the
// model then follows the option data and the change journal by itself.
// The data and network system objects must be set before Init, since the
// model listens to their events from the moment it is made.
class clsVezuvuRelaySystem {
public:
    clsVezuvuRelaySystem();
    ~clsVezuvuRelaySystem();
    clsVezuvuRelaySystem(const clsVezuvuRelaySystem&) = delete;
    clsVezuvuRelaySystem& operator=(const clsVezuvuRelaySystem&) = delete;

    // Kept for the program; the library reads no setting.
    void setConfigSystemObject(clsVezuvuConfigSystem* configSystem);
    // Takes a receiver of the data events under the program's name.
    void setDataSystemObject(clsVezuvuDataSystem* dataSystem);
    // Borrowed: must outlive this object and its model.
    void setEventSystemObject(clsVezuvuEventSystem* eventSystem);
    void setErrorSystemObject(clsVezuvuErrorSystem* errorSystem);
    // Takes a receiver of the main-line events under the program's name.
    void setNetworkSystemObject(clsVezuvuNetworkSystem* networkSystem);
    // Kept when it is a window; anything else is ignored.
    void setMainFormObject(QObject* mainForm);

    // Makes a new, empty model; a model made earlier is no longer this
    // library's and stops following the events once its holders let it go.
    void Init();
    // nullptr before the first Init.
    std::shared_ptr<clsRelayData> RelayDataObject() const { return m_relayData; }

private:
    std::shared_ptr<RelayReferences> m_references;
    std::shared_ptr<clsRelayData> m_relayData;
};
