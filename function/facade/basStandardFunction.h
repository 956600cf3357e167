#pragma once

#include "ServiceHolder.h"

#include <common/ProgramLaunch.h>

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class EcardSettingsRead;
class PrintDevice;
class EcardSubstitutionRead;
class clsChangeManager;
class clsEcardControl;
class clsEcardPreRun;
class clsEcardYomikae;
class clsEventLog;
class clsHistoryChangeData;
class clsHistoryNetwork;
class clsHistoryServer;
class clsIntermediateData;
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
class SportIdentWatchTimer;
namespace Vantrel2 {
class _clsVantrel2;
}

// The message of a lap file write that failed, the lap file writers' own.
inline const QString LapFileWriteFailed = QStringLiteral("didiva用ファイル出力中にエラーが発生しました");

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
    // The lock client every editing window takes its handle and locks from;
    // made with the network object.
    std::shared_ptr<clsChangeManager> changeManager;
    QPointer<QWidget> mainForm;
    // The connection value of the last connection: host, optionally "," and
    // the password. Kept only in memory; never shown or logged.
    QString hostValue;

    // Made by the initialiser.
    std::unique_ptr<clsEcardYomikae> ecardYomikae;
    std::unique_ptr<clsEcardControl> ecardControl;
    std::unique_ptr<clsEcardPreRun> ecardPreRun;
    std::unique_ptr<clsEventLog> eventLog;
    // The library's own intermediate time data, kept quiet: a program that
    // shows intermediate times announces them from an instance of its own.
    std::unique_ptr<clsIntermediateData> intermediateData;
    // Made by the initialiser only in a program whose program type holds
    // "<HISTORY>" (the console); the history grid reads the recorders.
    std::unique_ptr<clsHistoryNetwork> historyNetwork;
    std::unique_ptr<clsHistoryChangeData> historyChangeData;
    std::unique_ptr<clsHistoryServer> historyServer;

    // The services the facade's switches turn on and off; each holds its
    // object only while on.
    ServiceHolder telopService;
    ServiceHolder lapPersonalPrintService;
    ServiceHolder webServerService;
    ServiceHolder penaReportService;

    // What the runner search and the e-card setting check read: the two
    // objects above once made; tests point them at fakes.
    EcardSubstitutionRead* ecardSubstitution = nullptr;
    EcardSettingsRead* ecardSettings = nullptr;

    // The system beep; tests count it instead.
    std::function<void()> beep;
    // The operator's message boxes and the one-line input box, modal; tests
    // answer them instead. The input box gives nothing on Cancel.
    using MessageBoxFunction = std::function<QMessageBox::StandardButton(
        QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons)>;
    MessageBoxFunction messageBox;
    using InputBoxFunction =
        std::function<std::optional<QString>(QWidget* owner, const QString& prompt, const QString& defaultText)>;
    InputBoxFunction inputBox;
    // How companion programs start, and the folder they are found in (the
    // executable's own); tests bring their own.
    ProgramStarter starter;
    QString programFolder;
    // Where the lap analysis library is looked for: the program's own folder
    // unless a test says otherwise.
    QString lapLibraryFolder;

    // The two lap file writers SaveLapFile chooses between: through the lap
    // analysis library when it loads, else the own lap text. A writer
    // returns why a write failed in its own message (LapFileWriteFailed)
    // and leaves showing it to the facade; tests may put their own in.
    std::function<Status(const QString& fileName)> libraryLapFileWriter;
    std::function<Status(const QString& fileName)> lapTextFileWriter;

    // The printer the library's print jobs draw on: the program's current
    // printer when null; tests give a recording one.
    PrintDevice* printer = nullptr;

    // Releases the receivers that the objects made by the initialiser
    // listen on, those objects first.
    void releaseFunctionObjects();

    // The lap analysis library loaded by name from lapLibraryFolder, and a
    // new data set of it; null when it is not installed there. The library
    // stays loaded for the rest of the run.
    std::shared_ptr<Vantrel2::_clsVantrel2> createLapRoot() const;
    // Set while a lap or SPORTident results import runs: a second one that
    // comes meanwhile (a dialog or the library's progress window lets
    // events run) is skipped rather than run inside the first.
    bool lapImportRunning = false;
    // The beat of the SPORTident auto-load window's watch; tests drive one
    // by hand. Null makes a real 10-second timer.
    std::function<std::unique_ptr<SportIdentWatchTimer>()> sportIdentWatchTimer;
};
