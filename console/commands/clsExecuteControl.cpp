#include "clsExecuteControl.h"

#include "ConsoleFunction.h"
#include "ConsoleVersion.h"

#include <common/ui/basCommonGeneral.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Files are asked for by the library's own dialogs, runners chosen in its
// windows.
const QString NoFile;
constexpr qint32 NoRunner = 0;
// The penalty-check window centred on the screen.
constexpr qint32 Centred = -1;

} // namespace

clsExecuteControl::clsExecuteControl(const Objects& objects, const EditorFactory& makeEditor)
    : m_objects(objects)
{
    if (makeEditor)
        m_customShortCut = makeEditor(m_objects.mainForm);
}

clsExecuteControl::~clsExecuteControl()
{
    // An editor without an owner is the dispatcher's.
    if (m_customShortCut && !m_customShortCut->parent())
        delete m_customShortCut.data();
}

QString clsExecuteControl::VersionText()
{
    return QStringLiteral("Vezuvu for Windows\nVer.%1\nBuild %2")
        .arg(ConsoleVersion::versionText())
        .arg(ConsoleVersion::build());
}

void clsExecuteControl::Execute(int code, const QVariant& expression)
{
    ConsoleFunction* f = m_objects.function;
    ConsoleConnection* line = m_objects.connection;
    const auto facade = [f](auto call) {
        if (f)
            call(*f);
    };
    switch (code) {
    case 1000: return facade([](ConsoleFunction& x) { x.ShowLabelPrint(); });
    case 1001: return facade([](ConsoleFunction& x) { x.SaveGsysStartList(NoFile); });
    case 1002: return facade([](ConsoleFunction& x) { x.ShowEcard250PreRunReader(); });
    case 1003: return facade([](ConsoleFunction& x) { x.ShowEcardPreRunInfomation(); });
    case 1004: return facade([](ConsoleFunction& x) { x.ShowOpenEntry(); });
    case 1005: return facade([](ConsoleFunction& x) { x.ShowInputPinchRunner(); });
    case 1008: return facade([](ConsoleFunction& x) { x.LoadGsysGoalData(NoFile); });
    case 1009: return facade([](ConsoleFunction& x) { x.ShowEcard250Reader(); });
    case 1010: return facade([](ConsoleFunction& x) { x.ShowGsysEdit(); });
    case 1011: return facade([](ConsoleFunction& x) { x.ShowResultEdit(); });
    case 1012: return facade([](ConsoleFunction& x) { x.ShowAbsentInput(); });
    case 1013: return facade([](ConsoleFunction& x) { x.ShowPrintResult(); });
    case 1014: return facade([](ConsoleFunction& x) { x.ShowPrintLapList(); });
    case 1015: return facade([](ConsoleFunction& x) { x.ShowPrintLapAnalysis(); });
    case 1016: return facade([](ConsoleFunction& x) { x.ShowPrintPrizeList(); });
    case 1017: return facade([](ConsoleFunction& x) { x.ShowPrintNoReturnList(); });
    case 1018: return facade([](ConsoleFunction& x) { x.ShowSaveResultChtml(); });
    case 1019: return facade([](ConsoleFunction& x) { x.ShowSaveResultHtml(); });
    case 1020: return facade([](ConsoleFunction& x) { x.SaveResultText(NoFile); });
    case 1021: return facade([](ConsoleFunction& x) { x.SaveNoReturnText(NoFile); });
    case 1022: return facade([](ConsoleFunction& x) { x.SaveLapFile(NoFile); });
    case 1024: return facade([](ConsoleFunction& x) { x.ShowSyncClock(); });
    case 1026: return facade([](ConsoleFunction& x) { x.ShowSetClock(); });
    case 1027:
        if (line)
            line->ShowLogin();
        return;
    case 1028:
        if (line)
            line->NetworkDisconnect();
        return;
    case 1029:
        if (line)
            line->ShowMessageWindow();
        return;
    case 1030: return facade([](ConsoleFunction& x) { x.ShowNetworkInfomation(); });
    case 1031: return facade([](ConsoleFunction& x) { x.ShowPrintOpenSheet(); });
    case 1032: return facade([](ConsoleFunction& x) { x.ShowScreenController(QString()); });
    case 1033: return facade([](ConsoleFunction& x) { x.ShowSetPenaCheckStatus(Centred, Centred); });
    case 1034: return facade([](ConsoleFunction& x) { x.ShowLapAnalisisView(); });
    case 1038: return facade([](ConsoleFunction& x) { x.ShowLapSelect(); });
    case 1039: return facade([](ConsoleFunction& x) { x.LoadSportIdentLap(NoFile); });
    case 1042: return facade([](ConsoleFunction& x) { x.ShowSaveStartListHtml(); });
    case 1043: return facade([](ConsoleFunction& x) { x.ShowSaveStartListChtml(); });
    case 1044: return facade([](ConsoleFunction& x) { x.ShowEventProperty(); });
    case 1045: return ShowVersion();
    case 1046: return facade([](ConsoleFunction& x) { x.ShowDeleteID(NoRunner); });
    case 1047: return facade([](ConsoleFunction& x) { x.ShowRunnerIDEdit(NoRunner); });
    case 1048: return facade([](ConsoleFunction& x) { x.ShowRunnerClassEdit(NoRunner); });
    case 1049: return facade([](ConsoleFunction& x) { x.ShowRunnerEntryEdit(NoRunner); });
    case 1050: return facade([](ConsoleFunction& x) { x.ShowBroadcast(); });
    case 1051: return facade([](ConsoleFunction& x) { x.ShowEcardCaution(); });
    case 1053: {
        const QString text = expression.toString();
        return facade([&text](ConsoleFunction& x) { x.ShowDetailedDialog(x.SearchRunner(text)); });
    }
    case 1054: {
        const QString text = expression.toString();
        return facade([&text](ConsoleFunction& x) { x.ShowDetailedDialog(text); });
    }
    case 1055: return facade([](ConsoleFunction& x) { x.ShowVezuvuStatus(); });
    case 1056: return facade([](ConsoleFunction& x) { x.ShowSportIdentStartCheck(); });
    case 1057: return facade([](ConsoleFunction& x) { x.SaveResultCsv(NoFile); });
    case 1058: return facade([](ConsoleFunction& x) { x.ShowPrintOption(); });
    case 1059:
        // The panel hides its notice before the note window opens.
        if (m_objects.events)
            m_objects.events->RaisePrivateEvent(QStringLiteral("SHOW_SYSTEM_NOTE"), QString());
        if (m_objects.error)
            m_objects.error->ShowNote();
        return;
    case 1060: return ShowCustomShortCut();
    case 1061: return facade([](ConsoleFunction& x) { x.LoadLapFile(NoFile); });
    case 1062: return facade([](ConsoleFunction& x) { x.ShowSportIdentAutoLoad(); });
    default:
        if (m_objects.error)
            m_objects.error->RaiseError(QStringLiteral("この機能は使用できません"), VEZUVU_ERROR_PRIVATE);
        return;
    }
}

void clsExecuteControl::ShowVersion()
{
    auto* window = new QDialog(m_objects.mainForm);
    window->setObjectName(QStringLiteral("frmVersion"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("バージョン情報"));
    auto* layout = new QVBoxLayout(window);
    auto* text = new QLabel(VersionText(), window);
    text->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(text);
    basCommonGeneral::ShowForm(window, 0, m_objects.mainForm);
}

void clsExecuteControl::ShowCustomShortCut()
{
    if (m_customShortCut)
        basCommonGeneral::ShowForm(m_customShortCut, 0, m_objects.mainForm);
}
