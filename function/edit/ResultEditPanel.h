#pragma once

#include "ResultEditRecords.h"

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class clsMainData;
class clsRunnerData;

// The runner panel the two result correction windows share: the
// results-centre value and the addition with the preview of the result they
// would give, the runner's times, and the reference and substitute boxes
// with the rule that ties them. The panel decides nothing about sending; it
// tells what the operator changed against what its fill showed.
class ResultEditPanel : public QWidget {
    Q_OBJECT
public:
    explicit ResultEditPanel(QWidget* parent);

    // Shows the runner as the data hold it now.
    void fill(const clsMainData& data, const clsRunnerData& runner);
    // The reference and substitute rule: a substitute's result is always a
    // reference record, and a reference record set by hand excludes a
    // substitute. The boxes take the runner's names when 代走 is ticked.
    void applyPinchRule(const clsRunnerData* runner);
    // The result that the typed value and addition would give.
    void preview(const clsRunnerData* runner);

    // While set the change and click handlers of the windows do nothing.
    bool updating() const { return m_updating; }
    class Updating {
    public:
        explicit Updating(ResultEditPanel& panel) : m_panel(panel), m_was(panel.m_updating) { panel.m_updating = true; }
        ~Updating() { m_panel.m_updating = m_was; }
        Updating(const Updating&) = delete;
        Updating& operator=(const Updating&) = delete;

    private:
        ResultEditPanel& m_panel;
        bool m_was;
    };

    // The value box half-width, as it is sent.
    QString valueText() const;
    // The value when its half-width text differs from what the fill showed.
    std::optional<QString> changedValue() const;
    // The addition when its text differs from what the fill showed.
    std::optional<QString> changedAdditionText() const;
    // The boxes' substitute and reference state, name and club trimmed and
    // cleaned.
    ResultEditPinch pinchState() const;

    QLineEdit* txtResult = nullptr;
    QLineEdit* txtChikoku = nullptr;
    QLineEdit* txtPinchRunner = nullptr;
    QLineEdit* txtShozoku = nullptr;
    // txtData(2) to txtData(6); 0 and 1 are not used.
    QLineEdit* txtData[7] = {};
    QCheckBox* chkReferResult = nullptr;
    QCheckBox* chkPinchRunner = nullptr;
    // Rows 0 to 6 hold the panel's own controls in two columns pairs; a
    // window adds its own beside them.
    QGridLayout* grid = nullptr;

signals:
    // The value or the addition changed outside an update.
    void valuesEdited();
    // The substitute name or club changed outside an update.
    void namesEdited();

private:
    bool m_updating = false;
    QString m_filledValue;
    QString m_filledAddition;
};
