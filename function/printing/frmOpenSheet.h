#pragma once

#include <function/facade/FunctionWindow.h>

#include <QList>

class PrintDevice;
class QButtonGroup;
class QComboBox;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// 受付用紙印刷: prints the same-day entry desk's reception sheets of the
// classes that have slots (optionally each after a stub page) or the blank
// pinch-runner form, then closes. Reads the data model only.
class frmOpenSheet : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("受付用紙印刷");

    explicit frmOpenSheet(basStandardFunction& refs, QWidget* parent = nullptr);

    // Loads the lists afresh and shows the window; without an installed
    // printer it tells the operator and closes instead.
    void showWindow();
    // The device printed on; the program's current printer unless a test
    // hands its own.
    void setPrintDevice(PrintDevice* device) { m_device = device; }

private:
    void Load();
    void printerChosen(int row);
    void printTypeChosen(int row);
    void rangeChosen();
    void printStep();
    PrintDevice& device() const;

    QComboBox* m_cboPrinter = nullptr;
    QComboBox* m_cboPaperSize = nullptr;
    QComboBox* m_cboPrintType = nullptr;
    QGroupBox* m_fraRange = nullptr;
    QRadioButton* m_optRange[2] = {};
    QListWidget* m_lstRange = nullptr;
    QCheckBox* m_chkGsys = nullptr;
    QPushButton* m_command1 = nullptr;
    PrintDevice* m_device = nullptr;
};
