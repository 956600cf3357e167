#pragma once

#include <server/clientstart/ProgramInstance.h>

#include <QString>

#include <functional>
#include <memory>

class frmLaunch;

// The launcher program: one copy per user, showing the start menu.
class basLaunch {
public:
    struct Options {
        // Where the programs to start lie.
        QString programFolder;
        // Where the one-copy lock lies; empty: the user's runtime folder.
        QString lockFolder;
        // Tells the operator why the program ends; empty: a message box.
        std::function<void(const QString& text)> refuse;
        // Ends the program's event loop; empty: QCoreApplication::quit.
        std::function<void()> quit;
    };

    explicit basLaunch(Options options);
    ~basLaunch();

    // Shows the start menu; false, after telling the operator, when another
    // copy runs already.
    bool Main();
    frmLaunch* window() const { return m_window.get(); }

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<frmLaunch> m_window;
};
