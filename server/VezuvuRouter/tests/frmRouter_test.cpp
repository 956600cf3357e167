/*
 * Works the router window through its widgets: fills the boxes, clicks the button and reads back
 * what is shown, logged and stored, with a fake server at the other end where a link is needed.
 * The window reads host and port from the store when it is built, so a test writes its settings
 * first and calls makeWindow afterwards. One button both connects and disconnects, and its text
 * and the enabled state of the boxes follow the link. The password may reach the server but
 * neither the visible texts nor the store.
 */
#include "FakeUpstream.h"

#include <server/VezuvuRouter/frmRouter.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/WindowFit.h>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

namespace {

const QString Network = QStringLiteral("NETWORK");

} // namespace

// The window over a fresh configuration store; the router is connected to
// a fake server when a test asks for it.
class frmRouterTest : public ::testing::Test {
protected:
    void makeWindow()
    {
        // When a window already exists, the new one is built before the old one is destroyed by
        // the assignment.
        window = std::make_unique<frmRouter>();
        // Set before anything connects, so that the listener takes a free port and does not clash
        // with another program on a fixed one.
        window->router().setListenPort(0);
    }

    template<typename T>
    T* child(const char* name) const
    {
        // Widgets are found by object name, so renaming one in the window breaks the tests here.
        // An ASSERT cannot be used in a function that returns a value, so a missing widget is
        // recorded with its name and null is returned.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* host() const { return child<QLineEdit>("txtRemoteHost"); }
    QLineEdit* password() const { return child<QLineEdit>("txtPassword"); }
    QPushButton* button() const { return child<QPushButton>("cmdConnect"); }
    QListWidget* history() const { return child<QListWidget>("lstHistory"); }

    // The log without its times.
    QStringList logTexts() const
    {
        QStringList texts;
        // The stamp "12:34:56" and the space after it are nine characters, so "12:34:56 切断しました。"
        // becomes "切断しました。".
        for (int i = 0; i < history()->count(); ++i)
            texts << history()->item(i)->text().mid(9);
        return texts;
    }

    // Every text the window shows.
    QStringList shownTexts() const
    {
        // The tool tip is included because a click on a log line copies that line into it.
        QStringList texts{window->windowTitle(), history()->toolTip()};
        for (const QLabel* label : window->findChildren<QLabel*>())
            texts << label->text();
        // displayText gives what is drawn, which is mask characters for the password box; text()
        // would return the password itself and make the search for it fail.
        for (const QLineEdit* box : window->findChildren<QLineEdit*>())
            texts << box->displayText();
        for (const QPushButton* b : window->findChildren<QPushButton*>())
            texts << b->text();
        for (int i = 0; i < history()->count(); ++i)
            texts << history()->item(i)->text();
        return texts;
    }

    QString storeContents() const
    {
        QString all;
        // Reads every file below the configuration directory, so the search does not depend on the
        // file or key a value was written to. A file that cannot be opened adds nothing.
        QDirIterator it(m_config.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll());
        }
        return all;
    }

    // Declared first so that the directory is in place before config and the window are built, and
    // goes only after both are destroyed.
    ConfigDirScope m_config;
    clsVezuvuConfigSystem config;
    std::unique_ptr<frmRouter> window;
};

