// The main window's own parts: the status line, the clocks, the search
// boxes, the check list that greets the operator on the day of the event,
// the manual and closing.

#include "frmMain.h"

#include <console/commands/ConsoleFunction.h>
#include <console/commands/clsExecuteControl.h>
#include <console/screen/clsPanelControl.h>

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <platform/clock/ProgramClock.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

using basCommonGeneral::PixelsToTwips;
using basCommonGeneral::TwipsRect;
using basCommonGeneral::TwipsToPixels;

namespace {

// The timer fires twenty times a second although the clocks show whole seconds, so a new second
// appears about 50 ms late at most while the event loop is free.
constexpr int ClockIntervalMs = 50;
constexpr int SetClockCommand = 1026;
constexpr int SearchCommand = 1053;
const QString CheckListKey = QStringLiteral("確認事項確認");
const QString EcardAdvice = QStringLiteral(
    "間違っている場合は一度全てのプログラムを終了して、Vezuvu起動メニューのクラス・Ｅカード設定で設定をやり直してください。");

} // namespace

// Needs the search boxes and their buttons to exist, since wireSearch uses them at once. The timer
// is only prepared here: its ticks write to m_lblCheckTime, which buildCheckList makes, so
// wireStatusSources starts it later.
void frmMain::buildStatusLine()
{
    QStatusBar* status = statusBar();
    m_lblRole = new QLabel(status);
    m_lblRole->setObjectName(QStringLiteral("lblRole"));
    m_lblRole->setFixedWidth(TwipsToPixels(1350));
    m_lblComputer = new QLabel(status);
    m_lblComputer->setObjectName(QStringLiteral("lblComputer"));
    m_lblComputer->setFixedWidth(TwipsToPixels(3000));
    status->insertWidget(0, m_lblRole);
    status->insertWidget(1, m_lblComputer);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(ClockIntervalMs);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::ClockTick);

    for (int i = 0; i < 2; ++i)
        wireSearch(i);
}

void frmMain::wireSearch(int index)
{
    QLineEdit* box = m_txtSearch[size_t(index)];
    QPushButton* button = m_cmbSearch[size_t(index)];
    basCommonGeneral::installKeyFilter(box);
    box->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, box] {
        // A copy taken before the command runs, so nothing Execute does to the box can change the
        // text it was given. The box is emptied afterwards even when there is no m_execute to take
        // the search.
        const QString text = box->text();
        if (m_execute)
            m_execute->Execute(SearchCommand, text);
        box->clear();
    });
    // A main window has no default button of its own: Enter presses the
    // one its box made default when it took the focus.
    connect(box, &QLineEdit::returnPressed, this, [this] {
        // Enter in either box looks through the buttons instead of pressing the one with its own
        // index. The return keeps one Enter to one search, and with no default button Enter does
        // nothing.
        for (QPushButton* search : m_cmbSearch)
            if (search->isDefault()) {
                search->click();
                return;
            }
    });
}

// Lays the list out from top to bottom in twips on m_picPanelInfo, which must exist already. The
// time and Ｅカード labels start empty: ClockTick fills the first, ShowCheckList the second.
void frmMain::buildCheckList()
{
    m_picCheckList = new QWidget(m_picPanelInfo);
    m_picCheckList->setObjectName(QStringLiteral("picCheckList"));
    // A child widget does not paint its own background unless told to; without this the paper
    // colour set below would not show.
    m_picCheckList->setAutoFillBackground(true);
    QPalette paper = m_picCheckList->palette();
    paper.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE0));
    m_picCheckList->setPalette(paper);
    const int width = 2700;
    // width is used without being captured, which the language allows only because it is a
    // constant set from a literal. If it ever becomes a computed value it must join the capture
    // list.
    const auto label = [this](const QString& text, int top, int height, bool heading) {
        auto* line = new QLabel(text, m_picCheckList);
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (heading) {
            QFont bold = line->font();
            bold.setBold(true);
            line->setFont(bold);
        }
        line->setGeometry(TwipsRect(60, top, width - 120, height));
        return line;
    };
    label(QStringLiteral("チェックリスト"), 60, 300, true);
    label(QStringLiteral("必ず確認し右上の「確認」をクリックしてください"), 390, 480, false);
    label(QStringLiteral("時計合わせ"), 930, 255, true);
    label(QStringLiteral("　パソコンの時計とスタートの時計を合わせてください。ネットワーク構成時はサーバの時計を合わせた後に"
                         "[ツール]-[時計の同期]を実行してください。"),
          1215, 1200, false);
    m_lblCheckTime = label(QString(), 2460, 300, true);
    m_lblCheckTime->setObjectName(QStringLiteral("lblCheckTime"));
    m_cmdSetClock = new QPushButton(QStringLiteral("時計の設定"), m_picCheckList);
    m_cmdSetClock->setObjectName(QStringLiteral("cmdSetClock"));
    // The time label spans 60 to 2640 and so runs beneath this button, which spans 1380 to 2580.
    // The button is created after the label and therefore lies above it and gets the clicks.
    m_cmdSetClock->setGeometry(TwipsRect(1380, 2430, 1200, 330));
    connect(m_cmdSetClock, &QPushButton::clicked, this, [this] {
        if (m_execute)
            m_execute->Execute(SetClockCommand);
    });
    label(QStringLiteral("Ｅカードの設定確認"), 2880, 255, true);
    m_lblCheckEcard = label(QString(), 3165, 2400, false);
    m_lblCheckEcard->setObjectName(QStringLiteral("lblCheckEcard"));

    auto* confirm = new QToolButton(m_picCheckList);
    confirm->setObjectName(QStringLiteral("imgCheckConfirm"));
    confirm->setText(QStringLiteral("確認"));
    confirm->setAutoRaise(true);
    // With a width of 2700 the button runs from 2040 to 2640, over the right end of the first
    // heading. It too must be created after the label it covers.
    confirm->setGeometry(TwipsRect(width - 660, 30, 600, 330));
    connect(confirm, &QToolButton::clicked, this, &frmMain::ConfirmCheckList);
    m_imgCheckConfirm = confirm;
    // Without an explicit hide the list would appear together with its parent panel.
    m_picCheckList->hide();
}

