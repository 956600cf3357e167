#pragma once

#include "frmIntermediate.h"

#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class VBRas32;
class clsIntermediateData;

// The intermediate-time uploader's start: the window, the client start-up
// as "Intermediate", the one intermediate data object of the process, then
// the connection with the command line. Any number of copies may run.
class basIntermediate : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // The dial-up service: this computer's.
        std::function<std::unique_ptr<VBRas32>()> dialup;
        IntermediateIntervals intervals;
        // Shows why the program cannot start: a message box.
        std::function<void(const QString& text)> refuse;
        // The window's beep and its Yes/No questions: the system's.
        frmIntermediate::Beep beep;
        frmIntermediate::Question question;
    };

    explicit basIntermediate(Options options = {}, QObject* parent = nullptr);
    ~basIntermediate() override;

    // Runs the start with the arguments after the program's name. False when
    // the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* Client() const { return m_client.get(); }
    frmIntermediate* MainForm() const { return m_mainForm.get(); }
    clsIntermediateData* IntermediateData() const { return m_intermediate.get(); }

signals:
    // The window has closed: the program ends.
    void finished();

private:
    Options m_options;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<clsIntermediateData> m_intermediate;
    // Last, so that it goes first: it listens to the objects above.
    std::unique_ptr<frmIntermediate> m_mainForm;
};
