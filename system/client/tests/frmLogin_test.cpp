/*
 * Checks the login dialog in both of its modes, which open() chooses through the server flag of
 * the fake line. Client mode takes a host and a password, server mode a data folder from a list
 * that is filled when it is opened. A confirmed choice goes out through the ServerSelect signal
 * and into the configuration, from which the next dialog takes its preset; the password goes out
 * with the signal but is not stored. The file dialog is replaced by a function that records what
 * it was asked and returns m_chosen.
 */
#include "ClientFixture.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/TestFiles.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace ClientTest;

const QString Network = QStringLiteral("NETWORK");
const QString ServerName = QStringLiteral("SERVERNAME");
const QString DataFolder = QStringLiteral("DATAFOLDER");
// This entry leads to the file dialog instead of naming a folder, and it has to match the dialog's
// own text exactly.
const QString Other = QStringLiteral("その他 ...");

// A login dialog on a fake line in a fresh configuration store. In server
// mode the program folder is <root>/Bin, beside <root>/Data.
class frmLoginTest : public ::testing::Test {
protected:
    void SetUp() override { m_line = FakeMainLine::install(m_network); }
    void TearDown() override
    {
        // The dialog works on m_line and m_config, so it goes before they do. If a test has
        // already deleted it, the QPointer is null and the delete does nothing.
        delete m_login.data();
        settle();
    }

    // The dialog has no parent and m_login keeps just the latest one, so a test that opens a
    // second dialog has to delete the first itself.
    frmLogin* open(bool serverMode)
    {
        m_line->server = serverMode;
        m_login = new frmLogin(m_line, &m_config, nullptr);
        m_login->setProgramFolder(m_root.file(QStringLiteral("Bin")));
        // The question is kept as start, title and filter joined by bars. A test that leaves
        // m_chosen unset plays a cancelled file dialog.
        m_login->setFileChooser([this](const QString& start, const QString& title, const QString& filter) {
            m_asked << start + u'|' + title + u'|' + filter;
            return m_chosen;
        });
        m_selected = std::make_unique<QSignalSpy>(m_login.data(), &frmLogin::ServerSelect);
        m_login->show();
        return m_login;
    }
    // An event folder: a folder with a Change.dat.
    QString eventFolder(const QString& relative)
    {
        TestFiles::writeBytes(m_root.file(relative + QStringLiteral("/Change.dat")), "Version,1\r\n");
        return m_root.file(relative) + u'/';
    }
    QComboBox* list() const { return m_login->findChild<QComboBox*>(QStringLiteral("cboDataFolder")); }
    QStringList entries() const
    {
        QStringList shown;
        for (int i = 0; i < list()->count(); ++i)
            shown << list()->itemText(i);
        return shown;
    }
    void openList()
    {
        // Showing the popup is what starts the search for folders; it is hidden again at once, as
        // the entries stay in the list.
        list()->showPopup();
        list()->hidePopup();
    }
    QStringList selections() const
    {
        QStringList values;
        for (const QList<QVariant>& call : *m_selected)
            values << call.value(0).toString();
        return values;
    }
    QString stored(const QString& item) const { return m_config.Value(Network, item); }

    // Members are built from top to bottom and destroyed the other way round, so the scope has to
    // stand above m_config to be there before it and to outlast it.
    ConfigDirScope m_scope;
    clsVezuvuConfigSystem m_config;
    clsVezuvuNetworkSystem m_network;
    FakeMainLine* m_line = nullptr;
    TestFiles::TempFolder m_root;
    QPointer<frmLogin> m_login;
    std::unique_ptr<QSignalSpy> m_selected;
    QStringList m_asked;
    QString m_chosen;
};

TEST_F(frmLoginTest, ClientModeOffersTheLoopbackHostSelectedAndStoresIt)
{
    open(false);
    EXPECT_EQ(labelText(m_login, "Label1"),
              QStringLiteral("　サーバが起動しているパソコンの名前\n　またはＩＰアドレスを入力してください"));
    // The whole label fits: no character is cut off at its end.
    auto* label = m_login->findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GE(label->height(), label->sizeHint().height());
    auto* host = m_login->findChild<QLineEdit*>(QStringLiteral("Text1"));
    EXPECT_EQ(host->text(), QStringLiteral("localhost"));
    // The preset is selected so that typing replaces it.
    EXPECT_EQ(host->selectedText(), QStringLiteral("localhost"));
    EXPECT_FALSE(list()->isVisible());

    click(m_login, "Command1");
    EXPECT_EQ(selections(), QStringList{QStringLiteral("localhost")});
    EXPECT_EQ(stored(ServerName), QStringLiteral("localhost"));
    EXPECT_FALSE(m_login->isVisible());
}

