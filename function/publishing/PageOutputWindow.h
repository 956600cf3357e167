#pragma once

#include <common/ui/DiskTree.h>
#include <function/facade/FunctionWindow.h>

#include <functional>

class HtmlPageFiles;
class QLineEdit;
class QPushButton;
class clsMainData;

// What the windows that write static pages into a folder share: the folder
// pick, the checks of the target before a run, the run itself under the wait
// cursor and the report of a run that met a failure. Each window keeps its
// own boxes, its options and which checks it makes.
class PageOutputWindow : public FunctionWindow {
    Q_OBJECT
protected:
    PageOutputWindow(basStandardFunction& refs, const QString& caption, QWidget* parent);

    // Sets a widget where the form has it, in twips, under the name the tests
    // find it by.
    static void place(QWidget* widget, const char* name, int left, int top, int width, int height);
    // The grey panel behind the boxes of the result windows.
    void addPanel(int width, int height);
    // The green write button and the grey cancel button of the result
    // windows, in the large font.
    static void paintButtons(QPushButton* write, QPushButton* cancel);
    // Shows every caption and label of the window whole in the font in use;
    // called once the window has its controls and its size.
    void fitTexts();

    // Asks for a folder and puts it into the box; a cancel keeps the last
    // choice. Returns the folder the box got, empty when none.
    QString pickFolder(QLineEdit* folderBox);
    // A critical message under the window's caption.
    void message(const QString& text);
    // The checks before a run: a folder given, then (for windows with a file
    // name pattern) a "*" in the pattern, then the folder there. The first
    // that fails is shown; false then.
    bool checkTarget(const QString& folder);
    bool checkTarget(const QString& folder, const QString& pattern);
    // Runs a page writer over the folder under the wait cursor and reports
    // failures once at the end, naming the last file that failed and why;
    // nothing without event data.
    void runPageWriter(const QString& folder, const std::function<void(const clsMainData&, HtmlPageFiles&)>& write);
    // Closes once the handler's step is given back.
    void closeLater();

private:
    bool checkTarget(const QString& folder, const QString* pattern);

    QString m_caption;
    DiskTree m_diskTree;
};
