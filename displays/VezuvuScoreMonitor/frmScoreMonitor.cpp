#include "frmScoreMonitor.h"

#include "ScoreGridModel.h"
#include "ScoreTextFile.h"
#include "frmPrintScoreResult.h"

#include <common/ui/CbasControl.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>

namespace {

const QString ScoreRefreshEvent = QStringLiteral("SCORE_REFRESH");
const QString TextWriteError = QStringLiteral("成績テキスト出力中にエラーが発生しました");

using basCommonGeneral::TwipsToPixels;

} // namespace

frmScoreMonitor::frmScoreMonitor(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmScoreMonitor"));
    setWindowTitle(QStringLiteral("スコアモニタ"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    m_picMain = new QWidget(this);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setAutoFillBackground(true);
    QPalette back = m_picMain->palette();
    back.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_picMain->setPalette(back);
    setCentralWidget(m_picMain);

    m_lstClass = new QListWidget(m_picMain);
    m_lstClass->setObjectName(QStringLiteral("lstClass"));
    m_lstClass->setFixedWidth(TwipsToPixels(2175));
    m_model = new ScoreGridModel(this);
    m_grdMain = new QTableView(m_picMain);
    m_grdMain->setObjectName(QStringLiteral("grdMain"));
    m_grdMain->setModel(m_model);
    m_grdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdMain->verticalHeader()->hide();
    for (int column = 0; column < ScoreGridModel::ColumnCount; ++column)
        m_grdMain->setColumnWidth(column, TwipsToPixels(ScoreGridModel::ColumnWidth(column)));
    ColumnWidth::WidenColumn(*m_grdMain, ScoreGridModel::Time, {QStringLiteral("00:00:00")});
    ColumnWidth::WidenToContents(*m_grdMain);
    auto* layout = new QHBoxLayout(m_picMain);
    layout->setContentsMargins(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(60));
    layout->setSpacing(TwipsToPixels(60));
    layout->addWidget(m_lstClass);
    layout->addWidget(m_grdMain, 1);

    m_barBottom = new QStatusBar(this);
    m_barBottom->setObjectName(QStringLiteral("barBottom"));
    m_barBottom->setSizeGripEnabled(false);
    setStatusBar(m_barBottom);

    m_dlgSave = new QFileDialog(this);
    m_dlgSave->setObjectName(QStringLiteral("dlgSave"));

    buildMenus();
    setFixedSize(TwipsToPixels(8430), TwipsToPixels(5610));

    connect(m_lstClass, &QListWidget::currentRowChanged, this, [this] { RefreshGrid(); });
    connect(m_lstClass, &QListWidget::itemClicked, this, [this] { RefreshGrid(); });
    connect(m_grdMain, &QTableView::doubleClicked, this, &frmScoreMonitor::grdMain_DblClick);
}

frmScoreMonitor::~frmScoreMonitor() = default;

void frmScoreMonitor::buildMenus()
{
    m_mnuFile = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuPrintResult = m_mnuFile->addAction(QStringLiteral("成績印刷(&P)"));
    m_mnuPrintResult->setObjectName(QStringLiteral("mnuPrintResult"));
    m_mnuPrintResult->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_mnuFileText = m_mnuFile->addAction(QStringLiteral("成績テキスト出力(&T)"));
    m_mnuFileText->setObjectName(QStringLiteral("mnuFileText"));
    m_mnuFileText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_mnuFileCsv = m_mnuFile->addAction(QStringLiteral("参加者一覧データ出力(&R)"));
    m_mnuFileCsv->setObjectName(QStringLiteral("mnuFileCsv"));
    m_mnuFileCsv->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    m_mnuNetwork = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuNetwork->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = m_mnuNetwork->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = m_mnuNetwork->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));

    connect(m_mnuPrintResult, &QAction::triggered, this, [this] { OpenPrintDialog(); });
    connect(m_mnuFileText, &QAction::triggered, this, &frmScoreMonitor::SaveScoreText);
    connect(m_mnuFileCsv, &QAction::triggered, this, [this] {
        if (m_objects.saveResultCsv)
            m_objects.saveResultCsv();
    });
    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (m_objects.connectServer)
            m_objects.connectServer();
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (m_objects.disconnectServer)
            m_objects.disconnectServer();
    });
}

