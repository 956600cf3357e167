/*
 * Puts the reader control on a panel in a fixed-size window and passes data between that control
 * and the client's network line. What the control saves leaves as a record under this run's unit
 * ID, and arriving records enter the control with a flag telling whether that ID is their own.
 * Form_Load must run after the client system is ready and before the connection is asked for,
 * because it attaches the handlers that switch the menu, panel and status line.
 */
#include "frmRod2Azo.h"

#include <common/CclsSplit.h>
#include <common/NumberText.h>
#include <common/CbasGeneral.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <devices/rod2azo/ctlRTR2Control.h>
#include <devices/rod2azo/ctlRod2Azo.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QStatusBar>

#include <algorithm>
#include <exception>

namespace {

// Sending and filtering share this key; stations with different keys would ignore each other's
// records.
const QString RecordKey = QStringLiteral("ＲＴＲ２リーダー");
const QString ConfigKey = QStringLiteral("EMIT");
const QString PortItem = QStringLiteral("RTR2_COMPORT");
constexpr quint32 UnitIdLimit = 100000000;

int tw(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

} // namespace

frmRod2Azo::frmRod2Azo(basCommonClient& client, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_client(client)
{
    setWindowTitle(QStringLiteral("Rod2Azo"));

    QMenu* mnuNetwork = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    mnuNetwork->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = mnuNetwork->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = mnuNetwork->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));

    auto* central = new QWidget(this);
    m_picMain = new QWidget(central);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setAutoFillBackground(true);
    QPalette palette = m_picMain->palette();
    palette.setColor(QPalette::Window, ColorValue::toQColor(0xE0E0E0));
    m_picMain->setPalette(palette);
    m_ctlReader = new ctlRTR2Control(m_picMain);
    // Placed before the panel is sized, since the panel takes its size from this control's far
    // edges. QRect's right() and bottom() lie one pixel inside the true edge, hence the + 1 there.
    m_ctlReader->move(tw(180), tw(180));
    // The design size, or the control's with its margins where the font
    // made it larger.
    m_picMain->setGeometry(0, 0, std::max(tw(6795), m_ctlReader->geometry().right() + 1 + tw(45)),
                           std::max(tw(5955), m_ctlReader->geometry().bottom() + 1 + tw(90)));
    m_picMain->hide();
    setCentralWidget(central);

    m_barText = new QLabel(this);
    m_barText->setObjectName(QStringLiteral("barBottom"));
    CaptionFit::FitStatusLine(*m_barText);
    statusBar()->addWidget(m_barText, 1);
    statusBar()->setSizeGripEnabled(false);

    // The panel whole between the menu bar and the status bar: a fixed
    // height taken from the design would cut the clock at the bottom. The
    // status line is measured with the kind of text it shows: Japanese
    // glyphs stand taller than Latin ones.
    m_barText->setText(QStringLiteral("ネットワークに接続していません"));
    // The bars measure themselves once their layouts have taken the texts.
    QCoreApplication::sendPostedEvents(statusBar(), QEvent::LayoutRequest);
    // Delivered at once, because the size hints read next would otherwise come from layouts that
    // have not yet seen the texts.
    QCoreApplication::sendPostedEvents(menuBar(), QEvent::LayoutRequest);
    const int height = menuBar()->sizeHint().height() + m_picMain->height() + statusBar()->sizeHint().height();
    setFixedSize(std::max(tw(6840), m_picMain->width()), std::max(tw(6330), height));

    // The client system is fetched at each click and tested for null, so the menu does nothing
    // while there is none.
    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (clsVezuvuClientSystem* system = m_client.ClientSystem())
            system->Connect(QString(), true, QString());
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (clsVezuvuClientSystem* system = m_client.ClientSystem())
            system->Disconnect();
    });
    connect(m_ctlReader, &ctlRTR2Control::OutputData, this, &frmRod2Azo::outputData);
    connect(m_ctlReader, &ctlRTR2Control::RefreshFinishTime, this, &frmRod2Azo::refreshFinishTime);
    connect(m_ctlReader, &ctlRTR2Control::GetMemo, this, &frmRod2Azo::getMemo);
    connect(m_ctlReader, &ctlRTR2Control::ComPortChanged, this, &frmRod2Azo::comPortChanged);
}

frmRod2Azo::~frmRod2Azo()
{
    // Qt would cut these links only in the QObject destructor, when this class's own members are
    // already gone. The pointer is null if Form_Load never ran.
    if (m_dataEvent)
        disconnect(m_dataEvent, nullptr, this, nullptr);
}

