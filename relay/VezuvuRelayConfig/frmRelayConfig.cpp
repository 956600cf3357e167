#include "frmRelayConfig.h"

#include "RelayConsistencyCheck.h"
#include "RelayTeamModel.h"
#include "RelayWindowParts.h"

#include <common/ui/ColumnWidth.h>
#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayData.h>
#include <relay/relaystart/RelayNetworkMenu.h>
#include <server/clientstart/basCommonClient.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>

namespace {

using RelayWindowParts::setBackground;

const QString Title = QStringLiteral("リレー設定");
const QColor PanelGrey(224, 224, 224);

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

QPushButton* teamButton(QWidget* parent, const char* name, const QString& text, const QColor& colour)
{
    QPushButton* made = RelayWindowParts::button(parent, name, text);
    setBackground(made, colour);
    return made;
}

} // namespace

frmRelayConfig::frmRelayConfig(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmRelayConfig"));
    setWindowTitle(Title);
    m_messageBox = [](QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
        box.exec();
    };

    // The inner area holds the panel and the status bar, so the layout rule
    // measures the same height the design gives: everything under the menus.
    m_inner = new QWidget(this);
    setCentralWidget(m_inner);
    m_inner->installEventFilter(this);

    m_picMain = new QWidget(m_inner);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    setBackground(m_picMain, PanelGrey);
    place(m_picMain, 60, 0, 8835, 6855);
    m_picMain->hide();

    m_cboClassList = new QComboBox(m_picMain);
    m_cboClassList->setObjectName(QStringLiteral("cboClassList"));
    place(m_cboClassList, 180, 180, 1875, 300);

    m_lblErrorCaution = new QLabel(QStringLiteral("システム注意情報があります"), m_picMain);
    m_lblErrorCaution->setObjectName(QStringLiteral("lblErrorCaution"));
    m_lblErrorCaution->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette red = m_lblErrorCaution->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_lblErrorCaution->setPalette(red);
    m_lblErrorCaution->move(px(6255), px(240));
    m_lblErrorCaution->adjustSize();
    m_lblErrorCaution->installEventFilter(this);
    m_lblErrorCaution->hide();

    m_picClassData = new QWidget(m_picMain);
    m_picClassData->setObjectName(QStringLiteral("picClassData"));
    setBackground(m_picClassData, PanelGrey);
    place(m_picClassData, 180, 600, 8355, 6135);
    m_picClassData->hide();

    m_teamModel = new RelayTeamModel(this);
    m_grdTeam = new QTableView(m_picClassData);
    m_grdTeam->setObjectName(QStringLiteral("grdTeam"));
    m_grdTeam->setModel(m_teamModel);
    m_grdTeam->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdTeam->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdTeam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdTeam->verticalHeader()->hide();
    place(m_grdTeam, 180, 180, 8055, 5235);

    // "追加", "設定" and "削除" are laid out and moved with the window but
    // never shown: of the team buttons the operator sees "オーダー変更" only.
    m_cmdTeamAdd = teamButton(m_picClassData, "cmdTeamAdd", QStringLiteral("追加"), QColor(192, 255, 255));
    place(m_cmdTeamAdd, 2580, 5580, 1035, 435);
    m_cmdTeamAdd->hide();
    m_cmdTeamConfig = teamButton(m_picClassData, "cmdTeamConfig", QStringLiteral("設定"), QColor(192, 255, 192));
    place(m_cmdTeamConfig, 3720, 5580, 1035, 435);
    m_cmdTeamConfig->hide();
    m_cmdTeamDelete = teamButton(m_picClassData, "cmdTeamDelete", QStringLiteral("削除"), QColor(255, 192, 192));
    place(m_cmdTeamDelete, 4860, 5580, 1035, 435);
    m_cmdTeamDelete->hide();
    m_cmdTeamOrder = teamButton(m_picClassData, "cmdTeamOrder", QStringLiteral("オーダー変更"), QColor(192, 255, 192));
    place(m_cmdTeamOrder, 6360, 5580, 1695, 435);

    m_barBottom = new QStatusBar(m_inner);
    m_barBottom->setObjectName(QStringLiteral("barBottom"));
    m_barBottom->setSizeGripEnabled(false);

    buildMenus();

    connect(m_cboClassList, &QComboBox::activated, this, &frmRelayConfig::cboClassList_Click);
    connect(m_grdTeam, &QTableView::doubleClicked, this, &frmRelayConfig::cmdTeamOrder_Click);
    connect(m_cmdTeamConfig, &QPushButton::clicked, this, &frmRelayConfig::cmdTeamConfig_Click);
    connect(m_cmdTeamOrder, &QPushButton::clicked, this, &frmRelayConfig::cmdTeamOrder_Click);

    // The design size is the inner area; the menu bar comes on top.
    resize(px(8985), px(7275) + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmRelayConfig::~frmRelayConfig() = default;

void frmRelayConfig::buildMenus()
{
    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuConnect = network->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));

    QMenu* operation = menuBar()->addMenu(QStringLiteral("操作(&O)"));
    m_mnuTest = operation->addAction(QStringLiteral("設定整合性チェック(&T)"));
    m_mnuTest->setObjectName(QStringLiteral("mnuTest"));
    m_mnuRestart = operation->addAction(QStringLiteral("リスタート処理(&R)"));
    m_mnuRestart->setObjectName(QStringLiteral("mnuRestart"));
    operation->addSeparator();
    m_mnuEntryCode = operation->addAction(QStringLiteral("エントリーコード入力(&E)"));
    m_mnuEntryCode->setObjectName(QStringLiteral("mnuEntryCode"));
    m_mnuEntryCodeCheck = operation->addAction(QStringLiteral("エントリーコード入力チェック(&C)"));
    m_mnuEntryCodeCheck->setObjectName(QStringLiteral("mnuEntryCodeCheck"));

    ConnectRelayNetworkMenu(this, m_mnuConnect, m_mnuDisconnect, m_client);
    connect(m_mnuTest, &QAction::triggered, this, &frmRelayConfig::mnuTest_Click);
    connect(m_mnuRestart, &QAction::triggered, this, [this] { openWindow(m_windows.restart); });
    connect(m_mnuEntryCode, &QAction::triggered, this, [this] { openWindow(m_windows.entryCode); });
    connect(m_mnuEntryCodeCheck, &QAction::triggered, this, [this] { openWindow(m_windows.entryCodeCheck); });
}

