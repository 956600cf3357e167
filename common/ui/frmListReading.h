#pragma once

#include <common/EventFolder.h>

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;

// Where the judgement of a list's encoding is unsure, the operator, who
// knows how the list was saved, chooses: the window shows the lines the
// readings take apart both ways, where the list as it stands is kept, and
// a button for each reading, the likelier first, and one that reads
// nothing. It shows a list's refusal alike, with one button that closes it.
// Either stays whole on the work area; a long text scrolls.
class frmListReading : public QDialog {
    Q_OBJECT
public:
    frmListReading(const EventFolder::ListQuestion& question, QWidget* parent = nullptr);
    frmListReading(const QString& title, const QString& refusal, QWidget* parent = nullptr);

    // The reading chosen, by its place among the question's; none until
    // one is, and when the window closed without.
    std::optional<qsizetype> chosen() const { return m_chosen; }

    // Asks in a modal window over the parent.
    static EventFolder::ChooseReading Chooser(QWidget* parent);
    // Shows the refusal in a modal window over the parent.
    static void ShowRefusal(const QString& title, const QString& refusal, QWidget* parent);

private:
    void build(const QString& text);
    QPushButton* addButton(const QString& caption, const QString& name);

    QPlainTextEdit* m_text1 = nullptr;
    std::optional<qsizetype> m_chosen;
};
