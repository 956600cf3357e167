#pragma once

#include "RelayResultWindow.h"

class PrinterSetting;
class QPushButton;
class QShowEvent;

// "印刷": prints the ticked relay classes' team results on the printer,
// paper and orientation chosen in the window, or shows them in the preview
// first. The window closes after either.
class frmRelayPrint : public RelayResultWindow {
    Q_OBJECT
public:
    explicit frmRelayPrint(RelayResultContext context, QWidget* parent = nullptr);
    ~frmRelayPrint() override;

    // Lays the book out and previews it (returning once the preview has
    // closed) or prints it.
    void PrintDoc(bool IsPreview);

    PrinterSetting* prtSetting() const { return m_prtSetting; }
    QPushButton* cmdPreview() const { return m_cmdPreview; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool printerReady() const;
    void updateButtons();
    void cmdPreview_Click();
    void cmdPrint_Click();

    PrinterSetting* m_prtSetting = nullptr;
    QPushButton* m_cmdPreview = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    bool m_noPrinterReported = false;
};
