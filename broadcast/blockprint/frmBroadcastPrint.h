#pragma once

#include <common/Result.h>

#include <QDialog>
#include <QString>

class PrintDevice;
class QComboBox;
class QPushButton;
class QShowEvent;
class clsVezuvuErrorSystem;

// 印刷: prints a block of fixed-width text lines (the first one a title) on
// a printer and paper the operator picks. Each print request makes its own
// dialog, which shows itself when handed the block and deletes itself once
// it has printed or is closed; a failed print leaves it open.
class frmBroadcastPrint : public QDialog {
    Q_OBJECT
public:
    // What the operator is told when a print fails (no printer at all is
    // told with PrinterChoice::NoPrinter, as every print window tells it).
    static inline const QString PrintFailedText = QStringLiteral("印刷時にエラーが発生しました");

    // The page: margins in millimetres, a virtual area of 180 x 267 units
    // mapped onto the paper, and lines in slots of 7 units.
    static constexpr float MarginX = 15;
    static constexpr float MarginY = 15;
    static constexpr float PageWidth = 180;
    static constexpr float PageHeight = 267;
    static constexpr float LineHeight = 7;
    static constexpr float TitleFontSize = 20;
    static constexpr float DefaultFontSize = 14;

    explicit frmBroadcastPrint(QWidget* parent = nullptr);
    ~frmBroadcastPrint() override;

    // The host program's main window, which owns every dialog, and its error
    // object; set once at start-up, before the first dialog.
    static void setProgramObjects(QWidget* mainForm, clsVezuvuErrorSystem* errors);

    // Lines separated by CR LF, line 0 the title. Sets the body size back to
    // 14 points, lists the printers and shows the dialog without blocking.
    void PrintExpression(const QString& block);
    QString PrintExpression() const { return m_printExpression; }
    // The body size in points; set after PrintExpression to print at another.
    void PrintFontSize(float points) { m_printFontSize = points; }
    float PrintFontSize() const { return m_printFontSize; }

    // The device printed on; the program's current printer unless a test
    // hands its own.
    void setPrintDevice(PrintDevice* device) { m_device = device; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cboPrinter_Click(int row);
    void cmdOutput_Click();
    Status printBlock(int paperCode);
    void reportNoPrinter();
    void raiseError(const QString& text);
    PrintDevice& device() const;
    QWidget* mainForm() const;

    QComboBox* m_cboPrinter = nullptr;
    QComboBox* m_cboPaperSize = nullptr;
    QComboBox* m_cboOrientation = nullptr;
    QPushButton* m_cmdOutput = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    PrintDevice* m_device = nullptr;
    QString m_printExpression;
    float m_printFontSize = DefaultFontSize;
    bool m_noPrinterReported = false;
};
