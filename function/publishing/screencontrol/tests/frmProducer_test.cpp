/*
 * Drives the controller window through its widgets, found by object name, and checks what reaches
 * a fake screen and which panels are shown. The fixture answers the message boxes and the colour
 * dialog itself, so no modal dialog waits for an operator. Most tests connect through the host
 * box, clear the list requests from the screen's record and then compare the messages that clicks
 * produce. The window is not handed the test's configuration object; both work on the same stored
 * settings, through which the port and the host name pass.
 */
#include "ScreenWorld.h"

#include <function/publishing/screencontrol/frmProducer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The controller window on a fake screen, its message boxes and colour
// dialog answered by the test.
class ProducerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main form owns the window and deletes it. As mainForm is declared after world, that
        // happens while the fake screen and the configuration still exist.
        window = new frmProducer(&mainForm);
        window->setMessageBox([this](QWidget*, QMessageBox::Icon, const QString& title, const QString& text) {
            boxes << title + u'/' + text;
        });
        window->setColorChooser([this](QWidget*, const QColor& start) {
            chooserStart = start;
            return chosenColor;
        });
        mainForm.show();
    }
    template <typename T>
    T* child(const QString& name)
    {
        // The lookup needs both the object name and the widget type to match, so renaming a widget
        // or changing its class in the window breaks these tests.
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void type(const QString& name, const QString& text)
    {
        auto* box = child<QLineEdit>(name);
        box->clear();
        box->setFocus();
        // Japanese arrives committed by the input method, not as key clicks.
        bool latin = true;
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(box, text);
        else
            box->insert(text);
    }
    // Asks whether the widget would be visible once the window is, so the answer depends on the
    // panel switching and not on the state of the window itself.
    bool shown(const QString& name) { return child<QWidget>(name)->isVisibleTo(window); }
    // Connects through the host box as the operator does.
    void connectToScreen()
    {
        // The empty name shows the window without connecting, which leaves the connection to the
        // button click below.
        window->DataSet(QString(), &mainForm);
        type(QStringLiteral("txtLogin"), QStringLiteral("127.0.0.1"));
        click(QStringLiteral("cmdConnect"));
        // Three commands are the list requests sent after login. Clearing them once they have all
        // arrived lets the tests count from zero.
        ASSERT_TRUE(waitUntil([&] { return world.screen.commands().size() >= 3 && shown(QStringLiteral("picMain")); }));
        world.screen.clearCommands();
    }
    // count is the total since the record was last cleared, not the number of new messages, and
    // the whole record is returned.
    QStringList sentAfter(qsizetype count)
    {
        EXPECT_TRUE(world.screen.waitForCommands(count));
        settle();
        return world.screen.commands();
    }

    ScreenWorld world;
    QWidget mainForm;
    // A QPointer turns null when the window is deleted, which lets a test see that closing really
    // destroyed it.
    QPointer<frmProducer> window;
    QStringList boxes;
    QColor chosenColor = Qt::white;
    QColor chooserStart;
};

