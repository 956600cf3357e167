/*
 * Follows a connect request from the client object to a fake line that records connects,
 * reconnects and disconnects. A blank host goes by way of the login window, while a given host
 * reaches the line directly. From then on a wait window stands and raised errors are held back,
 * until the finished handshake or the abort button releases them as one message.
 */
#include "ClientFixture.h"

#include <system/config/clsVezuvuConfigSystem.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace ClientTest;
using clsStandardNetworkTest = ClientFixture;

// Everything the configuration store holds, as bytes.
QByteArray storedSettings(const QString& folder)
{
    QByteArray all;
    // Files directly in the folder are read; subfolders are not entered.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

TEST_F(clsStandardNetworkTest, TheLoginAnswerConnectsBehindAWaitWindowOwnedByTheMainWindow)
{
    m_client->Connect(QString());
    frmLogin* login = loginWindow();
    ASSERT_NE(login, nullptr);
    auto* host = login->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // Emptying the box first makes the typed text the whole value, whether or not the preset host
    // is selected.
    host->clear();
    QTest::keyClicks(host, QStringLiteral("srv01,secret"));
    click(login, "Command1");
    settle();

    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("srv01,secret")});
    ASSERT_EQ(waitWindows().size(), 1);
    EXPECT_EQ(waitWindows().first()->parentWidget(), &m_main);
    // The answer is split at the comma: the line gets "srv01,secret", the store gets "srv01".
    EXPECT_EQ(m_client->ConfigSystemObject()->Value(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME")),
              QStringLiteral("srv01"));
    EXPECT_FALSE(storedSettings(m_config.path()).contains("secret")) << "the password is never stored";

    // Errors are collected from the answer on.
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("held"));
    EXPECT_TRUE(m_errors.isEmpty());
    m_line->finishHandshake();
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("・ held\n")});
}

TEST_F(clsStandardNetworkTest, AnAnswerWhileConnectedReconnects)
{
    // With the line already up, the same answer has to arrive as a reconnect and not as a second
    // connect.
    m_line->finishHandshake();
    m_client->Connect(QStringLiteral(" "));
    frmLogin* login = loginWindow();
    ASSERT_NE(login, nullptr);
    click(login, "Command1");
    settle();
    // The host box was left as it came, so its preset goes to the line.
    EXPECT_EQ(m_line->reconnects, QStringList{QStringLiteral("localhost")});
    EXPECT_TRUE(m_line->connects.isEmpty());
}

TEST_F(clsStandardNetworkTest, AbortDuringTheHandshakeClosesTheWindowAndEndsCollecting)
{
    m_client->Connect(QStringLiteral("srv01"));
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("collected"));
    ASSERT_EQ(waitWindows().size(), 1);
    click(waitWindows().first(), "Command1");
    settle();
    EXPECT_TRUE(waitWindows().isEmpty());
    EXPECT_EQ(m_line->disconnects, 0) << "nothing was connected";
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("・ collected\n")});
    m_client->ErrorSystemObject()->RaiseError(QStringLiteral("later"));
    // The collected batch is the first entry and "later" the second.
    EXPECT_EQ(m_errors.size(), 2) << "errors show at once again";
}

TEST_F(clsStandardNetworkTest, AbortOnAConnectedLineDisconnectsIt)
{
    m_client->Connect(QStringLiteral("srv01"));
    // The handshake finished, but the wait window is still up (another
    // handler of the same event was slow): the button drops the line.
    m_line->connected = true;
    // The flag was set by hand because finishHandshake() would also lead to the wait window
    // closing, and this click needs it.
    click(waitWindows().first(), "Command1");
    settle();
    EXPECT_EQ(m_line->disconnects, 1);
    EXPECT_TRUE(waitWindows().isEmpty());
}

TEST_F(clsStandardNetworkTest, ClosingTheClientClosesItsWindows)
{
    // One call with a host and one without, so that a wait window and a login window are open
    // together.
    m_client->Connect(QStringLiteral("srv01"));
    m_client->Connect(QString());
    // value(0) gives null on an empty list, which the ASSERT below catches; QPointer turns null
    // once its window is deleted.
    QPointer<frmWait> wait = waitWindows().value(0);
    QPointer<frmLogin> login = loginWindow();
    ASSERT_TRUE(wait && login);
    // There is no settle() after this, so the windows must be deleted by the time the destructor
    // returns; a deferred delete would fail here.
    m_client.reset();
    EXPECT_TRUE(wait.isNull());
    EXPECT_TRUE(login.isNull());
}

} // namespace
