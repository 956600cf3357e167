#pragma once

#include <server/clientstart/ProgramInstance.h>
#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class basCommonFunction;
class clsEcardDataListener;
class clsEcardIDSelector;
class clsEcardRegister;
class clsEntryCodeList;
class frmClassicReader;

// The reading station's start: one copy per machine (a second one ends
// without a word), the window, the client start-up, the function library,
// the station's objects, then the connection.
class basEcardReader : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // How a failed start is told: a critical message box.
        std::function<void(const QString& text)> refuse;
    };

    explicit basEcardReader(Options options = {}, QObject* parent = nullptr);
    ~basEcardReader() override;

    // Runs the start with the arguments after the program's name (the
    // connection value). False when the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    frmClassicReader* mainForm() const { return m_mainForm.get(); }
    basCommonFunction* function() const { return m_function.get(); }
    clsEcardDataListener* listener() const { return m_listener.get(); }

signals:
    // The window has closed: the program ends.
    void finished();

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<basCommonFunction> m_function;
    std::unique_ptr<clsEcardDataListener> m_listener;
    std::unique_ptr<clsEcardIDSelector> m_selector;
    std::unique_ptr<clsEcardRegister> m_registrar;
    std::unique_ptr<clsEntryCodeList> m_entryCodes;
    // Last, so that it goes first: it listens to everything above.
    std::unique_ptr<frmClassicReader> m_mainForm;
};