TEST_F(ProducerWindow, ConnectStoresTheHostAndSwapsThePanels)
{
    window->DataSet(QString(), &mainForm);
    EXPECT_TRUE(shown(QStringLiteral("picLogin")));
    EXPECT_FALSE(shown(QStringLiteral("picLogout")));
    EXPECT_FALSE(shown(QStringLiteral("picMain")));
    type(QStringLiteral("txtLogin"), QStringLiteral("127.0.0.1"));
    click(QStringLiteral("cmdConnect"));
    // The login panel goes and the host is stored during the click itself; no wait stands between
    // the click and these two checks.
    EXPECT_FALSE(shown(QStringLiteral("picLogin")));
    EXPECT_EQ(world.config.Value(QStringLiteral("SCREEN"), QStringLiteral("SERVER_NAME")), QStringLiteral("127.0.0.1"));

    // The HTML list is answered after the contents list, so when this box is filled the picture
    // box is too.
    ASSERT_TRUE(waitUntil([&] { return child<QComboBox>(QStringLiteral("txtResultHtmlSource"))->count() == 1; }));
    EXPECT_TRUE(shown(QStringLiteral("picLogout")));
    EXPECT_TRUE(shown(QStringLiteral("picMain")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblServer"))->text(), QStringLiteral("127.0.0.1 を制御中です"));
    auto* pictures = child<QComboBox>(QStringLiteral("txtPicture"));
    ASSERT_EQ(pictures->count(), 2);
    EXPECT_EQ(pictures->itemText(0), QStringLiteral("Menu1.txt"));
    EXPECT_EQ(pictures->itemText(1), QStringLiteral("Menu2.txt"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("txtResultHtmlSource"))->itemText(0), QStringLiteral("Top.htm"));

    click(QStringLiteral("cmdDisconnect"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("picLogin")); }));
    EXPECT_FALSE(shown(QStringLiteral("picMain")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ProducerWindow, CaptionTakesTheBoxesSwatchAndTicks)
{
    connectToScreen();
    click(QStringLiteral("cmdTelop")); // an empty caption sends nothing
    type(QStringLiteral("txtTelop"), QStringLiteral("ゴール速報"));
    click(QStringLiteral("cmdTelop"));
    // These are the values of an untouched form: white is 16777215 (0xFFFFFF), the times are 15
    // and 5, and no box is ticked. Had the empty caption been sent, the list would hold two
    // messages.
    EXPECT_EQ(sentAfter(1), QStringList{"Telop:ゴール速報,16777215,15,5,False,False,Normal"});

    // Red sits in the lowest byte of the screens' colour format, so pure red becomes 255.
    chosenColor = QColor(255, 0, 0);
    click(QStringLiteral("shpTelopColor"));
    EXPECT_EQ(chooserStart, QColor(Qt::white));
    EXPECT_EQ(window->telopColor(), 255);
    // Tick 0 sets the first flag and tick 2 raises the priority from Normal to High; tick 1 stays
    // off and gives the False between them.
    child<QCheckBox>(QStringLiteral("chkTelop0"))->setChecked(true);
    child<QCheckBox>(QStringLiteral("chkTelop2"))->setChecked(true);
    // The boxes are sent in reverse: box 1 fills the first time field and box 0 the second. "2.6"
    // is rounded to 3 and "x", which is no number, counts as 0, hence "0,3" in the message.
    type(QStringLiteral("txtTelopTime0"), QStringLiteral("2.6"));
    type(QStringLiteral("txtTelopTime1"), QStringLiteral("x"));
    // Return in the caption box presses its 送信.
    QTest::keyClick(child<QLineEdit>(QStringLiteral("txtTelop")), Qt::Key_Return);
    EXPECT_EQ(sentAfter(2).last(), QStringLiteral("Telop:ゴール速報,255,0,3,True,False,High"));
}

TEST_F(ProducerWindow, ButtonsSendTheirCommands)
{
    connectToScreen();
    auto* custom = child<QComboBox>(QStringLiteral("cboCommand0"));
    EXPECT_EQ(custom->currentText(), QStringLiteral("なし"));
    custom->setCurrentIndex(custom->findText(QStringLiteral("成績")));
    type(QStringLiteral("txtOption0"), QStringLiteral("M21A,W21A"));
    // Index 3 is the picture command. Rows 1 and 3 of the form are left without a command and add
    // no menu item, so the text typed into txtOption3 does not appear in the message.
    child<QComboBox>(QStringLiteral("cboCommand2"))->setCurrentIndex(3);
    type(QStringLiteral("txtOption2"), QStringLiteral("Menu1.txt"));
    type(QStringLiteral("txtOption3"), QStringLiteral("ignored"));
    type(QStringLiteral("txtStartList"), QStringLiteral("M21A"));
    type(QStringLiteral("txtResult"), QStringLiteral("W21A"));
    type(QStringLiteral("txtResultHtmlClass"), QStringLiteral("H21"));
    type(QStringLiteral("txtSubInfo"), QStringLiteral("12:00"));

    // Captions and commands differ in places: cmdNext sends Change and cmdStop sends Suspend, not
    // Stop. The page Top.htm and the picture Menu1.txt come from the lists the screen sent,
    // without the test choosing an entry.
    struct Row {
        const char* button;
        QStringList messages;
    } rows[] = {
        {"cmdCustom", {"Menu:Result,Normal,Repeat,,M21A W21A;Picture,Normal,Repeat,,Menu1.txt;", "Change:"}},
        {"cmdStartList", {"Next:StartList,High,,Endless,M21A,Heat", "Change:"}},
        {"cmdResult", {"Next:Result,High,,Endless,W21A", "Change:"}},
        {"cmdResultWithHtml", {"Next:ResultWithHtml,High,,Endless,H21,Top.htm", "Change:"}},
        {"cmdResultPic", {"Next:Picture,High,,Endless,Menu1.txt", "Change:"}},
        {"cmdSubInfo", {"Info:12:00,16777215"}},
        {"cmdSkip", {"Skip:"}},
        {"cmdNext", {"Change:"}},
        {"cmdStart", {"Start:"}},
        {"cmdStop", {"Suspend:"}},
        {"cmdEnd", {"End:"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        const qsizetype from = world.screen.commands().size();
        click(QLatin1String(row.button));
        EXPECT_EQ(sentAfter(from + row.messages.size()).mid(from), row.messages);
    }
}

TEST_F(ProducerWindow, EmptyNameFillsTheHostFromTheSettingAndDoesNotConnect)
{
    // SetUp built a window before the setting existed. A new one is created so that the host name
    // is stored before any of its code runs.
    delete window;
    world.config.setValue(QStringLiteral("SCREEN"), QStringLiteral("SERVER_NAME"), QStringLiteral("127.0.0.1"));
    window = new frmProducer(&mainForm);
    window->DataSet(QString(), &mainForm);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtLogin"))->text(), QStringLiteral("127.0.0.1"));
    // Gives an unwanted connection time to reach the screen before the count is checked.
    settle();
    EXPECT_EQ(world.screen.connectionCount(), 0);
    EXPECT_TRUE(shown(QStringLiteral("picLogin")));
}

TEST_F(ProducerWindow, FailedConnectionSaysSoAndShowsTheLoginAgain)
{
    // The screen now wants a password that the settings do not hold, so it refuses the login.
    world.screen.password = QStringLiteral("other");
    window->DataSet(QStringLiteral("127.0.0.1"), &mainForm);
    EXPECT_FALSE(shown(QStringLiteral("picLogin")));
    ASSERT_TRUE(waitUntil([&] { return !boxes.isEmpty() && shown(QStringLiteral("picLogin")); }));
    // One box is expected, although a refusal raises both CannnotConnect and DisConnect.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("電光速報制御ツール - Vezuvu for Windows/接続できません")});
    EXPECT_FALSE(shown(QStringLiteral("picMain")));
}

TEST_F(ProducerWindow, ClosingClosesThisWindowOnly)
{
    QWidget other(&mainForm, Qt::Window);
    other.show();
    connectToScreen();
    click(QStringLiteral("cmbClose"));
    // Carries out a deletion that was only posted, so the window is gone before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(mainForm.isVisible());
    // Going sends nothing to the screen.
    settle();
    EXPECT_TRUE(world.screen.commands().isEmpty());
}

} // namespace
