#include "FacadeWindowsFit.h"

#include <data/names/clsNameDatabase.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/edit/frmChangeEntry.h>
#include <function/edit/frmNameSearch.h>
#include <function/edit/frmRunnerDetail.h>
#include <function/edit/frmRunnerInfo.h>
#include <function/publishing/screencontrol/frmProducer.h>
#include <function/timing/frmEcard250.h>
#include <function/timing/frmEcardCaution.h>
#include <function/timing/frmRegnlyData.h>
#include <platform/serial/SerialLineKeeper.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeScreen.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/SerialCable.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

// One namespace a file: a unity build compiles several test files as one.
namespace FunctionSubWindowsFitTests {

namespace {

const QString Header = QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属");

// A clean read of course 1 (31 32 33) by the card, the reading unit at 32
// minutes.
QString cardRead(int card)
{
    return QStringLiteral("26/11/15 10:30:00, Card No. (%1), (2011,Week 7), 0, 00:00:00, 31, 00:05:00, "
                          "32, 00:10:00, 33, 00:15:00, 250, 00:32:00")
        .arg(card);
}

// The windows of the function library that its plain window calls do not
// reach: the screen controller and its choice, the built-in Emit 250
// reader, the search result list, and the windows a button or a cell of
// another window opens. A small event with finished, running and absent
// runners, at both screen densities; a window that opens modal is checked
// where it shows and closed.
class FunctionSubWindowsFit : public FacadeWindowsFit {
protected:
    void SetUp() override
    {
        WiredFacade::SetUp();
        facade.references().beep = [] {};
        facade.references().messageBox = [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                                QMessageBox::StandardButtons) {
            boxes << text;
            return QMessageBox::Ok;
        };
        names = std::make_unique<clsVezuvuNameDataSystem>();
        auto database = names->NameDataBaseObject();
        database->Add(QStringLiteral("山田 太郎"), QStringLiteral("ヤマダ タロウ"), QStringLiteral("東京ＯＬＣ"));
        database->Add(QStringLiteral("山田 花子"), QStringLiteral("ヤマダ ハナコ"),
                      QStringLiteral("京都大学オリエンテーリング部"));
        facade.NameSystemObject(names.get());
        // Clients 2 and 5 of the line are display screens.
        world.fake->names = QStringList{"Server", "", "Hall", "Pc3", "Pc4", "Gate", "Pc6"};
        world.fake->programTypes = QStringList{"<SCREEN>", "", "<SCREEN>", "<screen>", "", "<SCREEN><X>", ""};
        world.fake->winSockCount = 6;
        mainForm.resize(1200, 800);
        mainForm.show();

        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(QStringList{
            QStringLiteral("クラス名,コース番号,表彰数"), QStringLiteral("M21A,1,3"), QStringLiteral("W21A,2,3")});
        world.line.RaiseStartListArrival(QStringList{
            Header, QStringLiteral("101,M21A,10:00:00,500,山田　太郎,やまだ　たろう,30,東京ＯＬＣ"),
            QStringLiteral("102,M21A,10:02:00,501,佐藤　一郎,さとう　いちろう,41,大阪ＯＬクラブ"),
            QStringLiteral("201,W21A,10:01:00,600,鈴木　花子,すずき　はなこ,25,京都大学ＯＬ部")});
        world.line.RaiseEmitDataArrival(
            QString::fromUtf8("**:1\n00:-1\n01:31\n02:32\n03:33\n\n**:2\n00:-1\n01:41\n02:42\n99:100").split(u'\n'));
        world.line.RaiseSpareCardDataArrival(QStringList{QStringLiteral("900001"), QStringLiteral("900002")});
        world.journal({QStringLiteral("Ｅカードログ,101,REGNLY,") + cardRead(500),
                       QStringLiteral("自動計時データ,101,,0:45:12,10:45:12"), QStringLiteral("欠席,201"),
                       QStringLiteral("Ｅカード予備データ,") + cardRead(900001)});
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    template <typename Window>
    Window* shownWindow()
    {
        for (QWidget* window : openWindows())
            if (auto* found = qobject_cast<Window*>(window))
                return found;
        for (Window* found : mainForm.findChildren<Window*>())
            if (found->isVisible())
                return found;
        return nullptr;
    }

    std::unique_ptr<clsVezuvuNameDataSystem> names;
    QStringList boxes;
};

INSTANTIATE_TEST_SUITE_P(Dpi, FunctionSubWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(FunctionSubWindowsFit, TheScreenWindows)
{
    check("ShowBuildinScreenController", [this] { facade.ShowBuildinScreenController(QString()); });
    check("ShowScreenController", [this] { facade.ShowScreenController(QString()); });

    // The built-in controller on a screen that answers: its login, the
    // panels of a controlled screen, and the login again after 切断.
    FakeScreen screen;
    screen.contentsList = QStringLiteral("Menu1.txt,Menu2.txt");
    screen.htmlList = QStringLiteral("Top.htm");
    ASSERT_TRUE(screen.listen());
    config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(screen.port()));
    config.setValue(QStringLiteral("TOOL"), QStringLiteral("SCREEN_CONTROL"), QStringLiteral("True"));
    check("ShowBuildinScreenController", [&] {
        facade.ShowBuildinScreenController(QStringLiteral("127.0.0.1"));
        auto* producer = shownWindow<frmProducer>();
        ASSERT_NE(producer, nullptr);
        ASSERT_TRUE(waitUntil([&] { return producer->findChild<QWidget*>(QStringLiteral("picMain"))->isVisible(); }));
        ASSERT_TRUE(waitUntil([&] { return screen.commands().size() >= 3; }));
        settle();
    });
    check("ShowScreenController", [&] {
        facade.ShowScreenController(QStringLiteral("127.0.0.1"));
        auto* producer = shownWindow<frmProducer>();
        ASSERT_NE(producer, nullptr);
        ASSERT_TRUE(waitUntil([&] { return producer->findChild<QWidget*>(QStringLiteral("picMain"))->isVisible(); }));
        QTest::mouseClick(producer->findChild<QPushButton*>(QStringLiteral("cmdDisconnect")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return producer->findChild<QWidget*>(QStringLiteral("picLogin"))->isVisible(); }));
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_P(FunctionSubWindowsFit, TheEmit250Reader)
{
    // No port chosen yet: the port prompt, then the window not reading.
    check("ShowBuildinEcard250Reader", [this] { facade.ShowBuildinEcard250Reader(); });
    check("ShowBuildinEcard250PreRunReader", [this] { facade.ShowBuildinEcard250PreRunReader(); });

    // Reading from a unit, a card read; then the unit's cable pulled, and a
    // port that does not open: the longest status lines.
    SerialCable cable;
    Emit250Unit unit(cable.device());
    config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM7"), cable.path());
    config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QStringLiteral("7"));
    const auto open = [this](bool preRun) {
        if (preRun)
            facade.ShowBuildinEcard250PreRunReader();
        else
            facade.ShowBuildinEcard250Reader();
        return shownWindow<frmEcard250>();
    };
    for (const bool preRun : {false, true}) {
        SCOPED_TRACE(preRun ? "pre-run" : "read");
        check(preRun ? "ShowBuildinEcard250PreRunReader" : "ShowBuildinEcard250Reader", [&] {
            frmEcard250* reader = open(preRun);
            ASSERT_NE(reader, nullptr);
            ASSERT_TRUE(reader->ReadMode());
            int taken = 0;
            QObject::connect(reader, &frmEcard250::cardTaken, reader, [&] { ++taken; });
            Emit250FrameBuilder card;
            card.card(preRun ? 501 : 500).week(7).year(11).slot(1, 0, 0).slot(2, 31, 300).slot(3, 32, 600);
            card.slot(4, 33, 900).slot(5, 250, 1920);
            unit.lay(card);
            ASSERT_TRUE(waitUntil([&] { return taken > 0; }));
            settle();
        });
    }
    check("the cable pulled", [&] {
        frmEcard250* reader = open(false);
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(reader->ReadMode());
        cable.pull();
        ASSERT_TRUE(waitUntil([&] { return reader->lineKeeper().isLost(); }));
        EXPECT_TRUE(reader->statusText().startsWith(QStringLiteral("【エラー】 ２５０ユニットとの通信が切れました")));
    });
    config.setValue(QStringLiteral("SERIAL"), QStringLiteral("COM7"), QStringLiteral("/dev/nonexistent-port"));
    check("a port that does not open", [&] {
        frmEcard250* reader = open(false);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->statusText(), QStringLiteral("【エラー】 ２５０ユニットと通信できません"));
    });
}

// A search that finds several: the list of what it found, an ID of no
// runner among them. (One found opens that runner's or class's window.)
TEST_P(FunctionSubWindowsFit, TheSearchResultList)
{
    check("ShowDetailedDialog", [this] { facade.ShowDetailedDialog(QStringLiteral("101,102,201,999")); });
}

TEST_P(FunctionSubWindowsFit, TheWindowsButtonsOpen)
{
    // 詳細情報 from the runner's information window, for each kind of runner.
    for (const int id : {101, 102, 201}) {
        SCOPED_TRACE(id);
        facade.ShowRunnerInfomation(id);
        auto* info = shownWindow<frmRunnerInfo>();
        ASSERT_NE(info, nullptr);
        check("frmRunnerDetail", [&] { info->findChild<QAction*>(QStringLiteral("mnuResult"))->trigger(); });
        info->close();
    }

    // The name search of the entry edit (Ctrl+↓ in the name box), with
    // names found.
    facade.ShowRunnerEntryEdit(101);
    auto* entry = shownWindow<frmChangeEntry>();
    ASSERT_NE(entry, nullptr);
    QTest::keyClick(entry->findChild<QLineEdit*>(QStringLiteral("txtNamae")), Qt::Key_Down, Qt::ControlModifier);
    auto* search = entry->findChild<frmNameSearch*>();
    ASSERT_NE(search, nullptr);
    search->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("ヤマダ"));
    ASSERT_EQ(search->findChild<QListWidget*>(QStringLiteral("List2"))->count(), 2);
    checkOpen(search);
    entry->close();

    // The read log of a spare card, from its cell in the caution window.
    facade.ShowEcardCaution();
    auto* caution = shownWindow<frmEcardCaution>();
    ASSERT_NE(caution, nullptr);
    auto* spare = caution->findChild<QTableView*>(QStringLiteral("grdYobi"));
    ASSERT_NE(spare, nullptr);
    const QModelIndex log = spare->model()->index(0, 7);
    ASSERT_FALSE(log.data().toString().isEmpty());
    spare->setCurrentIndex(log);
    emit spare->doubleClicked(log);
    checkOpen(caution->findChild<frmRegnlyData*>());
    caution->close();
}

} // namespace

} // namespace FunctionSubWindowsFitTests