void frmRelayConfig::Form_Load(basCommonClient& client, std::shared_ptr<clsRelayData> relayData)
{
    m_client = &client;
    m_relayData = std::move(relayData);
    if (auto* data = client.DataEventReceiver()) {
        connect(data, &clsMainDataEventReceiver::NetworkConnect, this, &frmRelayConfig::showConnected);
        connect(data, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmRelayConfig::showDisconnected);
    }
    if (auto* events = client.PrivateEventReceiver())
        connect(events, &clsPrivateEventReceiver::PrivateEvent, this, &frmRelayConfig::privateEvent);
    showDisconnected();
}

void frmRelayConfig::showDisconnected()
{
    // The class choice and the grid keep what they held.
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    m_picMain->hide();
    StatusLine::Show(*m_barBottom, QStringLiteral("ネットワークに接続していません"));
}

void frmRelayConfig::showConnected()
{
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
    m_picMain->show();
    const clsNetwork* network = m_client ? m_client->NetworkObject() : nullptr;
    StatusLine::Show(*m_barBottom, (network ? network->ClientName(-1) : QString()) + QStringLiteral(" に接続しました"));
    FillClassList();
}

void frmRelayConfig::FillClassList()
{
    m_cboClassList->clear();
    m_cboClassList->addItem(QStringLiteral("選択してください"));
    if (m_relayData) {
        for (int position = 1; position <= m_relayData->RelayClassCount(); ++position)
            m_cboClassList->addItem(m_relayData->RelayClass(position)->RelayClassName());
    }
    m_cboClassList->setCurrentIndex(0);
    cboClassList_Click(0);
}

void frmRelayConfig::cboClassList_Click(int index)
{
    if (index > 0) {
        ShowTeams();
        m_picClassData->show();
    } else {
        m_picClassData->hide();
        m_currentClass.reset();
    }
}

void frmRelayConfig::ShowTeams()
{
    const int index = m_cboClassList->currentIndex();
    if (index < 1 || !m_relayData || !m_client || !m_client->MainDataObject())
        return;
    // A class the model no longer has (a reload shortened the list) shows
    // nothing rather than another class's teams.
    m_currentClass = m_relayData->IsRelayClassExists(index) ? m_relayData->RelayClass(index) : nullptr;

    // The chosen row stays chosen across refreshes, as far as the rows reach.
    const int previousRow = m_grdTeam->currentIndex().isValid() ? m_grdTeam->currentIndex().row() : 0;
    m_teamModel->showClass(m_currentClass, *m_relayData, *m_client->MainDataObject());
    m_grdTeam->setColumnWidth(RelayTeamModel::CodeColumn, px(900));
    m_grdTeam->setColumnWidth(RelayTeamModel::TeamNameColumn, px(2400));
    ColumnWidth::WidenToContents(*m_grdTeam);
    const int rows = m_teamModel->rowCount();
    if (rows > 0)
        m_grdTeam->setCurrentIndex(m_teamModel->index(std::min(previousRow, rows - 1), 0));
}