TEST_F(frmLoginTest, ClientModeShowsTheLastHostAndStoresNoPassword)
{
    // The setting has to be written before open(), because the dialog takes its preset from the
    // store.
    m_config.setValue(Network, ServerName, QStringLiteral("results-pc"));
    open(false);
    auto* host = m_login->findChild<QLineEdit*>(QStringLiteral("Text1"));
    EXPECT_EQ(host->text(), QStringLiteral("results-pc"));
    // No clear() is needed here: the keys replace the selected preset.
    QTest::keyClicks(host, QStringLiteral("srv02,pass,word"));
    QTest::keyClick(host, Qt::Key_Return);
    EXPECT_EQ(selections(), QStringList{QStringLiteral("srv02,pass,word")}) << "the line gets the whole value";
    // The cut is made at the first comma, so "srv02,pass,word" is stored as "srv02" and a password
    // may contain commas itself.
    EXPECT_EQ(stored(ServerName), QStringLiteral("srv02"));
}

// The dialog asks for the event password in a box of its own, hidden as it
// is typed; it goes after the host to the line and nowhere else, and only
// client mode, which joins a server, asks for it.
TEST_F(frmLoginTest, ClientModeAsksForThePasswordInABoxOfItsOwn)
{
    open(false);
    auto* password = m_login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isVisible());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(labelText(m_login, "lblPassword").contains(QStringLiteral("パスワード")));
    auto* host = m_login->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // The host text brings a password of its own here. The one from the box takes its place and is
    // not added behind it: "results-pc,typed" and "Sesame9" give "results-pc,Sesame9".
    host->setText(QStringLiteral("results-pc,typed"));
    QTest::keyClicks(password, QStringLiteral("Sesame9"));
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(selections(), QStringList{QStringLiteral("results-pc,Sesame9")}) << "the box wins";
    EXPECT_EQ(stored(ServerName), QStringLiteral("results-pc"));
    // The dialog object lives on after confirming, so the box must be emptied by then.
    EXPECT_TRUE(password->text().isEmpty());
    for (const QLabel* label : m_login->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Sesame9")));
    delete m_login.data();

    open(true);
    // findChild also finds hidden widgets: the box exists in server mode too, but is not shown.
    EXPECT_FALSE(m_login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->isVisible());
}

TEST_F(frmLoginTest, AnOldStoredPasswordIsNotShown)
{
    m_config.setValue(Network, ServerName, QStringLiteral("results-pc,secret"));
    open(false);
    // The cut at the comma also applies to what is read from the store, not just to what is
    // written.
    EXPECT_EQ(m_login->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("results-pc"));
}

TEST_F(frmLoginTest, CancelStoresNothingAndSaysNothing)
{
    open(false);
    // The text is changed first, so that a cancel that stored it anyway would show up below.
    m_login->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("other"));
    click(m_login, "Command2");
    EXPECT_TRUE(selections().isEmpty());
    EXPECT_EQ(stored(ServerName), QString());
    EXPECT_FALSE(m_login->isVisible());
}