// Call this after buildStatusLine and buildCheckList, because the tick at the end uses the timer
// and the labels they make. Either receiver may be absent; its messages are then simply not
// followed.
void frmMain::wireStatusSources()
{
    if (auto* receiver = m_objects.dataReceiver) {
        connect(receiver, &clsMainDataEventReceiver::NetworkConnect, this, &frmMain::StatusRefresh);
        connect(receiver, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmMain::StatusRefresh);
        // A reset message stays until another message replaces it: sort progress overwrites it,
        // and a sort value of "100%" clears the line. Other items leave the line as it is.
        connect(receiver, &clsMainDataEventReceiver::MainDataStatusChange, this,
                [this](const QString& item, const QString& value) {
                    if (item == u"リセット")
                        setInfo(QStringLiteral("データ受信中です　しばらくおまちください"));
                    else if (item == u"データソート")
                        setInfo(value == u"100%" ? QString() : QStringLiteral("データをソートしています"));
                });
        // isHidden asks about the list itself, whereas isVisible would also be false while only
        // the surrounding panel is out of sight.
        connect(receiver, &clsMainDataEventReceiver::MainDataRefresh, this, [this] {
            // Another station confirmed the list.
            if (!m_picCheckList->isHidden() && m_objects.mainData && m_objects.mainData->CheckListChecked())
                m_picCheckList->hide();
        });
    }
    if (auto* receiver = m_objects.privateReceiver) {
        connect(receiver, &clsPrivateEventReceiver::PrivateEvent, this,
                [this](const QString& key, const QString& value) {
                    if (key != u"MAINFORM_REFRESH")
                        return;
                    if (value == u"START")
                        setInfo(QStringLiteral("画面を更新しています"));
                    else if (value == u"FINISH")
                        setInfo(QString());
                });
    }
    // One tick by hand fills the clocks at once instead of after the first interval.
    ClockTick();
    m_clockTimer->start();
}

// Compares the two dates as text, so both must come out in the same form, such as 2024/05/03.
// Without main data the answer is false, and the list is then neither raised by StatusRefresh nor
// reported by ConfirmCheckList.
bool frmMain::onEventDay() const
{
    const clsMainData* data = m_objects.mainData;
    if (!data)
        return false;
    // Qt writes the month as MM and reads mm as minutes, while FormatTime is given mm for the
    // month; the two patterns must not be made alike.
    return ProgramClock::now().toString(QStringLiteral("yyyy/MM/dd")) ==
           CbasGeneral::FormatTime(data->TaikaiDate(), QStringLiteral("yyyy/mm/dd"));
}

// Brings labels, menu entries and check list into line with the connection; it can be repeated at
// will because it works from the present state alone.
void frmMain::StatusRefresh()
{
    const clsNetwork* line = m_objects.network;
    // The connected callback, when set, decides alone, even against the network object. If it
    // reports a connection while there is no network object, the two labels keep their text but
    // the menu entries still change.
    const bool connected = m_objects.connected ? m_objects.connected() : line && line->Connected();
    if (connected && line) {
        const bool server = line->IsNetworkServer();
        m_lblRole->setText(server ? QStringLiteral("サーバ") : QStringLiteral("クライアント"));
        m_lblComputer->setText((server ? QStringLiteral("コンピュータ名： ") : QStringLiteral("接続先： ")) +
                               line->ClientName(-1));
    } else if (!connected) {
        setInfo(QString());
        m_lblComputer->clear();
        m_lblRole->setText(QStringLiteral("未接続"));
    }
    m_mnuConnect->setEnabled(!connected);
    for (QAction* entry : {m_mnuDisconnect, m_mnuNetworkInfo, m_mnuMessage})
        entry->setEnabled(connected);
    // What keeps a confirmed list from coming back is CheckListChecked, not the fact that the
    // widget was hidden.
    if (!connected)
        m_picCheckList->hide();
    else if (onEventDay() && m_objects.mainData && !m_objects.mainData->CheckListChecked())
        ShowCheckList();
}

