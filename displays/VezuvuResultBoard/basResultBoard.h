#pragma once

#include "ResultBoardObjects.h"

#include <server/clientstart/ProgramInstance.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class basCommonClient;
class basCommonRelay;
class clsIntermediateData;
class clsRelayIntermediData;
class frmResultBoard;

// The result board's start: one copy per machine (a second one ends without
// a word), the client and relay start-ups, the program's one intermediate
// data object with the relay standings over it, the window, then the
// connection with the whole command line.
class basResultBoard : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means the
    // real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // How a failed start is told: a critical message box.
        std::function<void(const QString& text)> refuse;
        // The printer, the hand-over of a laid-out sheet and the beep of the
        // window (see ResultBoardObjects).
        PrintDevice* printDevice = nullptr;
        std::function<Status(CclsPrintBook& book, bool preview)> deliver;
        std::function<void()> beep;
    };

    basResultBoard();
    explicit basResultBoard(Options options, QObject* parent = nullptr);
    ~basResultBoard() override;

    // Runs the start with the arguments after the program's name (the
    // connection value). False when the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    basCommonRelay* relay() const { return m_relay.get(); }
    clsIntermediateData* intermediateData() const { return m_intermediate.get(); }
    clsRelayIntermediData* relayIntermediate() const { return m_relayIntermediate.get(); }
    frmResultBoard* mainForm() const { return m_mainForm.get(); }

signals:
    // The window has closed: the program ends.
    void finished();

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<basCommonRelay> m_relay;
    std::unique_ptr<clsIntermediateData> m_intermediate;
    std::unique_ptr<clsRelayIntermediData> m_relayIntermediate;
    // Last, so that it goes first: it listens to everything above.
    std::unique_ptr<frmResultBoard> m_mainForm;
};
