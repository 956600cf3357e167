#pragma once

#include <QPushButton>

#include <memory>

namespace Vantrel2 {
class _clsVantrel2;
class _clsClassData;
} // namespace Vantrel2

namespace Vantrel2UI {

// The print button: prints the result list of the target class of a lap
// data set into a lap print book on the program's current printer and shows
// it in the print preview, from which the operator prints it.
class ctlPrintButton : public QPushButton {
    Q_OBJECT
public:
    explicit ctlPrintButton(QWidget* parent = nullptr);
    ~ctlPrintButton() override;

    std::shared_ptr<Vantrel2::_clsVantrel2> LapDataSet() const { return m_lapDataSet; }
    void SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet);
    // The class must be one the data set holds when the button is pressed.
    std::shared_ptr<Vantrel2::_clsClassData> TargetClass() const { return m_targetClass; }
    void SetTargetClass(std::shared_ptr<Vantrel2::_clsClassData> targetClass);
    // Kept for the host; the button prints the result list whatever it holds.
    int PrintMode() const { return m_printMode; }
    void SetPrintMode(int mode) { m_printMode = mode; }

    // What a press does: lays the list out and runs the modal preview.
    // Nothing happens without a data set or a target class; a printer that
    // refuses the book is reported through the lap library's windows.
    void PrintTarget();

private:
    std::shared_ptr<Vantrel2::_clsVantrel2> m_lapDataSet;
    std::shared_ptr<Vantrel2::_clsClassData> m_targetClass;
    int m_printMode = 0;
};

} // namespace Vantrel2UI
