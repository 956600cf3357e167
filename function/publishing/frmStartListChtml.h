#pragma once

#include "PageOutputWindow.h"

class HtmlPageFiles;
class QCheckBox;
class QComboBox;
class QLineEdit;
class clsMainData;

// 携帯用スタートリストＨＴＭＬ出力: writes the start list as small pages for
// mobile phones, a set of pages a class or a start lane, with a vacant line
// where a regular start interval has a gap. The window lives as long as the
// facade and remembers the folder and the header text in memory only.
class frmStartListChtml : public PageOutputWindow {
    Q_OBJECT
public:
    struct Options {
        QString folder;
        QString header;
        bool byClass = true;
    };

    explicit frmStartListChtml(basStandardFunction& refs, QWidget* parent = nullptr);

    void showWindow();
    void WriteStartListPages();
    // Hides the window; it stays for the next opening.
    void CloseForm() { close(); }
    static void WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files);

protected:
    void NetworkDisconnected() override;

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QLineEdit* Text1 = nullptr;
    QCheckBox* chkIndex = nullptr;
    QCheckBox* chkUseHeap = nullptr;
    QComboBox* cboIndex = nullptr;
    // Kept while the facade lives, never stored in the settings.
    QString SavedFolder;
    QString SavedIndexText;
    bool SavedIndexOn = false;
    // The controls are set from the saved values while loading; their
    // change handlers must not save them back half-set.
    bool m_loading = false;
};