void frmRod2Azo::Form_Load()
{
    m_dataEvent = m_client.DataEventReceiver();
    if (m_dataEvent) {
        connect(m_dataEvent, &clsMainDataEventReceiver::NetworkConnect, this, &frmRod2Azo::networkConnect);
        connect(m_dataEvent, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmRod2Azo::networkDisconnect);
        connect(m_dataEvent, &clsMainDataEventReceiver::ExtraChangeDataArrival, this,
                &frmRod2Azo::extraChangeDataArrival);
    }

    // Two stations started in the same second must not share an ID: each
    // would take the other's packages for its own and send their finish
    // times too.
    const quint32 drawn = m_unitIdSource ? m_unitIdSource() : QRandomGenerator::system()->bounded(UnitIdLimit);
    // The remainder matters for a source set from outside, which may return any 32-bit value:
    // 123456789 becomes 23456789. The system draw is already below the limit and passes unchanged.
    m_unitID = QString::number(drawn % UnitIdLimit);

    // Start and loss of the line share one path to the offline state. It runs before the program
    // asks for a connection, so it cannot overwrite a connected display.
    networkDisconnect();

    int port = 0;
    if (clsVezuvuConfigSystem* config = m_client.ConfigSystem())
        port = NumberText::leadingWholeNumber(config->Value(ConfigKey, PortItem));
    // Port 0, which is also what stays when there is no configuration system, becomes port 1.
    m_ctlReader->setComPort(port == 0 ? 1 : port);
}

void frmRod2Azo::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the close is accepted; a refused close must not end the
    // program.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}

QString frmRod2Azo::statusText() const
{
    return m_barText->text();
}

bool frmRod2Azo::panelShown() const
{
    // Asks for the panel's own hidden flag, not isVisible(), which would also be false while the
    // window itself is not shown.
    return !m_picMain->isHidden();
}

void frmRod2Azo::networkConnect()
{
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
    m_picMain->show();
    // Without a network object the status line still reports the connection, only with no name in
    // front.
    const clsNetwork* line = m_client.NetworkObject();
    m_barText->setText((line ? line->ClientName(MainLine::ServerIndex) : QString()) + QStringLiteral(" に接続しました"));
    m_ctlReader->RefreshView();
}

void frmRod2Azo::networkDisconnect()
{
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    // A finish polled now could not reach the server, yet the reader would
    // forget it once acknowledged: the reader keeps its lines until the
    // station is back and the operator connects it again.
    if (m_ctlReader->reader()->IsConnected())
        m_ctlReader->reader()->DisConnect();
    m_picMain->hide();
    m_barText->setText(QStringLiteral("ネットワークに接続していません"));
}

void frmRod2Azo::extraChangeDataArrival(const QString& keyword, const QString& value)
{
    if (keyword != RecordKey)
        return;
    CclsSplit fields;
    fields.setExpression(QStringLiteral(","), value);
    // With unit ID 1234, outputData sends "A,5" as "1234,A,5". Here field 0 equals the own ID, so
    // the record is active, and the text from field 1 on goes to the control. A value without a
    // second field hands over an empty string.
    const bool isActive = fields.Value(0) == m_unitID;
    m_ctlReader->InputData(isActive, fields.Bound() >= 1 ? fields.AfterValue(1, QStringLiteral(",")) : QString());
    // Records that arrive while the line is not connected still feed the control but skip the
    // redraw; networkConnect refreshes the view later.
    const clsNetwork* line = m_client.NetworkObject();
    if (line && line->Connected())
        m_ctlReader->RefreshView();
}

void frmRod2Azo::outputData(const QString& saveData)
{
    clsNetworkSend(m_client.NetworkObject()).SendKeyData(RecordKey, m_unitID + u',' + saveData);
}

void frmRod2Azo::refreshFinishTime(bool isActive, const QString& id, TimeValue finishTime, qint32 msec)
{
    // Other stations' records pass through this control too; only the station that owns the record
    // may send the finish time, or the server would get it once from each.
    if (!isActive)
        return;
    // For ID 000012, finish time 10:15:30 and 250 ms the entries are "000012,,,10:15:30" and
    // "000012,ミリ秒,250". Both are added to one sender before the single SendStock call.
    clsNetworkSend sender(m_client.NetworkObject());
    sender.AddKeyData(QStringLiteral("手動計時データ"),
                      id + QStringLiteral(",,,") + CbasGeneral::FormatTime(finishTime, QStringLiteral("hh:nn:ss")));
    sender.AddKeyData(QStringLiteral("参加者オプションデータ"), id + QStringLiteral(",ミリ秒,") + QString::number(msec));
    sender.SendStock();
}

// Answers the control through the reference, which works because the signal is delivered directly
// and the emit returns only after this method. For a program other than 0, or without main data,
// the caller's text stays unchanged.
void frmRod2Azo::getMemo(const QString& id, QString& memoData)
{
    if (m_ctlReader->Program() != 0)
        return;
    const clsMainData* data = m_client.MainDataObject();
    if (!data)
        return;
    // The reader's six-digit start numbers carry leading zeros.
    const qint32 number = NumberText::leadingWholeNumber(id);
    try {
        // An ID that is not in the main data gets eight dashes, so the operator can tell it from a
        // memo left untouched.
        memoData = data->IsIDExist(number) ? data->RunnerData(number)->Namae() : QStringLiteral("--------");
    } catch (const std::exception&) {
        // Whatever the lookup cannot answer leaves the memo as it stood.
    }
}

void frmRod2Azo::comPortChanged(int newValue)
{
    // Written under the same key and item that Form_Load reads, so the choice returns at the next
    // start. Without a configuration system it holds for this run only.
    if (clsVezuvuConfigSystem* config = m_client.ConfigSystem())
        config->setValue(ConfigKey, PortItem, QString::number(newValue));
}
