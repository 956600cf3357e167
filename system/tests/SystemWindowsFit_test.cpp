#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/client/frmLogin.h>
#include <system/client/frmWait.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/error/frmErrorView.h>
#include <system/error/frmNoteView.h>
#include <system/message/frmMessage.h>
#include <system/message/frmNewMessage.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/network/frmGetData.h>
#include <system/networkinfo/frmNetworkInfo.h>
#include <system/subline/SubLineWaitWindow.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every window of the system libraries, as each opens, at every screen
// density.
class SystemWindowsFit : public ::testing::TestWithParam<int> {
protected:
    ~SystemWindowsFit() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString faults(QWidget* window, const QStringList& underlays = {})
    {
        std::unique_ptr<QWidget> owned(window);
        window->show();
        return WindowFit::Faults(*window, underlays).join(u'\n');
    }

    ConfigDirScope m_config;
    WindowFit::ScreenDpi m_screen{GetParam()};
    FakeMainLine m_line;
    clsNetworkEventReceiver m_networkReceiver;
    clsVezuvuDataSystem m_data;
    QWidget m_main;
};

INSTANTIATE_TEST_SUITE_P(Dpi, SystemWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(SystemWindowsFit, TheLoginAndTheWaitWindows)
{
    clsVezuvuConfigSystem config;
    EXPECT_EQ(faults(new frmLogin(&m_line, &config, nullptr)).toStdString(), "");
    m_line.server = true;
    EXPECT_EQ(faults(new frmLogin(&m_line, &config, nullptr)).toStdString(), "") << "server";
    const std::shared_ptr<clsMainDataEventReceiver> receiver = m_data.NewReceiver(QStringLiteral("test"));
    auto* wait = new frmWait(&m_line, receiver.get(), &m_networkReceiver, &m_main, [] {});
    wait->setInfo(QStringLiteral("参加者データを受信しています"));
    EXPECT_EQ(faults(wait).toStdString(), "");
}

TEST_P(SystemWindowsFit, TheErrorAndNoteViews)
{
    const QStringList errors{QStringLiteral("2026/12/14 10:00:00 クラスデータが壊れています"),
                             QStringLiteral("2026/12/14 10:00:05 ファイルに書き込めませんでした")};
    EXPECT_EQ(faults(new frmErrorView(errors, nullptr)).toStdString(), "");
    EXPECT_EQ(faults(new frmNoteView(errors, nullptr)).toStdString(), "");
    // The error and note windows grow with their lists: every line is
    // read without scrolling while the screen has room.
    for (QDialog* window : std::initializer_list<QDialog*>{new frmErrorView(errors, nullptr), new frmNoteView(errors, nullptr)}) {
        std::unique_ptr<QDialog> owned(window);
        window->show();
        EXPECT_EQ(WindowFit::GrownTextFaults(*window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))).join(u'\n').toStdString(), "")
            << window->windowTitle().toStdString();
    }
    EXPECT_EQ(faults(new frmNoteView({}, nullptr)).toStdString(), "") << "no notes";
    // A network error as the error object shows it, heading and hint
    // included, with a private error raised after it into the same window.
    clsVezuvuErrorSystem error;
    QPointer<QWidget> shown;
    QList<QPointer<QWidget>> windows;
    error.setWindowPresenter([&](QWidget* window, bool, QWidget*) {
        if (!shown)
            shown = window;
        windows << window;
        window->show();
    });
    error.RaiseError(QStringLiteral("大会フォルダ /home/results/events/2026-spring-middle-distance がありません。"),
                     VEZUVU_ERROR_NETWORK);
    ASSERT_FALSE(shown.isNull());
    const auto* text1 = shown->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text1, nullptr);
    EXPECT_EQ(WindowFit::Faults(*shown).join(u'\n').toStdString(), "") << "a network error";
    EXPECT_EQ(WindowFit::GrownTextFaults(*text1).join(u'\n').toStdString(), "") << "a network error";
    error.RaiseError(QStringLiteral("Startlist.dat の 12 行目を読めませんでした。"));
    EXPECT_EQ(WindowFit::Faults(*shown).join(u'\n').toStdString(), "") << "and a private error";
    EXPECT_EQ(WindowFit::GrownTextFaults(*text1).join(u'\n').toStdString(), "") << "and a private error";
    for (const QPointer<QWidget>& window : std::as_const(windows))
        delete window.data();
}

TEST_P(SystemWindowsFit, TheMessageWindows)
{
    EXPECT_EQ(faults(new frmMessage(nullptr)).toStdString(), "");
    EXPECT_EQ(faults(new frmNewMessage(nullptr)).toStdString(), "");
}

TEST_P(SystemWindowsFit, TheLineWindows)
{
    EXPECT_EQ(faults(new frmGetData()).toStdString(), "");
    // The grey panel lies under the list and the button on purpose.
    EXPECT_EQ(faults(new frmNetworkInfo(&m_line, &m_networkReceiver), {QStringLiteral("Shape1")}).toStdString(), "");
    EXPECT_EQ(faults(new SubLineWaitWindow(QStringLiteral("サブラインに接続しています"))).toStdString(), "");
}

} // namespace