TEST_F(frmLoginTest, ServerModeOffersTheLastFolderAndItsSiblingsWhenOpened)
{
    const QString cup = eventFolder(QStringLiteral("Events/Cup"));
    eventFolder(QStringLiteral("Events/Autumn"));
    eventFolder(QStringLiteral("Events/Spring"));
    // Neither a folder without a Change.dat nor a loose file counts as an event, so both must stay
    // out of the list.
    TestFiles::writeBytes(m_root.file(QStringLiteral("Events/Empty/readme.txt")), "x");
    TestFiles::writeBytes(m_root.file(QStringLiteral("Events/loose.txt")), "x");
    m_config.setValue(Network, DataFolder, cup);

    open(true);
    EXPECT_EQ(labelText(m_login, "Label1"), QStringLiteral("データフォルダを選択してください"));
    EXPECT_FALSE(m_login->findChild<QLineEdit*>(QStringLiteral("Text1"))->isVisible());
    // Before the list is opened it holds the last folder alone; its siblings and その他 join when it
    // opens.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Cup")});

    openList();
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Autumn"), QStringLiteral("Cup"), QStringLiteral("Spring"), Other}));
    EXPECT_EQ(list()->currentText(), QStringLiteral("Cup"));
    openList();
    // Three folders and その他 make four; a second search that added its finds again would raise the
    // count.
    EXPECT_EQ(entries().size(), 4) << "searched only while the list is short";

    // Index 2 is Spring, after Autumn and Cup. Setting the index from code does not emit
    // activated, so no file dialog is asked for.
    list()->setCurrentIndex(2);
    click(m_login, "Command1");
    // The list shows the bare folder name, but the full path with its closing slash is sent and
    // stored.
    EXPECT_EQ(selections(), QStringList{m_root.file(QStringLiteral("Events/Spring/"))});
    EXPECT_EQ(stored(DataFolder), m_root.file(QStringLiteral("Events/Spring/")));
}

TEST_F(frmLoginTest, ServerModeWithNothingConfiguredSearchesDataBesideTheProgram)
{
    // The program folder is Bin, so its sibling Data is searched when no last folder is known.
    eventFolder(QStringLiteral("Data/Event1"));
    open(true);
    EXPECT_EQ(entries(), QStringList{Other});
    openList();
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Event1"), Other}));
    // The folder found stands before その他 and becomes the current entry, so confirming takes it and
    // does not ask for a file.
    EXPECT_EQ(list()->currentIndex(), 0);
}

TEST_F(frmLoginTest, ARelativeLastFolderIsReadAgainstTheProgramFolder)
{
    eventFolder(QStringLiteral("Data/Relay"));
    // Read from <root>/Bin this leads to <root>/Data/Relay/, and the signal must carry that full
    // path with the ".." worked out.
    m_config.setValue(Network, DataFolder, QStringLiteral("../Data/Relay/"));
    open(true);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Relay")});
    click(m_login, "Command1");
    EXPECT_EQ(selections(), QStringList{m_root.file(QStringLiteral("Data/Relay/"))});
}

TEST_F(frmLoginTest, ALastFolderThatLostItsJournalIsNotOffered)
{
    // No Change.dat exists at this path, so the stored folder is dropped and その他 alone remains.
    m_config.setValue(Network, DataFolder, m_root.file(QStringLiteral("Gone/")));
    open(true);
    EXPECT_EQ(entries(), QStringList{Other});
}

TEST_F(frmLoginTest, OtherChoosesAFolderThroughTheFileDialog)
{
    const QString cup = eventFolder(QStringLiteral("Elsewhere/Cup2005"));
    open(true);
    // The file dialog returns the Change.dat itself; the dialog has to take the folder around it.
    m_chosen = cup + QStringLiteral("Change.dat");
    // The signal is emitted by hand to act as the user picking the entry; index 0 is その他, the sole
    // entry so far.
    list()->activated(0);
    // The filter contains a bar of its own, so the four pieces here are three arguments.
    EXPECT_EQ(m_asked, QStringList{m_root.file(QStringLiteral("Data/Change.dat")) + QStringLiteral("|データフォルダを選択してください|セーブデータ (Change.dat)|Change.dat")});
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Cup2005"), Other}));
    EXPECT_EQ(list()->currentIndex(), 0);

    click(m_login, "Command1");
    EXPECT_EQ(selections(), QStringList{cup});
    EXPECT_EQ(stored(DataFolder), cup);
}

TEST_F(frmLoginTest, ACancelledFileDialogChangesNothingAndKeepsTheDialogOpen)
{
    open(true);
    // m_chosen was left unset, so the file dialog counts as cancelled.
    list()->activated(0);
    EXPECT_EQ(entries(), QStringList{Other});
    click(m_login, "Command1");
    // The first question came from picking the entry, the second from Command1, because その他 is
    // still the current entry.
    EXPECT_EQ(m_asked.size(), 2) << "confirming その他 asks again";
    EXPECT_TRUE(selections().isEmpty());
    // Without a folder there is nothing to send, so the dialog stays up for another try.
    EXPECT_TRUE(m_login->isVisible());
    EXPECT_EQ(stored(DataFolder), QString());
}

} // namespace
