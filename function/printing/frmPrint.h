#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>

class PrintDevice;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct PrintSources;

// The print dialog of the result flash, the prize list, the not-returned
// list, the lap list and the lap analysis: printer, paper and the job's own
// choices, the page count they give, then the print. Everything chosen is
// stored in the job's PRINT items when 印刷 is pressed, and the job reads
// its settings back from there.
class frmPrint : public FunctionWindow {
    Q_OBJECT
public:
    enum Mode {
        ResultFlashMode = 0,
        LapListMode = 1,
        PrizeListMode = 2,
        NoReturnListMode = 3,
        LapAnalysisMode = 4,
    };

    explicit frmPrint(basStandardFunction& refs, QWidget* parent = nullptr);

    // Prepares the dialog for a job from its items and shows it; a mode
    // outside 0 to 4 does nothing.
    void setPrintMode(int mode);
    int PrintMode() const { return m_mode; }
    bool IsLoading() const { return m_isLoading; }

signals:
    // 設定 was pressed: the owner opens the print options.
    void OptionRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrinterChosen();
    void CountPages();
    void Output();
    void CloseWithoutPrinter();
    // The selected paper's code; the printer's current paper when no entry
    // is selected.
    qint32 SelectedPaper() const;
    // The selected orientation's code, -1 when none is.
    qint32 SelectedOrientation() const;
    // The zoom in per cent: the selected entry's, or the number typed.
    double ZoomPercent() const;
    void SelectZoom(double ratio);
    void ZoomTyped(const QString& text);
    QString EachClassText() const;
    QString ItemPrefix() const;
    QString Item(const QString& name) const;
    void WriteItem(const QString& name, const QString& text);
    PrintSources Sources() const;
    PrintDevice& Device() const;
    void Busy(bool busy);

    int m_mode = -1;
    bool m_isLoading = false;

    QComboBox* cboPrinter = nullptr;
    QComboBox* cboPaperSize = nullptr;
    QComboBox* cboOrientation = nullptr;
    QFrame* picOption[2] = {};
    QComboBox* cboZoomRatio = nullptr;
    QLineEdit* txtMarginTop = nullptr;
    QLineEdit* txtMarginLeft = nullptr;
    QLineEdit* txtStartPage = nullptr;
    QLineEdit* txtEndPage = nullptr;
    QCheckBox* chkEachClass = nullptr;
    QPushButton* cmdOption = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdOutput = nullptr;
    QPushButton* cmdCancel = nullptr;
};
