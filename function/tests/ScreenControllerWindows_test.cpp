#include "WiredFacade.h"

#include <function/facade/basStandardFunction.h>
#include <function/facade/frmSystemStatus.h>
#include <function/publishing/frmScreenSelect.h>
#include <function/publishing/screencontrol/clsScreenControl.h>
#include <function/publishing/screencontrol/frmProducer.h>
#include <tests/support/EventLoopWait.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace {

// The screen choice and the built-in controller as the facade opens them,
// on a fake main line whose clients 2 and 5 are screens.
class ScreenControllerWindows : public WiredFacade {
protected:
    void SetUp() override
    {
        WiredFacade::SetUp();
        world.fake->names = QStringList{"Server", "", "Hall", "Pc3", "Pc4", "Gate", "Pc6"};
        world.fake->programTypes = QStringList{"<SCREEN>", "", "<SCREEN>", "<screen>", "", "<SCREEN><X>", ""};
        world.fake->winSockCount = 6;
        facade.references().messageBox = [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                                QMessageBox::StandardButtons) {
            boxes << text;
            return QMessageBox::Ok;
        };
        facade.references().starter = [this](const ProgramLaunch& launch) {
            started << launch.program.section(u'/', -1) + u' ' + launch.arguments.join(u' ');
            return Status::success();
        };
    }
    void setTool(const QString& value)
    {
        config.setValue(QStringLiteral("TOOL"), QStringLiteral("SCREEN_CONTROL"), value);
    }
    QStringList listed(frmScreenSelect* window)
    {
        QStringList names;
        auto* list = child<QListWidget>(window, QStringLiteral("lstScreen"));
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    QString hostBox(frmProducer* window) { return child<QLineEdit>(window, QStringLiteral("txtLogin"))->text(); }

    QStringList boxes;
    QStringList started;
};

TEST_F(ScreenControllerWindows, NothingOpensWhileTheLineIsDown)
{
    facade.ShowScreenController(QString());
    facade.ShowBuildinScreenController(QStringLiteral("Hall"));
    EXPECT_TRUE(windows<frmScreenSelect>().isEmpty());
    EXPECT_TRUE(windows<frmProducer>().isEmpty());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(ScreenControllerWindows, TheChoiceListsScreenStationsAndHandsThePickOn)
{
    join(QStringList{QStringLiteral("クラス名,コース番号")}, QStringList{QStringLiteral("ＩＤ,クラス")});
    facade.ShowScreenController(QString());
    frmScreenSelect* choice = onlyWindow<frmScreenSelect>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->windowTitle(), QStringLiteral("スクリーン端末"));
    EXPECT_TRUE(choice->isVisible());
    EXPECT_EQ(listed(choice), (QStringList{"Hall", "Gate"}));
    EXPECT_EQ(child<QListWidget>(choice, QStringLiteral("lstScreen"))->currentRow(), 0);

    // Not built in: the control tool starts with the pick.
    child<QListWidget>(choice, QStringLiteral("lstScreen"))->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>(choice, QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(started, QStringList{"VezuvuProducer Gate"});
    EXPECT_TRUE(windows<frmScreenSelect>().isEmpty());

    // Built in: the library's controller window opens on the pick.
    setTool(QStringLiteral("True"));
    facade.ShowBuildinScreenController(QString());
    choice = onlyWindow<frmScreenSelect>();
    ASSERT_NE(choice, nullptr);
    QTest::mouseClick(child<QPushButton>(choice, QStringLiteral("Command1")), Qt::LeftButton);
    frmProducer* producer = onlyWindow<frmProducer>();
    ASSERT_NE(producer, nullptr);
    EXPECT_EQ(hostBox(producer), QStringLiteral("Hall"));
    EXPECT_EQ(started.size(), 1);

    // 閉じる only closes; a dropped line closes the choice too.
    facade.ShowScreenController(QString());
    choice = onlyWindow<frmScreenSelect>();
    ASSERT_NE(choice, nullptr);
    QTest::mouseClick(child<QPushButton>(choice, QStringLiteral("Command2")), Qt::LeftButton);
    EXPECT_TRUE(windows<frmScreenSelect>().isEmpty());
    facade.ShowScreenController(QString());
    ASSERT_EQ(windows<frmScreenSelect>().size(), 1);
    world.drop();
    EXPECT_TRUE(windows<frmScreenSelect>().isEmpty());
}

TEST_F(ScreenControllerWindows, OneControllerIsReusedAndClosingItLeavesTheOtherWindows)
{
    join(QStringList{QStringLiteral("クラス名,コース番号")}, QStringList{QStringLiteral("ＩＤ,クラス")});
    // The screen is not there: the controller says so in the library's box.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(probe.serverPort()));
    probe.close();
    facade.ShowBuildinScreenController(QStringLiteral("127.0.0.1"));
    frmProducer* producer = onlyWindow<frmProducer>();
    ASSERT_NE(producer, nullptr);
    EXPECT_EQ(config.Value(QStringLiteral("SCREEN"), QStringLiteral("SERVER_NAME")), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("接続できません")});

    setTool(QStringLiteral("True"));
    facade.ShowScreenController(QStringLiteral("Gate"));
    EXPECT_EQ(onlyWindow<frmProducer>(), producer);
    EXPECT_EQ(hostBox(producer), QStringLiteral("Gate"));
    EXPECT_TRUE(started.isEmpty());

    facade.ShowVezuvuStatus();
    ASSERT_EQ(windows<frmSystemStatus>().size(), 1);
    producer->close();
    EXPECT_TRUE(windows<frmProducer>().isEmpty());
    EXPECT_EQ(windows<frmSystemStatus>().size(), 1);
    EXPECT_TRUE(windows<frmSystemStatus>().constFirst()->isVisible());

    // A new load starts unconnected, with the host last used.
    facade.ShowBuildinScreenController(QStringLiteral("Hall"));
    frmProducer* again = onlyWindow<frmProducer>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->screenControl().Connected());
}

} // namespace