TEST_F(frmRouterTest, LoadsWithTheStoredHostAlone)
{
    // A stored value may carry a password after the comma. Only "server1" reaches the host box,
    // and the rest is not put into the password box either.
    config.setValue(Network, QStringLiteral("REMOTESERVERNAME"), QStringLiteral("server1,oldsecret"));
    makeWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ネットワークブリッジ　（アドレス変換タイプ）"));
    EXPECT_EQ(child<QLabel>("lblInfo")->text(),
              QStringLiteral("接続先のコンピュータ名またはＩＰアドレスを入力してください。"));
    EXPECT_EQ(host()->text(), QStringLiteral("server1"));
    EXPECT_TRUE(password()->text().isEmpty());
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(button()->text(), QStringLiteral("接続"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(history()->count(), 0);
    EXPECT_FALSE(window->Connected());
}

TEST_F(frmRouterTest, TheMainPortComesFromTheStoreAndIsNeverWritten)
{
    struct Row {
        const char* name;
        QString stored;
        int port;
        bool logged;
    };
    // An empty entry gives port 1001 silently. Text that is no number, or 70000, which is above
    // the highest port 65535, gives 1001 too but leaves one line in the log.
    const QList<Row> rows{
        {"empty", QString(), 1001, false},
        {"a port", QStringLiteral("2001"), 2001, false},
        {"no number", QStringLiteral("abc"), 1001, true},
        {"too large", QStringLiteral("70000"), 1001, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        config.setValue(Network, QStringLiteral("PORT_MAIN"), row.stored);
        // A new window for each row starts with an empty log, so the count below belongs to this
        // row alone.
        makeWindow();
        EXPECT_EQ(window->router().MainPort(), row.port);
        EXPECT_EQ(history()->count(), row.logged ? 1 : 0);
        // An unusable entry stays in the store as it was and is not replaced by the port in use.
        EXPECT_EQ(config.Value(Network, QStringLiteral("PORT_MAIN")), row.stored);
    }
}

TEST_F(frmRouterTest, ConnectingKeepsThePasswordOutOfSightAndOutOfTheStore)
{
    FakeUpstream upstream;
    config.setValue(Network, QStringLiteral("PORT_MAIN"), QString::number(upstream.port()));
    makeWindow();
    host()->setText(QStringLiteral(" 127.0.0.1 , s3cret"));
    button()->click();

    // Typed after the host, the password moves into its own box.
    EXPECT_EQ(host()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(password()->text(), QStringLiteral("s3cret"));
    // The host is stored at the click, before the server has answered, and without the password.
    EXPECT_EQ(config.Value(Network, QStringLiteral("REMOTESERVERNAME")), QStringLiteral("127.0.0.1"));
    // Button and boxes are locked while connecting. Once connected only the button comes back, now
    // to disconnect.
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_FALSE(host()->isEnabled());

    ASSERT_TRUE(upstream.waitForLink());
    ASSERT_TRUE(upstream.serveHandshake());
    ASSERT_TRUE(LineTest::waitUntil([this] { return window->Connected(); }));
    EXPECT_GE(upstream.find(QStringLiteral("ClientType:-4096,Router,,,s3cret")), 0);
    EXPECT_EQ(button()->text(), QStringLiteral("切断"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_FALSE(host()->isEnabled());
    // The whole log is compared, so the order counts too: the listener starts only after the
    // initial data is complete.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("接続プロセスを開始します。"),
                                       QStringLiteral("初期データ（10バイト）を受信中です。"),
                                       QStringLiteral("初期データの受信が完了しました。"),
                                       QStringLiteral("リスナを起動しました。"),
                                       QStringLiteral("接続プロセスが完了しました。")}));

    button()->click();
    // The window changes its state within the click, so no wait is needed here; the server's side
    // learns of it through the socket and has to be waited for.
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(button()->text(), QStringLiteral("接続"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_TRUE(host()->isEnabled());
    EXPECT_EQ(logTexts().last(), QStringLiteral("切断しました。"));
    EXPECT_TRUE(LineTest::waitUntil([&] { return !upstream.linked(); }));

    // Done last, so that the lines logged while connecting and disconnecting are searched as well.
    for (const QString& text : shownTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << text.toStdString();
    EXPECT_FALSE(storeContents().contains(QStringLiteral("s3cret")));
}

TEST_F(frmRouterTest, APasswordTypedInItsBoxIsSent)
{
    FakeUpstream upstream;
    config.setValue(Network, QStringLiteral("PORT_MAIN"), QString::number(upstream.port()));
    makeWindow();
    host()->setText(QStringLiteral("127.0.0.1"));
    password()->setText(QStringLiteral("pw2"));
    button()->click();
    ASSERT_TRUE(upstream.waitForLink());
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("RequestInitDataSize:")));
    // The login is sent only after the size is answered, so the test plays the server up to this
    // point by hand and does not finish the handshake.
    upstream.send(QStringLiteral("InitDataSize:0"));
    ASSERT_TRUE(upstream.waitForMessage(QStringLiteral("ClientType:")));
    // Comparing the filtered list also shows that the login went out just once.
    EXPECT_EQ(upstream.messages().filter(QStringLiteral("ClientType:")),
              QStringList{QStringLiteral("ClientType:-4096,Router,,,pw2")});
}

TEST_F(frmRouterTest, LogLinesAreStampedSelectedAndShownInFull)
{
    makeWindow();
    window->AddLog(QStringLiteral("一行目"));
    window->AddLog(QStringLiteral("二行目"));
    ASSERT_EQ(history()->count(), 2);
    QListWidgetItem* last = history()->item(1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d 二行目$")).match(last->text()).hasMatch())
        << last->text().toStdString();
    EXPECT_EQ(history()->currentItem(), last);

    // The signal is emitted in place of a mouse click. It names the first line while the last one
    // is current, so the tool tip must follow the clicked line.
    emit history()->itemClicked(history()->item(0));
    EXPECT_EQ(history()->toolTip(), history()->item(0)->text());
}

TEST_F(frmRouterTest, ClosingTheWindowDisconnects)
{
    FakeUpstream upstream;
    config.setValue(Network, QStringLiteral("PORT_MAIN"), QString::number(upstream.port()));
    makeWindow();
    window->Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(upstream.waitForLink());
    ASSERT_TRUE(upstream.serveHandshake());
    ASSERT_TRUE(LineTest::waitUntil([this] { return window->Connected(); }));
    // Qt sends the close event even to a window that was never shown. The window must not delete
    // itself on closing, since the unique_ptr owns it and it is asked for its state next.
    window->close();
    EXPECT_FALSE(window->Connected());
    EXPECT_TRUE(LineTest::waitUntil([&] { return !upstream.linked(); }));
}

// The router's window at both screen densities, with a line in its log.
class frmRouterFit : public WindowFit::AtParamDpi, public frmRouterTest, public ::testing::WithParamInterface<int> {};

// Every TEST_P of frmRouterFit runs once for each value in WindowFit::Dpis. AtParamDpi is the
// first base and so is constructed before the rest of the fixture, ahead of any window.
INSTANTIATE_TEST_SUITE_P(Dpi, frmRouterFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmRouterFit, EveryTextOfTheWindowShowsWhole)
{
    makeWindow();
    window->AddLog(QStringLiteral("クライアントが接続しました"));
    window->show();
    // Each fault found becomes a line of the joined text, so a failure prints them all, and an
    // empty text means there were none.
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "");
}
