/*
 * Checks what the error window shows, what closing it does to the main form and to the window
 * itself, and which messages it drops once a refused list has been read. Windows are held in
 * QPointer, which turns null when its object is destroyed, so a test can tell a deleted window
 * from a hidden one. No event loop runs between the steps, so the tests that expect a window to go
 * deliver the deferred deletions themselves before they look.
 */
#include <system/error/frmErrorView.h>

#include <common/ListRefusals.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(frmErrorView, ShowsTheErrorsReadOnlyWithACloseButton)
{
    QPointer<frmErrorView> window = new frmErrorView({QStringLiteral("一"), QStringLiteral("二")}, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("エラー"));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // Each message becomes one bulleted line with its own line end, so the last message leaves a
    // newline at the end of the text.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("・ 一\n・ 二\n"));
    auto* close = window->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(close->isDefault());
    // The window has no parent and was never shown or closed, so nothing else would free it.
    delete window.data();
}

TEST(frmErrorView, ClosingGivesTheMainFormTheFocusBackAndDeletesTheWindow)
{
    QWidget mainForm;
    mainForm.show();
    QPointer<frmErrorView> window = new frmErrorView({QStringLiteral("E")}, &mainForm);
    window->show();
    window->activateWindow();
    // Unless the window is active first, the later check that the main form becomes active would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The key goes to the window, not to the button, so Return must close it without a click.
    QTest::keyClick(window, Qt::Key_Return);
    // The pointer is tested first because the window may already be deleted, not just hidden.
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainForm));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(frmErrorView, AMinimisedMainFormStaysMinimised)
{
    QWidget mainForm;
    mainForm.showMinimized();
    QPointer<frmErrorView> window = new frmErrorView({QStringLiteral("E")}, &mainForm);
    window->show();
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // Pending window events are handled first, so a late activation or restore of the main form
    // would show in the check.
    QApplication::processEvents();
    EXPECT_TRUE(mainForm.isMinimized());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// What a window told of a list that has been read since is dropped from it,
// what it told of another list stays; a window with nothing else to tell
// closes. What is told of another list, or of the same list in another
// folder, is not dropped.
TEST(frmErrorView, WhatItToldOfAListReadSinceIsDropped)
{
    // A refusal names its list's path, as the folder's lists' refusals do.
    const auto refusal = [](const QString& path) {
        // The last path section is the file name: "/events/a/Class.dat" and "/events/b/Class.dat"
        // both give "Class.dat", so only the path in the text tells the two refusals apart.
        const QString name = path.section(u'/', -1);
        return QStringLiteral("%1 を読み込めませんでした。\n%1 は UTF-8 で保存されているため、読み込みません。\n%2\n")
            .arg(name, path);
    };
    const QString classRefusal = refusal(QStringLiteral("/events/a/Class.dat"));
    const QString startRefusal = refusal(QStringLiteral("/events/a/Startlist.dat"));
    const QString otherRefusal = refusal(QStringLiteral("/events/b/Class.dat"));
    const QString notice = QStringLiteral("大会フォルダのファイル：\r\n    ");
    ListRefusals::instance().refused(QStringLiteral("/events/a/Class.dat"), classRefusal);
    ListRefusals::instance().refused(QStringLiteral("/events/a/Startlist.dat"), startRefusal);
    ListRefusals::instance().refused(QStringLiteral("/events/b/Class.dat"), otherRefusal);
    QPointer<frmErrorView> both = new frmErrorView({notice + classRefusal, notice + startRefusal}, nullptr);
    QPointer<frmErrorView> classOnly = new frmErrorView({notice + classRefusal}, nullptr);
    QPointer<frmErrorView> otherFolder = new frmErrorView({notice + otherRefusal}, nullptr);
    for (frmErrorView* window : {both.data(), classOnly.data(), otherFolder.data()})
        window->show();

    // The "./" makes this a different spelling of the path refused above, and it must still match
    // that refusal.
    ListRefusals::instance().read(QStringLiteral("/events/a/./Class.dat"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(both.isNull());
    EXPECT_TRUE(both->isVisible());
    const QString left = both->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    EXPECT_FALSE(left.contains(QStringLiteral("Class.dat"))) << left.toStdString();
    // The remaining message keeps its notice in front, and the "\r\n" it was given reads back as a
    // single "\n".
    EXPECT_TRUE(left.startsWith(QStringLiteral("・ 大会フォルダのファイル：\n    Startlist.dat"))) << left.toStdString();
    EXPECT_TRUE(left.contains(startRefusal)) << left.toStdString();
    EXPECT_TRUE(classOnly.isNull()) << "a window with nothing left to tell closes";
    ASSERT_FALSE(otherFolder.isNull());
    EXPECT_TRUE(otherFolder->isVisible());

    // Read once more, the list has nothing left to drop.
    ListRefusals::instance().read(QStringLiteral("/events/a/Class.dat"));
    EXPECT_TRUE(both->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText().contains(startRefusal));
    // This takes the last message from the first window, and the next read does the same for the
    // other folder's window, so both close.
    ListRefusals::instance().read(QStringLiteral("/events/a/Startlist.dat"));
    ListRefusals::instance().read(QStringLiteral("/events/b/Class.dat"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(both.isNull());
    EXPECT_TRUE(otherFolder.isNull());
}

} // namespace
