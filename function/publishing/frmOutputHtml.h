#pragma once

#include "PageOutputWindow.h"

class HtmlPageFiles;
class QCheckBox;
class QComboBox;
class QLineEdit;
class clsMainData;

// 成績ＨＴＭＬ出力: writes the results of every class as static HTML pages
// into a folder, a table or preformatted text a class, with an index when
// asked. The pages are a snapshot of the moment of writing.
class frmOutputHtml : public PageOutputWindow {
    Q_OBJECT
public:
    struct Options {
        QString folder;
        QString pattern;
        bool preformatted = false;
        bool index = true;
    };

    explicit frmOutputHtml(basStandardFunction& refs, QWidget* parent = nullptr);

    // Resets the controls and shows the window owned by the main form.
    void showWindow();
    // Writes every page into the files; failures are counted there.
    static void WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files);

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QLineEdit* Text1 = nullptr;
    QComboBox* Text2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check1 = nullptr;
};
