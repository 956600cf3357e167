#pragma once

#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class basCommonFunction;
class clsEventLog;
class clsIntermediateData;
class frmBroadcast;

// The start of the commentary program: the client system, the function
// library, the event log and the intermediate times, the main window, then
// the connection with the command line.
class basBroadcastMain : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The end of the main line; empty means the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // Shows a start-up failure; empty shows a message box.
        std::function<void(const QString& message)> refuse;
    };

    explicit basBroadcastMain(Options options = {}, QObject* parent = nullptr);
    ~basBroadcastMain() override;

    // False when the program cannot start.
    bool Main(const QStringList& arguments);

    frmBroadcast* MainForm() const { return m_mainForm.get(); }
    basCommonClient* Client() const { return m_client.get(); }
    clsEventLog* EventLog() const { return m_eventLog.get(); }
    clsIntermediateData* IntermediateData() const { return m_intermediate.get(); }

signals:
    void finished();

private:
    Options m_options;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<frmBroadcast> m_mainForm;
    std::unique_ptr<basCommonFunction> m_function;
    std::unique_ptr<clsEventLog> m_eventLog;
    std::unique_ptr<clsIntermediateData> m_intermediate;
};