// The order of the tests matters. With neither start flag set the finish flags are ignored; then
// any pair set twice counts as several methods, and a missing finish as unknown. The last branch
// is left with exactly one flag of each pair, so testing liftUp and punching is enough: liftUp
// with nonPunching gives リフトアップスタート and 計時線での手動計時.
QString frmMain::CheckListEcardText(bool liftUp, bool nonLiftUp, bool punching, bool nonPunching)
{
    const auto lines = [](const char16_t* start, const char16_t* finish) {
        return QStringList{QStringLiteral("現在の設定は"), QString::fromUtf16(start), QString::fromUtf16(finish),
                           QStringLiteral("です。")}
            .join(QStringLiteral("\r\n"));
    };
    QString text;
    if (!liftUp && !nonLiftUp)
        text = QStringLiteral("Ｅカードを使用する設定にはなっていません。");
    else if ((liftUp && nonLiftUp) || (punching && nonPunching))
        text = QStringLiteral("スタート・ゴール計時方式が複数存在します。");
    else if (!punching && !nonPunching)
        text = QStringLiteral("現在のＥカードの設定は不明です。");
    else
        text = lines(liftUp ? u"　　リフトアップスタート" : u"　　非リフトアップスタート",
                     punching ? u"　　パンチングフィニッシュ" : u"　　計時線での手動計時");
    return text + EcardAdvice;
}

// Checks the connection for itself, by the same rule as StatusRefresh, so a call made while
// disconnected changes nothing.
void frmMain::ShowCheckList()
{
    const bool connected = m_objects.connected ? m_objects.connected()
                                               : m_objects.network && m_objects.network->Connected();
    if (!connected)
        return;
    // The flags start false, so without m_objects.function the text says that no Ｅカード is in use.
    bool liftUp = false;
    bool nonLiftUp = false;
    bool punching = false;
    bool nonPunching = false;
    if (m_objects.function)
        m_objects.function->CheckEcardSetting(liftUp, nonLiftUp, punching, nonPunching);
    m_lblCheckEcard->setText(CheckListEcardText(liftUp, nonLiftUp, punching, nonPunching));
    // The list is a child of the information panel and cannot be seen while that panel is closed.
    // Left value 2 and right value 1 both stand for that panel; if neither is set, it is opened on
    // the right.
    if (m_panels && m_panels->LeftPanel() != 2 && m_panels->RightPanel() != 1)
        m_panels->setRightPanel(1);
    m_picCheckList->show();
    m_picCheckList->raise();
    fitToWindow();
}

// The list closes on any day, but the confirmation is sent to the network only on the day of the
// event.
void frmMain::ConfirmCheckList()
{
    m_picCheckList->hide();
    if (!onEventDay())
        return;
    clsNetworkSend send(m_objects.network);
    send.SendKeyData(CheckListKey, QString());
}

void frmMain::ClockTick()
{
    QDateTime now = ProgramClock::now();
    // Drops the milliseconds, so 12:00:01.730 becomes 12:00:01.000 and further ticks within that
    // second compare equal and return early. The test is for equality, not for later, so a clock
    // that is set back is shown at once too.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (now == m_lastClockTime)
        return;
    const QString text = now.toString(QStringLiteral("H:mm:ss"));
    m_lblNowTime->setText(text);
    m_lblCheckTime->setText(text);
    m_lastClockTime = now;
}

// Panels count from 1; any other number gives an empty string.
QString frmMain::statusPanel(int panel) const
{
    switch (panel) {
    case 1: return m_lblRole->text();
    case 2: return m_lblComputer->text();
    case 3: return m_lblInfo->text();
    }
    return QString();
}

void frmMain::ShowManual()
{
    const QString folder = m_objects.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                             : m_objects.programFolder;
    const QString path = QDir(folder).filePath(QStringLiteral("Manual.pdf"));
    // Tested before opening, so that a missing manual is reported here, through the missingFile
    // callback if there is one and otherwise in a message box.
    if (!CbasGeneral::IsFileExist(path)) {
        const QString text = QStringLiteral("必要なファイルが見つかりません");
        if (m_objects.missingFile)
            m_objects.missingFile(text);
        else
            QMessageBox::critical(this, windowTitle(), text);
        return;
    }
    // What the desktop says of a failure is its own; nothing more is shown.
    CbasWinAPI::ShellOpen(this, path, folder, m_objects.openUrl);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // If the close was refused the window stays, so the clock must go on running and the other
    // windows must stay open.
    if (!event->isAccepted())
        return;
    m_clockTimer->stop();
    // By default Qt ends the event loop when the last window closes, so a window left open would
    // keep the program running. This window is passed over because it is already closing.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
}
