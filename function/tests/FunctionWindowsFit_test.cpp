#include "FacadeWindowsFit.h"

#include <common/ProgramLaunch.h>
#include <data/ecard/clsBackupLabel.h>
#include <function/timing/frmBackupLabel.h>

#include <QFileInfo>

#include <gtest/gtest-spi.h>

#include <type_traits>

// One namespace a file: a unity build compiles several test files as one.
namespace FunctionWindowsFitTests {

namespace {

const QString Header = QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属");

// Every window the function library opens, on a small event with finished,
// running and absent runners, at both screen densities. A window that opens
// modal is checked where it shows and closed.
class FunctionWindowsFit : public FacadeWindowsFit {
protected:
    void SetUp() override
    {
        WiredFacade::SetUp();
        // The card readers run as programs of their own, whose windows their
        // own tests check: none is started from here.
        facade.references().starter = [](const ProgramLaunch&) { return Status::success(); };
        mainForm.resize(1200, 800);
        mainForm.show();
        join({QStringLiteral("クラス名,コース番号,表彰数"), QStringLiteral("M21A,1,3"), QStringLiteral("W21A,2,3")},
             {Header, QStringLiteral("101,M21A,10:00:00,500,山田　太郎,やまだ　たろう,30,東京ＯＬＣ"),
              QStringLiteral("102,M21A,10:02:00,501,佐藤　一郎,さとう　いちろう,41,大阪ＯＬクラブ"),
              QStringLiteral("201,W21A,10:01:00,600,鈴木　花子,すずき　はなこ,25,京都大学ＯＬ部")},
             {QStringLiteral("自動計時データ,101,,0:45:12,10:45:12"), QStringLiteral("欠席,201")});
    }
};

INSTANTIATE_TEST_SUITE_P(Dpi, FunctionWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(FunctionWindowsFit, TheRunnerWindows)
{
    check("ShowRunnerInfomation", [this] { facade.ShowRunnerInfomation(101); });
    check("ShowRunnerEdit", [this] { facade.ShowRunnerEdit(101); });
    check("ShowRunnerLapEdit", [this] { facade.ShowRunnerLapEdit(101); });
    check("ShowRunnerEntryEdit", [this] { facade.ShowRunnerEntryEdit(101); });
    check("ShowRunnerIDEdit", [this] { facade.ShowRunnerIDEdit(101); });
    check("ShowRunnerClassEdit", [this] { facade.ShowRunnerClassEdit(101); });
    check("ShowRunnerOption", [this] { facade.ShowRunnerOption(101, QStringLiteral("ミリ秒")); });
    check("ShowEcardInfomation", [this] { facade.ShowEcardInfomation(101); });
    check("ShowDeleteID", [this] { facade.ShowDeleteID(101); });
    check("ShowAbsentInput", [this] { facade.ShowAbsentInput(); });
    check("ShowResultEdit", [this] { facade.ShowResultEdit(); });
    check("ShowInputPinchRunner", [this] { facade.ShowInputPinchRunner(); });
    check("ShowOpenEntry", [this] { facade.ShowOpenEntry(); });
    check("ShowDetailedDialog", [this] { facade.ShowDetailedDialog(QStringLiteral("101,102,201")); });
}

TEST_P(FunctionWindowsFit, TheClassAndEventWindows)
{
    check("ShowClassInfo", [this] { facade.ShowClassInfo(10000001); });
    check("ShowClassEdit", [this] { facade.ShowClassEdit(1); });
    check("ShowEventProperty", [this] { facade.ShowEventProperty(); });
    check("ShowVezuvuStatus", [this] { facade.ShowVezuvuStatus(); });
    check("ShowSetPenaCheckStatus", [this] { facade.ShowSetPenaCheckStatus(0, 0); });
    check("ShowLapAnalisisView", [this] { facade.ShowLapAnalisisView(); });
    check("ShowLapSelect", [this] { facade.ShowLapSelect(); });
    check("ShowSetClock", [this] { facade.ShowSetClock(); });
    check("ShowSyncClock", [this] { facade.ShowSyncClock(); });
}

TEST_P(FunctionWindowsFit, TheTimingWindows)
{
    check("ShowEcardCaution", [this] { facade.ShowEcardCaution(); });
    check("ShowEcardPreRunInfomation", [this] { facade.ShowEcardPreRunInfomation(); });
    // The card readers open no window here: they start programs of their
    // own, whose windows their own tests check. (The timing edit waits for
    // the server's lock; its own test opens and checks it.)
    QStringList started;
    facade.references().starter = [&started](const ProgramLaunch& launch) {
        started << QFileInfo(launch.program).fileName();
        return Status::success();
    };
    facade.ShowEcard250Reader();
    facade.ShowEcard250PreRunReader();
    EXPECT_EQ(started, (QStringList{QStringLiteral("VezuvuEcardReader"), QStringLiteral("VezuvuEmit")}));
    check("ShowSportIdentStartCheck", [this] { facade.ShowSportIdentStartCheck(); });
    check("ShowSportIdentAutoLoad", [this] { facade.ShowSportIdentAutoLoad(); });
    clsBackupLabel label;
    label.PinValue(31, QStringLiteral("●"));
    label.PinValue(177, QStringLiteral("※"));
    frmBackupLabel backup;
    backup.DataSet(label);
    backup.show();
    checkOpen(&backup);
}

TEST_P(FunctionWindowsFit, ThePrintAndPageWindows)
{
    check("ShowPrintResult", [this] { facade.ShowPrintResult(); });
    check("ShowPrintNoReturnList", [this] { facade.ShowPrintNoReturnList(); });
    check("ShowPrintPrizeList", [this] { facade.ShowPrintPrizeList(); });
    check("ShowPrintLapList", [this] { facade.ShowPrintLapList(); });
    check("ShowPrintLapAnalysis", [this] { facade.ShowPrintLapAnalysis(); });
    check("ShowPrintOpenSheet", [this] { facade.ShowPrintOpenSheet(); });
    check("ShowPrintOption", [this] { facade.ShowPrintOption(); });
    check("ShowLabelPrint", [this] { facade.ShowLabelPrint(); });
    check("ShowSaveResultHtml", [this] { facade.ShowSaveResultHtml(); });
    check("ShowSaveResultChtml", [this] { facade.ShowSaveResultChtml(); });
    check("ShowSaveStartListHtml", [this] { facade.ShowSaveStartListHtml(); });
    check("ShowSaveStartListChtml", [this] { facade.ShowSaveStartListChtml(); });
    check("PrintPersonalLap", [this] { facade.PrintPersonalLap(101); });
    check("PrintPenaReport", [this] { facade.PrintPenaReport(101); });
    check("ShowBuildinScreenController", [this] { facade.ShowBuildinScreenController(QString()); });
}

// A check that sees fewer windows than it is to check fails, not passes
// having seen nothing.
TEST_P(FunctionWindowsFit, ACheckThatOpensTooFewWindowsFails)
{
    static std::remove_pointer_t<decltype(this)>* self;
    self = this;
    EXPECT_NONFATAL_FAILURE(self->check("nothing", [] {}), "opened 0 of the 1 windows");
    EXPECT_NONFATAL_FAILURE(self->check("one of two", [] { self->facade.ShowVezuvuStatus(); }, 2),
                            "opened 1 of the 2 windows");
    // A window never shown is not taken as fitting.
    QWidget hidden;
    EXPECT_FALSE(WindowFit::Faults(hidden).isEmpty());
}

} // namespace

} // namespace FunctionWindowsFitTests
