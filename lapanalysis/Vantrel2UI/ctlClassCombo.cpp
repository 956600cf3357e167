#include "ctlClassCombo.h"

#include "LapClasses.h"

#include <QSignalBlocker>

namespace Vantrel2UI {

ctlClassCombo::ctlClassCombo(QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("ctlClassCombo"));
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, &ctlClassCombo::SelectionChanged);
}

ctlClassCombo::~ctlClassCombo() = default;

void ctlClassCombo::SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet)
{
    m_lapDataSet = std::move(lapDataSet);
    {
        // One report for the new list, not one for the emptying and another
        // for the first entry.
        const QSignalBlocker hold(this);
        clear();
        addItems(LapClasses::ClassNames(m_lapDataSet));
        if (count() > 0)
            setCurrentIndex(0);
    }
    emit SelectionChanged();
}

int ctlClassCombo::SelectedIndex() const
{
    return currentIndex();
}

void ctlClassCombo::SetSelectedIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index == currentIndex()) {
        // The host writes the index back after a regrouping and relies on
        // hearing of it, even when the position stayed.
        emit SelectionChanged();
        return;
    }
    setCurrentIndex(index);
}

int ctlClassCombo::ItemCount() const
{
    return count();
}

std::shared_ptr<Vantrel2::_clsClassData> ctlClassCombo::CurrentClass() const
{
    return LapClasses::ClassAt(m_lapDataSet, currentIndex());
}

} // namespace Vantrel2UI
