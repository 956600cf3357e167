#pragma once

#include "PageOutputWindow.h"

class HtmlPageFiles;
class QCheckBox;
class QComboBox;
class QLineEdit;
class clsMainData;

// スタートリストＨＴＭＬ出力: writes the start list as static HTML pages, a
// page a class or a start lane, with a vacant mark where a regular start
// interval has a gap, and an index when asked.
class frmStartListHtml : public PageOutputWindow {
    Q_OBJECT
public:
    struct Options {
        QString folder;
        QString pattern;
        bool preformatted = false;
        bool index = true;
        // Pages by class; otherwise by start lane.
        bool byClass = true;
    };

    explicit frmStartListHtml(basStandardFunction& refs, QWidget* parent = nullptr);

    void showWindow();
    static void WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files);

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QCheckBox* chkUseHeap = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check1 = nullptr;
};
