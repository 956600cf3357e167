#pragma once

#include "ScoreMonitorObjects.h"

#include <QDialog>

class PrinterSetting;
class QPushButton;
class QShowEvent;

// "印刷": prints the score list of every class on the printer chosen here,
// or shows it in the preview first. The window stays open afterwards.
class frmPrintScoreResult : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintScoreResult(ScoreMonitorObjects objects, QWidget* parent = nullptr);
    ~frmPrintScoreResult() override;

    // Lays the book out, then previews it (returning once the preview has
    // closed) or prints it.
    void PrintScoreResult(bool Preview);

    PrinterSetting* cboPrinter() const { return m_cboPrinter; }
    QPushButton* cmdPreview() const { return m_cmdPreview; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool printerReady() const;
    void updateButtons();
    void raiseError(const QString& text);

    ScoreMonitorObjects m_objects;
    PrinterSetting* m_cboPrinter = nullptr;
    QPushButton* m_cmdPreview = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    bool m_noPrinterReported = false;
};
