#pragma once

#include "BackupWriter.h"

#include <server/clientstart/ProgramInstance.h>
#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class frmBackupAgent;

// The backup agent's start: one copy per machine (a second one ends without
// a word), the client start-up, the window, then the connection.
class basBackupMain : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // Where "BackupData" goes: the program's own folder.
        QString programFolder;
        // The time that names the backup folders: the program clock.
        BackupWriter::Clock clock;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // How a start that failed is told: a critical message box.
        std::function<void(const QString& text)> refuse;
    };

    explicit basBackupMain(Options options = {}, QObject* parent = nullptr);
    ~basBackupMain() override;

    // Runs the start with the arguments after the program's name. False when
    // the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    frmBackupAgent* mainForm() const { return m_mainForm.get(); }

signals:
    void finished();

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<frmBackupAgent> m_mainForm;
};
