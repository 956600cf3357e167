#pragma once

#include <function/facade/FunctionWindow.h>

#include <QString>

class PrinterSetting;
class QPushButton;

// 印刷: the operator picks printer and paper, then one runner's personal
// lap sheet or penalty report is printed on them. The facade keeps one
// window for every request; a request while it is open replaces the
// runner and what is printed.
class frmSelectPrinter : public FunctionWindow {
    Q_OBJECT
public:
    enum Mode { PersonalLapMode = 0, PenaReportMode = 1 };

    explicit frmSelectPrinter(basStandardFunction& refs, QWidget* parent = nullptr);

    void PrintPersonalLap(qint32 ID);
    void PrintPenaReport(qint32 ID);

    int mode() const { return m_mode; }
    QString runnerID() const { return m_id; }

private:
    void request(qint32 id, Mode mode);
    void Command1_Click();

    PrinterSetting* prtSetteing = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    // The runner as decimal text and what to print for him.
    QString m_id;
    int m_mode = PersonalLapMode;
};
