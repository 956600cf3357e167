#pragma once

#include "LabelPaper.h"

#include <function/facade/FunctionWindow.h>

#include <QList>
#include <QStringList>

#include <array>

class PrintDevice;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// ラベル印刷: prints one label per runner or same-day slot on A4 sheets of
// labels, on a paper typed into the boxes or taken from the presets of
// Label.dat, straight to the printer; then closes.
class frmLabelPrint : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("ラベル印刷");

    explicit frmLabelPrint(basStandardFunction& refs, QWidget* parent = nullptr);

    // Loads the window afresh unless it is open, and shows it; without an
    // installed printer it tells the operator and closes instead.
    void showWindow();
    // The device printed on; the program's current printer unless a test
    // hands its own.
    void setPrintDevice(PrintDevice* device) { m_device = device; }

    // The paper the boxes hold, read as numbers.
    LabelPaper boxPaper() const;

private:
    void Load();
    void fillBoxes(const LabelPaper& paper);
    void typeChosen(int row);
    void paperChosen(int row);
    void boxEdited();
    void rangeChosen();
    void previewSearch();
    void registerStep();
    void deleteStep();
    void printStep();
    PrintDevice& device() const;
    // The presets in list order, and their rows.
    QList<LabelPreset> listedPresets() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QComboBox* m_cboType = nullptr;
    QComboBox* m_cboPaper = nullptr;
    QPushButton* m_command3 = nullptr;
    QPushButton* m_command4 = nullptr;
    std::array<QLineEdit*, LabelPaper::ValueCount> m_txtPaper{};
    QCheckBox* m_chkPaper = nullptr;
    std::array<QRadioButton*, 4> m_optRange{};
    QListWidget* m_lstRange = nullptr;
    QLineEdit* m_txtRange = nullptr;
    QLabel* m_lblRange = nullptr;
    QComboBox* m_cboPrinter = nullptr;
    QCheckBox* m_chkUseHeap = nullptr;

    // The presets by number (from 1); a deleted one keeps its number until
    // the window loads again.
    QList<LabelPreset> m_presets;
    // Lines of Label.dat past the listed presets, written back unchanged.
    QStringList m_beyond;
    // Where the presets were read from.
    QString m_readPath;
    bool m_loading = false;
    PrintDevice* m_device = nullptr;
};
