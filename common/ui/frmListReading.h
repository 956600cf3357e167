#pragma once

#include <common/EventFolder.h>

#include <QDialog>

#include <memory>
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
    ~frmListReading() override;

    // The reading chosen, by its place among the question's; none until
    // one is, and when the window closed without.
    std::optional<qsizetype> chosen() const { return m_chosen; }

    // Asks in a modal window over the parent.
    static EventFolder::ChooseReading Chooser(QWidget* parent);
    // Shows the refusal in a modal window over the parent.
    static void ShowRefusal(const QString& title, const QString& refusal, QWidget* parent);

    // Marks a window (an error or note window) that the operator may
    // read and close while a question is open; every other window of the
    // program waits for the answer.
    static void SetAnswerable(QWidget* window);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build(const QString& text);
    QPushButton* addButton(const QString& caption, const QString& name);

    // While the question shows: what it holds back (ListReadingFront).
    void holdBack();
    void letGo();

    QPlainTextEdit* m_text1 = nullptr;
    std::optional<qsizetype> m_chosen;
    bool m_question = false;
    std::unique_ptr<QObject> m_front;
};
