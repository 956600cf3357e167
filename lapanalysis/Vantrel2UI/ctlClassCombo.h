#pragma once

#include <QComboBox>

#include <memory>

namespace Vantrel2 {
class _clsVantrel2;
class _clsClassData;
} // namespace Vantrel2

namespace Vantrel2UI {

// The class selector over a lap data set: offers the set's classes by name
// and reports the chosen one. Setting a data set fills the list again and
// selects its first class.
class ctlClassCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ctlClassCombo(QWidget* parent = nullptr);
    ~ctlClassCombo() override;

    std::shared_ptr<Vantrel2::_clsVantrel2> LapDataSet() const { return m_lapDataSet; }
    void SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet);

    // Zero-based; -1 while nothing is selected. A let outside the list
    // changes nothing.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    int ItemCount() const;
    // The selected class of the data set; null while nothing is selected.
    std::shared_ptr<Vantrel2::_clsClassData> CurrentClass() const;

signals:
    // The selected class changed: by the user, by SetSelectedIndex or by a
    // new data set.
    void SelectionChanged();

private:
    std::shared_ptr<Vantrel2::_clsVantrel2> m_lapDataSet;
};

} // namespace Vantrel2UI
