#include "MessageFixture.h"

#include <QPushButton>

namespace {

using clsVezuvuMessageSystemTest = MessageFixture;

TEST_F(clsVezuvuMessageSystemTest, AnArrivalOpensOnePopUpWithTheNewestMessage)
{
    arrive(QStringLiteral("Pc3,Desk;first; with a semicolon"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->parentWidget(), &m_main) << "owned by the main window";
    EXPECT_EQ(popup()->windowTitle(), QStringLiteral("メッセージを受信しました"));
    EXPECT_EQ(popupText(popup()), QStringLiteral("【 From: Pc3  Desk 】\nfirst; with a semicolon"));

    arrive(QStringLiteral("Pc4,Goal;second"));
    EXPECT_EQ(openPopups(), 1) << "a second arrival opens no second pop-up";
    EXPECT_EQ(popupText(popup()), QStringLiteral("second")) << "the pop-up shows the later text alone";
    EXPECT_EQ(MessageBoard::instance().messages().size(), 2);
}

TEST_F(clsVezuvuMessageSystemTest, AHugeMessageIsShownCut)
{
    const QString huge(30 * 1024, QChar(0x3042));
    arrive(QStringLiteral("Pc3,Desk;") + huge);
    ASSERT_NE(popup(), nullptr);
    const QString shown = popupText(popup());
    EXPECT_TRUE(shown.contains(huge.left(MaxShownMessageChars)));
    EXPECT_FALSE(shown.contains(huge.left(MaxShownMessageChars + 1)));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("長すぎる")));
    EXPECT_LT(MessageBoard::instance().messages().last().Message.size(), MaxShownMessageChars + 100);
}

TEST_F(clsVezuvuMessageSystemTest, AnEmptySenderAddsNoBlanksToTheHeading)
{
    arrive(QStringLiteral("PC2,;hello"));
    EXPECT_EQ(popupText(popup()), QStringLiteral("【 From: PC2 】\nhello"));
}

TEST_F(clsVezuvuMessageSystemTest, ABodyWithoutSemicolonIsIgnored)
{
    arrive(QStringLiteral("Pc3,Desk"));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(MessageBoard::instance().messages().isEmpty());
}

TEST_F(clsVezuvuMessageSystemTest, ShowMessageWindowOpensOneWindowOnlyWhileConnected)
{
    m_line->connected = false;
    m_messages->ShowMessageWindow();
    EXPECT_EQ(window(), nullptr) << "nothing while the line is down";

    m_line->connected = true;
    m_messages->ShowMessageWindow();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("メッセージ"));
    EXPECT_EQ(window()->parentWidget(), &m_main);
    m_messages->ShowMessageWindow();
    EXPECT_EQ(openWindows(), 1);
}

TEST_F(clsVezuvuMessageSystemTest, NoPopUpWhileTheMessageWindowIsOpen)
{
    m_messages->ShowMessageWindow();
    arrive(QStringLiteral("Pc3,Desk;hi"));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(row(window(), 0), QStringLiteral("09:05|Pc3|Desk|hi"));
}

TEST_F(clsVezuvuMessageSystemTest, ADisconnectionEmptiesTheListAndClosesBothWindows)
{
    arrive(QStringLiteral("Pc3,Desk;hi"));
    ASSERT_NE(popup(), nullptr);
    m_messages->ShowMessageWindow();
    ASSERT_NE(window(), nullptr);

    m_line->dropLine();
    settle();
    EXPECT_EQ(openPopups(), 0);
    EXPECT_EQ(openWindows(), 0);
    EXPECT_TRUE(MessageBoard::instance().messages().isEmpty());

    m_line->connected = true;
    m_messages->ShowMessageWindow();
    ASSERT_NE(grid(window()), nullptr);
    EXPECT_EQ(grid(window())->model()->rowCount(), 0) << "a new connection starts with the headings only";
}

TEST_F(clsVezuvuMessageSystemTest, TheInstanceMadeLastIsTheCurrentOneAndItsEndClosesTheWindows)
{
    arrive(QStringLiteral("Pc3,Desk;hi"));
    auto second = std::make_unique<clsVezuvuMessageSystem>();
    EXPECT_EQ(MessageBoard::instance().messages().size(), 1) << "the list is the process's";
    EXPECT_NE(popup(), nullptr);

    m_messages.reset();
    EXPECT_NE(popup(), nullptr) << "an older instance going leaves the current one alone";
    second.reset();
    settle();
    EXPECT_EQ(openPopups(), 0);
    EXPECT_TRUE(MessageBoard::instance().messages().isEmpty());
    arrive(QStringLiteral("Pc3,Desk;after"));
    EXPECT_TRUE(MessageBoard::instance().messages().isEmpty()) << "the line is left";
}

TEST_F(clsVezuvuMessageSystemTest, SomethingThatIsNotAWindowDoesNotBecomeTheOwner)
{
    QObject notAWindow;
    m_messages->setMainFormObject(&notAWindow);
    arrive(QStringLiteral("Pc3,Desk;hi"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->parentWidget(), &m_main);
}

} // namespace
