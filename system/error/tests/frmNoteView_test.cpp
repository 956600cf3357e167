/*
 * Checks the text of the notes window with and without notes, its placement over the owner, and
 * that its button closes and deletes it and makes the owner active again.
 */
#include <system/error/frmNoteView.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(frmNoteView, ShowsTheNotesOrSaysThereAreNone)
{
    struct Row {
        const char* name;
        QStringList notes;
        QString expected;
    };
    // With no notes the window shows a plain sentence, without the bullet and line end that each
    // note gets.
    const Row rows[] = {
        {"none", {}, QStringLiteral("システム注意情報はありません")},
        {"two", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("・ a\n・ b\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmNoteView window(row.notes, nullptr);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("システム注意情報"));
        EXPECT_EQ(window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(), row.expected);
        EXPECT_TRUE(window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->isReadOnly());
    }
}

TEST(frmNoteView, OpensOverItsOwnerAndClosesWithItsButton)
{
    QWidget mainForm;
    mainForm.setGeometry(100, 100, 800, 600);
    mainForm.show();
    QPointer<frmNoteView> window = new frmNoteView({QStringLiteral("n")}, &mainForm);
    // Centres are whole pixels, so a small rounding difference is allowed: 1 across and 1 down
    // adds up to 2 and passes. The position is set before the window is shown.
    EXPECT_LE((window->geometry().center() - mainForm.frameGeometry().center()).manhattanLength(), 2);
    window->show();
    auto* close = window->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(close->isDefault());
    close->click();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainForm));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
