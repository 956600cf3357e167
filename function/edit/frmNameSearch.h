#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class clsNameDatabase;

// Picks a person's name and club from the name database by the reading
// typed. The opening window makes a new one each time and keeps only the
// newest, so only that one reports to it; the dialog changes no data.
class frmNameSearch : public QDialog {
    Q_OBJECT
public:
    // The database is shared with the library; the dialog searches whatever
    // it holds at each keystroke.
    explicit frmNameSearch(std::shared_ptr<const clsNameDatabase> names, QWidget* parent = nullptr);

    // Lays the dialog out, shows it modeless owned by the owner, and
    // searches the reading at once when one is given.
    void ShowDialog(const QString& furigana, QWidget* owner, bool showShozoku);

signals:
    // Raised once, by OK: the selected name and club, each empty when no
    // line of its list is selected.
    void Selected(const QString& namae, const QString& shozoku);

private:
    // Places the controls top to bottom, each text as tall as the font in
    // use needs and the lists as wide as their longest entry.
    void arrange();
    void search();
    void confirm();

    std::shared_ptr<const clsNameDatabase> m_names;
    QLineEdit* m_text1 = nullptr;
    QListWidget* m_list1 = nullptr;
    QListWidget* m_list2 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    bool m_showShozoku = true;
    QPushButton* m_cmdOK = nullptr;
};
