#include "BridgeTestSupport.h"

#include <server/bridgecore/BridgeServerSide.h>
#include <server/bridgecore/frmBridge.h>
#include <server/bridgecore/frmBridgeClientSide.h>
#include <server/bridgecore/frmBridgeServerSide.h>
#include <server/bridgecore/BridgeClientSide.h>
#include <tests/support/MenuHover.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using BridgeTest::Middle;
using BridgeTest::RawEnd;

bool shown(const QWidget* widget)
{
    return !widget->isHidden();
}

TEST(frmBridgeEnd, FollowsTheMainLineAndTheBridgeLink)
{
    Middle middle;
    ASSERT_TRUE(middle.start());
    frmBridge middleWindow(middle.bridge);
    EXPECT_EQ(middleWindow.windowTitle(), QStringLiteral("ネットワークブリッジ　（中間）"));
    EXPECT_EQ(middleWindow.serverText(), QStringLiteral("Server: "));

    BridgeServerSide end;
    end.setBridgePort(middle.port(MiddleBridge::ServerSide));
    end.setSecretSource([] { return BridgeTest::Secret; });
    frmBridgeServerSide window(end);
    QStringList messages;
    window.setMessagePresenter([&](QWidget*, const QString& text) { messages << text; });
    int mainLineConnects = 0;
    window.setMainLineCommands({[&] { ++mainLineConnects; }, {}});

    EXPECT_EQ(window.windowTitle(), QStringLiteral("ネットワークブリッジ　（サーバ側）"));
    EXPECT_FALSE(shown(window.picMain()));
    EXPECT_EQ(window.statusText(), QStringLiteral("ネットワークに接続していません"));
    EXPECT_TRUE(window.mnuConnect()->isEnabled());
    EXPECT_FALSE(window.mnuDisconnect()->isEnabled());
    EXPECT_FALSE(window.cmdDisconnect()->isEnabled());
    window.mnuConnect()->trigger();
    EXPECT_EQ(mainLineConnects, 1);

    end.NetworkConnect(QStringLiteral("Srv"));
    end.ChangeDataArrival(QStringList({QStringLiteral("a,1"), QStringLiteral("a,2")}), 0);
    EXPECT_TRUE(shown(window.picMain()));
    EXPECT_FALSE(shown(window.picBridgeInfo()));
    EXPECT_EQ(window.statusText(), QStringLiteral("Srv に接続しました"));
    EXPECT_FALSE(window.mnuConnect()->isEnabled());
    EXPECT_TRUE(window.mnuDisconnect()->isEnabled());
    EXPECT_EQ(window.lblSyncTag()->text(), QStringLiteral("2"));

    window.txtBridge()->setText(QStringLiteral(" "));
    window.cmdConnect()->click();
    EXPECT_EQ(messages, QStringList({QStringLiteral("サーバに接続できません")}));
    EXPECT_TRUE(window.cmdConnect()->isEnabled());

    window.txtBridge()->setText(QStringLiteral("127.0.0.1"));
    window.cmdConnect()->click();
    EXPECT_FALSE(window.cmdConnect()->isEnabled());
    EXPECT_FALSE(window.txtBridge()->isEnabled());
    ASSERT_TRUE(LineTest::waitUntil([&] { return middleWindow.serverText().startsWith(QStringLiteral("Server: Connected(")); }));
    EXPECT_TRUE(shown(window.picBridgeInfo()));
    EXPECT_TRUE(window.cmdDisconnect()->isEnabled());
    EXPECT_FALSE(shown(window.otherEndIndicator()));

    RawEnd client(MiddleBridge::ClientSide);
    ASSERT_TRUE(client.join(middle, QStringLiteral("target")));
    ASSERT_TRUE(LineTest::waitUntil([&] { return shown(window.otherEndIndicator()); }));
    EXPECT_EQ(window.otherEndLabel()->text(), QStringLiteral("Target"));

    window.cmdDisconnect()->click();
    EXPECT_FALSE(shown(window.picBridgeInfo()));
    EXPECT_TRUE(window.cmdConnect()->isEnabled());
    EXPECT_TRUE(window.txtBridge()->isEnabled());
    EXPECT_FALSE(window.cmdDisconnect()->isEnabled());
    ASSERT_TRUE(LineTest::waitUntil([&] { return middleWindow.serverText() == QStringLiteral("Server:"); }));
    EXPECT_EQ(window.lblSyncTag()->text(), QStringLiteral("2"));

    end.NetworkDisconnect();
    EXPECT_FALSE(shown(window.picMain()));
    EXPECT_TRUE(window.lblSyncTag()->text().isEmpty());
}

