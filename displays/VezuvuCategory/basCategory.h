#pragma once

#include "frmCategory.h"

#include <server/clientstart/ProgramInstance.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class basCommonClient;

// The category viewer's start: one copy per machine (a second one ends
// without a word), the lap analysis library checked, the client start-up as
// "Category" with the main data, then the window, which connects with the
// whole command line.
class basCategory : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // How a refused start is told: a critical message box.
        std::function<void(const QString& text)> refuse;
        // Where the lap analysis library lies: the program's folder.
        QString lapLibraryFolder;
        // The window's save dialog: CbasControl::ShowFileDialog.
        decltype(CategoryHost::chooseFile) chooseFile;
    };

    explicit basCategory(Options options = {}, QObject* parent = nullptr);
    ~basCategory() override;

    // Runs the start with the arguments after the program's name (the
    // connection value). False when the program is to end at once.
    bool Main(const QStringList& arguments);

    // A new lap data set of the library in folder; null when the library is
    // missing or fails, with the reason in *errorText when given.
    static std::shared_ptr<Vantrel2::_clsVantrel2> CreateLapDataSet(const QString& folder,
                                                                   QString* errorText = nullptr);
    // Whether a library reporting this version (without its build) is new
    // enough: its numeric value must be above 2.12.
    static bool IsLapLibraryUsable(const QString& versionText);

    basCommonClient* client() const { return m_client.get(); }
    frmCategory* mainForm() const { return m_mainForm.get(); }

    static QString LapLibraryMissing()
    {
        return QStringLiteral("このプログラムを起動するためにはdidivaVer.2.13以降が必要です");
    }

signals:
    // The main window has closed: the program ends.
    void finished();

private:
    bool CheckLapLibrary();
    void refuse(const QString& text);

    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    // Last, so that it goes first: it listens to the client's objects.
    std::unique_ptr<frmCategory> m_mainForm;
};
