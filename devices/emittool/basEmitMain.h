#pragma once

#include "EmitCommandLine.h"

#include <server/clientstart/ProgramInstance.h>
#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class basCommonFunction;
class frmEmitMain;

// The Emit 250 tool's start: one copy per machine, the client start-up as
// "Emit250", the function library's facade, the window, then the
// connection with the command line's connection value.
class basEmitMain : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
    };

    explicit basEmitMain(Options options = {}, QObject* parent = nullptr);
    ~basEmitMain() override;

    // Runs the start with the arguments after the program's name. False when
    // the program is to end at once: a second copy ends without a word.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    basCommonFunction* function() const { return m_function.get(); }
    frmEmitMain* mainForm() const { return m_mainForm.get(); }

signals:
    // The window has closed: the program ends.
    void finished();

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<basCommonFunction> m_function;
    // Last, so that it goes first: it listens to the objects above, and the
    // reader window the facade opened goes with it.
    std::unique_ptr<frmEmitMain> m_mainForm;
};
