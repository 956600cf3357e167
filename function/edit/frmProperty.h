#pragma once

#include <function/facade/FunctionWindow.h>

#include <optional>

class QComboBox;
class QLineEdit;

// Edits the event's header (name, date, terrain, web page, file-name
// keyword) and its result confirmation mode. OK sends "大会データ" when a
// text was edited since the window was filled, and "確定方式" when the mode
// differs from the current one, each after its operation-log line. The
// facade shows the one window of the library; it is filled when made and
// does not follow the data while open.
class frmProperty : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmProperty(basStandardFunction& refs, QWidget* parent = nullptr);

    bool changed() const { return m_changed; }

private:
    void load();
    void onTextEdited();
    void onRefreshTypeChosen();
    void accept();
    // The seconds a time combo's text begins with; nothing, after telling
    // the operator, when they do not fit the 16-bit count the mode holds.
    std::optional<int> comboSeconds(const QComboBox* combo, const QString& caption);

    bool m_changed = false;
    bool m_filling = false;
    QLineEdit* m_txtData[5] = {};
    QComboBox* m_cboRefreshType = nullptr;
    QComboBox* m_cboRefreshInterval = nullptr;
    QComboBox* m_cboRefreshYuyo = nullptr;
};
