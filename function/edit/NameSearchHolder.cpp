/*
 * Opens a new name search dialog on each open() and passes on only the newest one's choice through
 * Selected.
 */
#include "NameSearchHolder.h"

#include "frmNameSearch.h"

NameSearchHolder::NameSearchHolder(std::shared_ptr<const clsNameDatabase> names, QWidget* owner)
    : QObject(owner), m_names(std::move(names)), m_owner(owner)
{
}

frmNameSearch* NameSearchHolder::open(const QString& furigana)
{
    // The earlier dialog is cut off but not closed. A destroyed one reads as null through the
    // QPointer and is skipped.
    if (m_dialog)
        disconnect(m_dialog, &frmNameSearch::Selected, this, &NameSearchHolder::Selected);
    m_dialog = new frmNameSearch(m_names);
    connect(m_dialog, &frmNameSearch::Selected, this, &NameSearchHolder::Selected);
    m_dialog->ShowDialog(furigana, m_owner, true);
    return m_dialog;
}