void frmRelayConfig::RefreshCautionLabel()
{
    const clsVezuvuErrorSystem* errors = m_client ? m_client->ErrorSystem() : nullptr;
    const int count = errors ? errors->NoteCount() : 0;
    if (count == 0) {
        m_lblErrorCaution->hide();
        return;
    }
    if (count != m_shownNoteCount) {
        QFont font = m_lblErrorCaution->font();
        font.setBold(true);
        m_lblErrorCaution->setFont(font);
    }
    m_lblErrorCaution->setText(QStringLiteral("システム注意情報が") + QString::number(count) + QStringLiteral("件あります"));
    m_lblErrorCaution->adjustSize();
    m_shownNoteCount = count;
    m_lblErrorCaution->show();
}

void frmRelayConfig::lblErrorCaution_Click()
{
    QFont font = m_lblErrorCaution->font();
    font.setBold(false);
    m_lblErrorCaution->setFont(font);
    if (m_client && m_client->ErrorSystem())
        m_client->ErrorSystem()->ShowNote();
}

void frmRelayConfig::privateEvent(const QString& key, const QString& value)
{
    // "CONFIG" follows a batch of relay records; the "DATA" that every
    // refresh raises covers it, and the class list is filled on connect only.
    if (key != RelayRefreshEvent || value != u"DATA")
        return;
    RefreshCautionLabel();
    ShowTeams();
}

void frmRelayConfig::cmdTeamConfig_Click()
{
    openTeamWindow(m_windows.teamConfig);
}

void frmRelayConfig::cmdTeamOrder_Click()
{
    openTeamWindow(m_windows.teamOrder);
}

void frmRelayConfig::openTeamWindow(const TeamWindowFunction& make)
{
    const QModelIndex current = m_grdTeam->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 0;
    if (row <= 0 || !m_currentClass || row > m_currentClass->TeamCount()) {
        m_messageBox(this, QMessageBox::Critical, Title, QStringLiteral("行が選択されていません"));
        return;
    }
    if (!make)
        return;
    if (QWidget* window = make(this, m_currentClass->TeamData(row))) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        basCommonGeneral::ShowForm(window, 0, this);
    }
}

void frmRelayConfig::openWindow(const WindowFunction& make)
{
    if (!make)
        return;
    if (QWidget* window = make(this)) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        basCommonGeneral::ShowForm(window, 0, this);
    }
}

void frmRelayConfig::mnuTest_Click()
{
    if (!m_relayData || !m_client || !m_client->MainDataObject() || !m_client->ErrorSystem())
        return;
    RelayConsistencyCheck::Run(*m_relayData, *m_client->MainDataObject(), *m_client->ErrorSystem(), [this] {
        m_messageBox(this, QMessageBox::NoIcon, QStringLiteral("設定整合性チェック"),
                     QStringLiteral("データに異常はありません"));
    });
}

bool frmRelayConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_inner && event->type() == QEvent::Resize)
        Form_Resize();
    if (watched == m_lblErrorCaution && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        lblErrorCaution_Click();
    return QMainWindow::eventFilter(watched, event);
}

void frmRelayConfig::Form_Resize()
{
    using basCommonGeneral::PixelsToTwips;
    const int width = PixelsToTwips(m_inner->width());
    const int height = PixelsToTwips(m_inner->height());
    // The status bar follows the bottom edge whatever the size.
    m_barBottom->setGeometry(0, m_inner->height() - px(375), m_inner->width(), px(375));
    if (isMinimized() || height <= 3900)
        return;
    place(m_picMain, 60, 0, width - 120, height - 390);
    place(m_picClassData, 180, 600, width - 360, height - 1200);
    place(m_grdTeam, 180, 180, width - 780, height - 2070);
    const int top = height - 1740;
    m_cmdTeamAdd->move(px(width - 6420), px(top));
    m_cmdTeamConfig->move(px(width - 5280), px(top));
    m_cmdTeamDelete->move(px(width - 4140), px(top));
    m_cmdTeamOrder->move(px(width - 2640), px(top));
}