void frmScoreMonitor::Form_Load(ScoreMonitorObjects objects)
{
    m_objects = std::move(objects);
    if (m_objects.dataEvents) {
        connect(m_objects.dataEvents, &clsMainDataEventReceiver::NetworkConnect, this, &frmScoreMonitor::showConnected);
        connect(m_objects.dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, this,
                &frmScoreMonitor::showDisconnected);
    }
    if (m_objects.privateEvents)
        connect(m_objects.privateEvents, &clsPrivateEventReceiver::PrivateEvent, this, &frmScoreMonitor::privateEvent);
    showDisconnected();
}

void frmScoreMonitor::showConnected()
{
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
    m_lstClass->clear();
    if (const clsMainData* data = m_objects.mainData) {
        // The class index goes with each name: a class removed from the
        // middle of the table leaves a gap that positions would skip over.
        for (const ScoreClassRows& entry : ScoreRows::AllClasses(*data, {})) {
            auto* item = new QListWidgetItem(entry.className, m_lstClass);
            item->setData(Qt::UserRole, entry.classIndex);
        }
    }
    if (m_lstClass->count() > 0)
        m_lstClass->setCurrentRow(0);
    m_picMain->show();
    StatusLine::Show(*m_barBottom, (m_objects.network ? m_objects.network->ClientName(-1) : QString())
                             + QStringLiteral(" に接続しました"));
}

void frmScoreMonitor::showDisconnected()
{
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    m_picMain->hide();
    m_lstClass->clear();
    StatusLine::Show(*m_barBottom, QStringLiteral("ネットワークに接続していません"));
}

void frmScoreMonitor::privateEvent(const QString& key, const QString&)
{
    if (key == ScoreRefreshEvent)
        RefreshGrid();
}

qint32 frmScoreMonitor::selectedClassIndex() const
{
    const QListWidgetItem* item = m_lstClass->currentItem();
    if (!item || !item->isSelected())
        return 0;
    return item->data(Qt::UserRole).toInt();
}

void frmScoreMonitor::RefreshGrid()
{
    const qint32 classIndex = selectedClassIndex();
    if (classIndex <= 0 || !m_objects.scoreList)
        return;
    std::optional<QList<ScoreRow>> rows = m_objects.scoreList(classIndex);
    if (!rows)
        return;
    m_model->setRows(std::move(*rows));
    // The layout's widths were made for another font: a finish time or a
    // long club name would be elided or broken across lines.
    ColumnWidth::WidenToContents(*m_grdMain);
}

void frmScoreMonitor::grdMain_DblClick(const QModelIndex& index)
{
    const qint32 classIndex = selectedClassIndex();
    if (classIndex <= 0 || !index.isValid() || !m_objects.scoreList || !m_objects.showRunnerInformation)
        return;
    const std::optional<QList<ScoreRow>> rows = m_objects.scoreList(classIndex);
    if (!rows || index.row() >= rows->size())
        return;
    m_objects.showRunnerInformation(rows->at(index.row()).id);
}

void frmScoreMonitor::SaveScoreText()
{
    if (!m_objects.network || !m_objects.network->Connected() || !m_objects.mainData)
        return;
    m_dlgSave->selectFile(QStringLiteral("Result.txt"));
    const QString title = QStringLiteral("成績テキスト出力");
    const QString filter = QStringLiteral("テキストファイル (*.txt)|*.txt");
    const QString path = m_objects.chooseFile ? m_objects.chooseFile(*m_dlgSave, 2, title, filter)
                                              : CbasControl::ShowFileDialog(*m_dlgSave, 2, title, filter);
    if (path.isEmpty())
        return;
    const Status written = ScoreTextFile::Write(path, ScoreRows::AllClasses(*m_objects.mainData, m_objects.scoreList));
    if (!written && m_objects.errors)
        m_objects.errors->RaiseError(TextWriteError + u'\n' + written.error());
}

QWidget* frmScoreMonitor::OpenPrintDialog()
{
    auto* dialog = new frmPrintScoreResult(m_objects, this);
    basCommonGeneral::ShowForm(dialog, 0, this);
    return dialog;
}

void frmScoreMonitor::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
