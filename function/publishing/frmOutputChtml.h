#pragma once

#include "PageOutputWindow.h"

class HtmlPageFiles;
class QCheckBox;
class QComboBox;
class QLineEdit;
class clsMainData;

// 携帯用成績ＨＴＭＬ出力: writes the results as small pages for mobile
// phones: paged class lists, a short and a long form of every class, and the
// runners not yet returned. The folder and the header text are kept in the
// settings (CHTML).
class frmOutputChtml : public PageOutputWindow {
    Q_OBJECT
public:
    struct Options {
        QString folder;
        // Empty when the header is switched off.
        QString header;
    };

    explicit frmOutputChtml(basStandardFunction& refs, QWidget* parent = nullptr);

    void showWindow();
    void WriteResultPages();
    void CloseForm() { close(); }
    static void WritePages(const clsMainData& mainData, const Options& options, HtmlPageFiles& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void setSetting(const QString& item, const QString& value);

    QLineEdit* Text1 = nullptr;
    QCheckBox* chkIndex = nullptr;
    QComboBox* cboIndex = nullptr;
};

// The header text line of the compact pages' index combo box.
inline const QString ChtmlIndexItem = QStringLiteral("[<a href=\"../\">目次へ</a>]<hr>");
