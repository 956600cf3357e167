#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class ConsoleConnection;
class ConsoleFunction;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// Carries out the console's command codes (1000 to 1062), whichever menu,
// shortcut button, link, search box or list view issued them: nearly every
// code opens one member of the function library, a few act on the console's
// own objects. One dispatcher serves the whole main window.
class clsExecuteControl {
public:
    // Makes the custom shortcut editor, owned by the main window.
    using EditorFactory = std::function<QWidget*(QWidget* mainForm)>;

    // The objects the commands reach; all borrowed.
    struct Objects {
        ConsoleFunction* function = nullptr;
        ConsoleConnection* connection = nullptr;
        clsVezuvuErrorSystem* error = nullptr;
        clsVezuvuEventSystem* events = nullptr;
        QWidget* mainForm = nullptr;
    };

    // The editor is made now and shown again by every code 1060.
    clsExecuteControl(const Objects& objects, const EditorFactory& makeEditor);
    ~clsExecuteControl();
    clsExecuteControl(const clsExecuteControl&) = delete;
    clsExecuteControl& operator=(const clsExecuteControl&) = delete;

    // Only codes 1053 and 1054 read the expression, as text.
    void Execute(int code, const QVariant& expression = QVariant());

    QWidget* customShortCutWindow() const { return m_customShortCut; }

    // The text of the version window of code 1045.
    static QString VersionText();

private:
    void ShowVersion();
    void ShowCustomShortCut();

    Objects m_objects;
    QPointer<QWidget> m_customShortCut;
};