TEST(frmBridgeEnd, BothEndsKeepTheirLineWhileTheMenusAreHovered)
{
    BridgeServerSide serverEnd;
    frmBridgeServerSide serverWindow(serverEnd);
    BridgeClientSide clientEnd;
    frmBridgeClientSide clientWindow(clientEnd);
    for (auto [end, window] : {std::pair<BridgeEnd*, frmBridgeEnd*>{&serverEnd, &serverWindow},
                               std::pair<BridgeEnd*, frmBridgeEnd*>{&clientEnd, &clientWindow}}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->show();
        HoverMenus(*window);
        EXPECT_TRUE(ShownStatusTexts(*window->statusBar()).contains(QStringLiteral("ネットワークに接続していません")));
        end->NetworkConnect(QStringLiteral("Srv"));
        HoverMenus(*window);
        EXPECT_TRUE(ShownStatusTexts(*window->statusBar()).contains(QStringLiteral("Srv に接続しました")));
    }
}

TEST(frmBridgeEnd, TheClientSideWindowHasItsOwnCaption)
{
    BridgeClientSide end;
    frmBridgeClientSide window(end);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ネットワークブリッジ　（クライアント側）"));
    EXPECT_EQ(window.txtBridge()->text(), frmBridgeEnd::DefaultBridgeHost);
}

// The three bridge windows at every screen density, and at twice the
// ordinary, where a window fixed in the ordinary screen's pixels cuts the
// tops of its lines; the server side's on the line.
class frmBridgeFit : public ::testing::TestWithParam<int> {
protected:
    WindowFit::ScreenDpi m_screen{GetParam()};
};

const int BridgeDpis[] = {96, ScreenDensity::DenseDpi, ScreenDensity::DenserDpi, ScreenDensity::DoubleDpi};

INSTANTIATE_TEST_SUITE_P(Dpi, frmBridgeFit, ::testing::ValuesIn(BridgeDpis), WindowFit::DpiName);

TEST_P(frmBridgeFit, EveryTextOfTheWindowsShowsWhole)
{
    Middle middle;
    ASSERT_TRUE(middle.start());
    frmBridge middleWindow(middle.bridge);
    middleWindow.show();
    EXPECT_EQ(WindowFit::Faults(middleWindow).join(u'\n').toStdString(), "");

    BridgeServerSide serverEnd;
    frmBridgeServerSide serverWindow(serverEnd);
    serverWindow.setMessagePresenter([](QWidget*, const QString&) {});
    serverWindow.show();
    EXPECT_EQ(WindowFit::Faults(serverWindow).join(u'\n').toStdString(), "") << "off the line";
    serverEnd.NetworkConnect(QStringLiteral("Srv"));
    EXPECT_EQ(WindowFit::Faults(serverWindow).join(u'\n').toStdString(), "") << "on the line";
    HoverMenus(serverWindow);
    EXPECT_EQ(WindowFit::Faults(serverWindow).join(u'\n').toStdString(), "") << "after the menus were hovered";

    BridgeClientSide clientEnd;
    frmBridgeClientSide clientWindow(clientEnd);
    clientWindow.show();
    EXPECT_EQ(WindowFit::Faults(clientWindow).join(u'\n').toStdString(), "");
}

} // namespace
