/*
 * Drives the pop-up for an arriving message through its ways of closing: the close button, the
 * history button and reject(). Each test lets a message arrive, takes the pop-up, dismisses it and
 * calls settle() before it checks the outcome. The pop-up is held in a QPointer, which turns null
 * only when the object is destroyed, so a window merely hidden would fail.
 */
#include "MessageFixture.h"

#include <QPushButton>

namespace {

using frmNewMessageTest = MessageFixture;

QPushButton* button(QWidget* window, const QString& text)
{
    for (QPushButton* candidate : window->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

TEST_F(frmNewMessageTest, CloseLetsTheNextArrivalOpenANewPopUp)
{
    arrive(QStringLiteral("Pc3,Desk;one"));
    QPointer<frmNewMessage> first = popup();
    ASSERT_NE(first, nullptr);
    QPushButton* close = button(first, QStringLiteral("閉じる"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isDefault());
    close->click();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(popup(), nullptr);

    // A second arrival proves that the closed pop-up is no longer held on to; its text must show
    // "two" alone, with nothing left of "one".
    arrive(QStringLiteral("Pc3,Desk;two"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popupText(popup()), QStringLiteral("【 From: Pc3  Desk 】\ntwo"));
}

TEST_F(frmNewMessageTest, HistoryClosesThePopUpAndOpensTheMessageWindow)
{
    arrive(QStringLiteral("Pc3,Desk;one"));
    QPointer<frmNewMessage> shown = popup();
    button(shown, QStringLiteral("履歴・返信"))->click();
    settle();
    EXPECT_TRUE(shown.isNull());
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(row(window(), 0), QStringLiteral("09:05|Pc3|Desk|one"));
}

TEST_F(frmNewMessageTest, HistoryWithTheWindowOpenFocusesItInsteadOfOpeningAnother)
{
    arrive(QStringLiteral("Pc3,Desk;one"));
    QPointer<frmNewMessage> shown = popup();
    m_messages->ShowMessageWindow();
    // Taken before the click, so that the comparison below tells the same window from a
    // replacement.
    QPointer<frmMessage> open = window();
    button(shown, QStringLiteral("履歴・返信"))->click();
    settle();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(window(), open.data());
    EXPECT_EQ(openWindows(), 1);
}

TEST_F(frmNewMessageTest, EscapeClosesItLikeTheCloseButton)
{
    arrive(QStringLiteral("Pc3,Desk;one"));
    QPointer<frmNewMessage> shown = popup();
    shown->reject();
    settle();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(popup(), nullptr);
}

} // namespace
