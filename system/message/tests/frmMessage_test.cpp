#include "MessageFixture.h"

#include <tests/support/WindowFit.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class frmMessageTest : public MessageFixture {
protected:
    frmMessage* open()
    {
        m_messages->ShowMessageWindow();
        return window();
    }
    template<typename T>
    T* part(const char* name) const
    {
        return window() ? window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    bool bannerShown() const { return part<QWidget>("picNewMessage")->isVisible(); }
    QString details() const
    {
        return part<QPlainTextEdit>("txtName")->toPlainText() + u'/' + part<QPlainTextEdit>("txtInfo")->toPlainText();
    }
    void type(const char* box, const QString& text) { QTest::keyClicks(part<QLineEdit>(box), text); }
};

TEST_F(frmMessageTest, ListsTheMessagesUnderTheHeadingsWithTheLastOneShown)
{
    arrive(QStringLiteral("Pc3,Desk;first"));
    arrive(QStringLiteral("Pc4,;line one\r\nline two"));
    frmMessage* shown = open();
    ASSERT_NE(shown, nullptr);
    QTableView* view = grid(shown);
    const QStringList headings{QStringLiteral("時間"), QStringLiteral("コンピュータ名"), QStringLiteral("名前"),
                               QStringLiteral("内容")};
    ASSERT_EQ(view->model()->columnCount(), 4);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(view->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(row(shown, 0), QStringLiteral("09:05|Pc3|Desk|first"));
    EXPECT_EQ(row(shown, 1), QStringLiteral("09:05|Pc4||line oneline two")) << "line breaks dropped in the grid";
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_EQ(details(), QStringLiteral("【差出元】 Pc4 /line one\nline two"));
}

TEST_F(frmMessageTest, ClickingARowShowsThatMessage)
{
    arrive(QStringLiteral("Pc3,Desk;first"));
    arrive(QStringLiteral("Pc4,Goal;second"));
    frmMessage* shown = open();
    QTableView* view = grid(shown);
    const QRect cell = view->visualRect(view->model()->index(0, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(details(), QStringLiteral("【差出元】 Pc3 Desk/first"));
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(0, column))) << "the whole row";
}

TEST_F(frmMessageTest, SendingGoesToTheServerWithTheStationNameAndKeepsTheSender)
{
    open();
    type("txtMyName", QStringLiteral("Ya;ma,da"));
    type("txtMessage", QStringLiteral("Start <10> moved; ok|"));
    part<QPushButton>("cmbSubmit")->click();
    EXPECT_EQ(m_line->sentTexts(), QStringList{QStringLiteral("-1>Message:Pc2,Yamada;Start 10 moved ok")})
        << "typed separators never reach the line";
    EXPECT_TRUE(part<QLineEdit>("txtMessage")->text().isEmpty());

    window()->close();
    settle();
    open();
    EXPECT_EQ(part<QLineEdit>("txtMyName")->text(), QStringLiteral("Yamada")) << "the own name is kept";
}

TEST_F(frmMessageTest, PastedSeparatorsAreCleanedAndAnEmptyTextSendsNothing)
{
    open();
    part<QPushButton>("cmbSubmit")->click();
    EXPECT_TRUE(m_line->sent.isEmpty());

    part<QLineEdit>("txtMessage")->insert(QStringLiteral("a;b,c|d"));
    part<QPushButton>("cmbSubmit")->click();
    ASSERT_EQ(m_line->sent.size(), 1);
    EXPECT_EQ(m_line->sent[0].second, QStringLiteral("Message:Pc2,;abcd"));
}

TEST_F(frmMessageTest, AMessageFromAnotherStationMakesTheBannerBlinkForTwelveTicks)
{
    open();
    QTimer* timer = window()->findChild<QTimer*>(QStringLiteral("timNewMessage"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 300);
    EXPECT_FALSE(bannerShown());

    arrive(QStringLiteral("Pc3,Desk;hi"));
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(timer->isActive());
    QString pattern;
    for (int tick = 1; tick <= 12; ++tick) {
        window()->timNewMessageTick();
        pattern += bannerShown() ? u'#' : u'.';
    }
    EXPECT_EQ(pattern, QStringLiteral("##.##.##.##."));
    EXPECT_FALSE(timer->isActive());
}

TEST_F(frmMessageTest, AnOwnMessageIsListedWithoutTheBanner)
{
    open();
    arrive(QStringLiteral("Pc2,Me;my own"));
    EXPECT_EQ(row(window(), 0), QStringLiteral("09:05|Pc2|Me|my own"));
    EXPECT_FALSE(bannerShown());
    EXPECT_FALSE(window()->findChild<QTimer*>(QStringLiteral("timNewMessage"))->isActive());
}

TEST_F(frmMessageTest, AnArrivalBecomesTheCurrentRow)
{
    open();
    for (int i = 0; i < 30; ++i)
        arrive(QStringLiteral("Pc3,Desk;message %1").arg(i));
    QTableView* view = grid(window());
    EXPECT_EQ(view->currentIndex().row(), 29);
    EXPECT_EQ(details(), QStringLiteral("【差出元】 Pc3 Desk/message 29"));
}

TEST_F(frmMessageTest, ClosingAnnouncesItAndGivesTheMainWindowTheFocus)
{
    QPointer<frmMessage> shown = open();
    shown->close();
    settle();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(m_private, QStringList{QStringLiteral("メッセージ=UNLOAD")});
}

TEST_F(frmMessageTest, TheUnusedAddresseeListStaysHidden)
{
    open();
    EXPECT_FALSE(part<QWidget>("cboTo")->isVisible());
    EXPECT_FALSE(part<QWidget>("lblTo")->isVisible());
}

// The message windows at every screen density, holding a message from
// another station of as many lines as the details box is made for, as the
// operator reads them: the pop-up on its arrival, then the list.
class MessageWindowsFit : public MessageFixture, public ::testing::WithParamInterface<int> {
protected:
    WindowFit::ScreenDpi m_screen{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Dpi, MessageWindowsFit, ::testing::ValuesIn(WindowFit::Dpis), WindowFit::DpiName);

TEST_P(MessageWindowsFit, BothWindowsShowAHeldMessageWhole)
{
    arrive(QStringLiteral("Pc3,本部テント;スタート地区の給水が足りません\r\n至急２０本お願いします\r\n担当：山田"));
    frmNewMessage* arrived = popup();
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(WindowFit::Faults(*arrived).join(u'\n').toStdString(), "") << "the pop-up";
    arrived->close();
    settle();

    m_messages->ShowMessageWindow();
    frmMessage* shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(WindowFit::Faults(*shown).join(u'\n').toStdString(), "") << "the list";
    for (const char* name : {"txtName", "txtInfo"}) {
        SCOPED_TRACE(name);
        const auto* box = shown->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->toPlainText().isEmpty());
        EXPECT_EQ(WindowFit::WholeTextFaults(*box).join(u'\n').toStdString(), "");
    }
}

} // namespace
