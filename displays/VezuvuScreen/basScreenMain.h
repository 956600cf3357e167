#pragma once

#include "frmScreen.h"

#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsVezuvuSubLineSystem;

// The live display screen's start: the contents folder, the client start-up
// as "Screen", the sub-line server the controllers connect to, then the
// window, which connects with the command line's connection value.
class basScreenMain : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // Contents folder, timers, clock and page kinds of the window.
        ScreenEnvironment screen;
        // How the start-up failure is told: a message box.
        std::function<void(const QString&)> showMessage;
    };

    explicit basScreenMain(Options options = {}, QObject* parent = nullptr);
    ~basScreenMain() override;

    // Runs the start with the arguments after the program's name. False when
    // the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    clsVezuvuSubLineSystem* subLine() const { return m_subLine.get(); }
    frmScreen* mainForm() const { return m_mainForm.get(); }

signals:
    // The window has closed: the program ends.
    void finished();

private:
    bool StartSubLineServer();

    Options m_options;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<clsVezuvuSubLineSystem> m_subLine;
    // Last, so that it goes first: it listens to the objects above.
    std::unique_ptr<frmScreen> m_mainForm;
};
