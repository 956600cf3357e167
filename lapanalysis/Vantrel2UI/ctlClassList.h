#pragma once

#include <QListWidget>

#include <memory>

namespace Vantrel2 {
class _clsVantrel2;
class _clsAnalyzer;
class _clsResultsHolder;
} // namespace Vantrel2

namespace Vantrel2UI {

// The class check list: one entry per class of a lap data set, which the
// operator ticks; for a ticked entry the host takes the class's analysis or
// result list ready to print.
class ctlClassList : public QListWidget {
    Q_OBJECT
public:
    explicit ctlClassList(QWidget* parent = nullptr);
    ~ctlClassList() override;

    std::shared_ptr<Vantrel2::_clsVantrel2> LapDataSet() const { return m_lapDataSet; }
    // Fills the list again, nothing ticked.
    void SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet);

    int ItemCount() const;
    // Zero-based; false outside the list.
    bool Selected(int index) const;
    void SetSelected(int index, bool ticked);

    // The class of the entry analysed (Execute already run); null outside
    // the list. An analysis the library refuses throws its std::exception.
    std::shared_ptr<Vantrel2::_clsAnalyzer> ClassAnalyzer(int index) const;
    // The ranked result list of the class of the entry; null outside the list.
    std::shared_ptr<Vantrel2::_clsResultsHolder> ClassResults(int index) const;

private:
    std::shared_ptr<Vantrel2::_clsVantrel2> m_lapDataSet;
};

} // namespace Vantrel2UI
