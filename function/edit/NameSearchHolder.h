#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class clsNameDatabase;
class frmNameSearch;

// The variable through which a window that takes names hears its name
// search dialog. Each open makes a new dialog and puts it in the place of
// the earlier one, so only the newest dialog's choice reaches the window;
// an earlier dialog may stay open, but its OK reports nothing.
class NameSearchHolder : public QObject {
    Q_OBJECT
public:
    // The owner is the window that takes the names; borrowed.
    NameSearchHolder(std::shared_ptr<const clsNameDatabase> names, QWidget* owner);

    // A new dialog, shown modeless over the owner with the club list.
    frmNameSearch* open(const QString& furigana = QString());
    frmNameSearch* current() const { return m_dialog; }

signals:
    void Selected(const QString& namae, const QString& shozoku);

private:
    std::shared_ptr<const clsNameDatabase> m_names;
    QWidget* m_owner = nullptr;
    QPointer<frmNameSearch> m_dialog;
};
