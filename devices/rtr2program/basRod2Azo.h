#pragma once

#include <server/clientstart/ProgramInstance.h>
#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class frmRod2Azo;

// The RTR2 reader program's start: one copy per machine, the client
// start-up as "Rod2Azo", the window, then the connection with the command
// line.
class basRod2Azo : public QObject {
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

    explicit basRod2Azo(Options options = {}, QObject* parent = nullptr);
    ~basRod2Azo() override;

    // Runs the start with the arguments after the program's name. False when
    // the program is to end at once: a second copy ends without a word.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    frmRod2Azo* mainForm() const { return m_mainForm.get(); }

signals:
    // The window has closed: the program ends.
    void finished();

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    // Last, so that it goes first: it listens to the client's objects.
    std::unique_ptr<frmRod2Azo> m_mainForm;
};
