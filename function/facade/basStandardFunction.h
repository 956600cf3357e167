#pragma once

#include <common/ProgramLaunch.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class EcardSettingsRead;
class EcardSubstitutionRead;
class clsEcardControl;
class clsEcardYomikae;
class clsEventLog;
class clsHistoryChangeData;
class clsHistoryNetwork;
class clsHistoryServer;
class clsMainData;
class clsMainDataEventReceiver;
class clsNameDatabase;
class clsNetwork;
class clsNetworkEventReceiver;
class clsOpenDatabase;
class clsPrivateEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;
class clsVezuvuNameDataSystem;
class clsVezuvuNetworkSystem;
class clsVezuvuStandardFunction;
class frmDialog;

// The references every window and object of the function library reads: the
// program's system objects as the facade was given them, the receivers it
// asked for, and the objects it made. The facade owns the one instance and
// hands it by reference to whatever it makes, so two facades in one process
// (tests) never share state. A reference is null until its setter ran.
class basStandardFunction {
public:
    basStandardFunction();
    ~basStandardFunction();
    basStandardFunction(const basStandardFunction&) = delete;
    basStandardFunction& operator=(const basStandardFunction&) = delete;

    // Whether the main line is up; false before the network object is set.
    bool connected() const;
    // Every message of the library goes out here; dropped only before the
    // error object is set, when no window can be open yet.
    void raiseError(const QString& text) const;

    clsVezuvuStandardFunction* facade = nullptr;

    // The name data the facade made, or the one a program handed over.
    clsVezuvuNameDataSystem* nameSystem = nullptr;
    std::shared_ptr<clsNameDatabase> nameDatabase;
    // Hidden host of the file dialog the library's windows share.
    std::unique_ptr<frmDialog> dialogHost;

    clsVezuvuConfigSystem* config = nullptr;
    clsVezuvuDataSystem* dataSystem = nullptr;
    clsMainData* mainData = nullptr;
    clsOpenDatabase* openData = nullptr;
    std::shared_ptr<clsMainDataEventReceiver> dataEvent;
    clsVezuvuEventSystem* eventSystem = nullptr;
    std::shared_ptr<clsPrivateEventReceiver> privateEvent;
    clsVezuvuErrorSystem* errors = nullptr;
    clsVezuvuNetworkSystem* networkSystem = nullptr;
    clsNetwork* network = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> networkEvent;
    QPointer<QWidget> mainForm;
    // The connection value of the last connection: host, optionally "," and
    // the password. Kept only in memory; never shown or logged.
    QString hostValue;

    // Made by the initialiser.
    std::unique_ptr<clsEcardYomikae> ecardYomikae;
    std::unique_ptr<clsEcardControl> ecardControl;
    std::unique_ptr<clsEventLog> eventLog;
    // Only in a program whose type holds "<HISTORY>"; the server restarts
    // both recorders at each connection.
    std::unique_ptr<clsHistoryNetwork> historyNetwork;
    std::unique_ptr<clsHistoryChangeData> historyChangeData;
    std::unique_ptr<clsHistoryServer> historyServer;

    // What the runner search and the e-card setting check read: the two
    // objects above once made; tests point them at fakes.
    EcardSubstitutionRead* ecardSubstitution = nullptr;
    EcardSettingsRead* ecardSettings = nullptr;

    // The system beep; tests count it instead.
    std::function<void()> beep;
    // How companion programs start, and the folder they are found in (the
    // executable's own); tests bring their own.
    ProgramStarter starter;
    QString programFolder;

    // Releases the receivers that the objects made by the initialiser
    // listen on, those objects first.
    void releaseFunctionObjects();
};
