#include <system/error/frmErrorView.h>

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
    EXPECT_EQ(text->toPlainText(), QStringLiteral("・ 一\n・ 二\n"));
    auto* close = window->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(close->isDefault());
    delete window.data();
}

TEST(frmErrorView, ClosingGivesTheMainFormTheFocusBackAndDeletesTheWindow)
{
    QWidget mainForm;
    mainForm.show();
    QPointer<frmErrorView> window = new frmErrorView({QStringLiteral("E")}, &mainForm);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_Return);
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
    QApplication::processEvents();
    EXPECT_TRUE(mainForm.isMinimized());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
