/*
 * Shows the classes of a data set as a list with tick boxes and hands out the analysis or results
 * for a row. Rows are filled in class order, so a row number goes to LapClasses unchanged; sorting
 * or removing rows would break that link.
 */
#include "ctlClassList.h"

#include "LapClasses.h"

namespace Vantrel2UI {

ctlClassList::ctlClassList(QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("ctlClassList"));
    // A gap around each entry, so the rows and their tick boxes never touch.
    setSpacing(2);
}

ctlClassList::~ctlClassList() = default;

void ctlClassList::SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet)
{
    m_lapDataSet = std::move(lapDataSet);
    clear();
    for (const QString& name : LapClasses::ClassNames(m_lapDataSet)) {
        // Passing the list as parent appends the entry and gives the list ownership, so clear()
        // deletes it.
        auto* entry = new QListWidgetItem(name, this);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
}

int ctlClassList::ItemCount() const
{
    return count();
}

bool ctlClassList::Selected(int index) const
{
    // item() gives null outside the list, which reads as not ticked.
    const QListWidgetItem* entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void ctlClassList::SetSelected(int index, bool ticked)
{
    // An index outside the list is ignored.
    if (QListWidgetItem* entry = item(index))
        entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::shared_ptr<Vantrel2::_clsAnalyzer> ctlClassList::ClassAnalyzer(int index) const
{
    return LapClasses::ClassAnalyzer(m_lapDataSet, index);
}

std::shared_ptr<Vantrel2::_clsResultsHolder> ctlClassList::ClassResults(int index) const
{
    return LapClasses::ClassResults(m_lapDataSet, index);
}

} // namespace Vantrel2UI
