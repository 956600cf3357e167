#include "frmCategory.h"

#include "basCategory.h"
#include "frmPrint.h"

#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <lapanalysis/Vantrel2UI/ctlClassCombo.h>
#include <lapanalysis/Vantrel2UI/ctlPrintButton.h>
#include <lapanalysis/Vantrel2UI/ctlResultGrid.h>

#include <common/CbasGeneral.h>
#include <common/ui/CbasControl.h>
#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString NotConnected = QStringLiteral("ネットワークに接続していません");
const QString ConnectedSuffix = QStringLiteral(" に接続しました");
const QString SaveTitle = QStringLiteral("ラップファイル出力");
const QString SaveFailed = QStringLiteral("ラップファイルを出力できませんでした。");
const QString RegroupFailed = QStringLiteral("カテゴリー別の成績を作成できませんでした。");
// The window keeps the width of its layout: 7425 twips at 15 twips a pixel.
constexpr int WindowWidth = 495;
// Its height as it opened on the ordinary screen, in pixels at 15 twips.
constexpr int DesignHeight = 480;
// The print button's mode at every class change.
constexpr int ClassPrintMode = 2;

QPushButton* paleGreenButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: #c0ffc0; }"));
    button->setEnabled(false);
    return button;
}

} // namespace

frmCategory::frmCategory(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmCategory"));
    setWindowTitle(Caption());

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_picMain = new QWidget(central);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    centralLayout->addWidget(m_picMain);
    setCentralWidget(central);

    auto* layout = new QVBoxLayout(m_picMain);
    auto* fieldRow = new QHBoxLayout;
    m_label1 = new QLabel(QStringLiteral("集計フィールド名"), m_picMain);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_text1 = new QComboBox(m_picMain);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setEditable(true);
    m_text1->setInsertPolicy(QComboBox::NoInsert);
    m_cmdRefresh = new QPushButton(QStringLiteral("表示更新(&R)"), m_picMain);
    m_cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    m_chkRefresh = new QCheckBox(QStringLiteral("リアルタイム更新"), m_picMain);
    m_chkRefresh->setObjectName(QStringLiteral("chkRefresh"));
    fieldRow->addWidget(m_label1);
    fieldRow->addWidget(m_text1, 1);
    fieldRow->addWidget(m_cmdRefresh);
    fieldRow->addWidget(m_chkRefresh);
    layout->addLayout(fieldRow);

    auto* classRow = new QHBoxLayout;
    m_cboClass = new Vantrel2UI::ctlClassCombo(m_picMain);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cmdPrint = new Vantrel2UI::ctlPrintButton(m_picMain);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    classRow->addWidget(m_cboClass, 1);
    classRow->addWidget(m_cmdPrint);
    layout->addLayout(classRow);

    m_grdResult = new Vantrel2UI::ctlResultGrid(m_picMain);
    m_grdResult->setObjectName(QStringLiteral("grdResult"));
    layout->addWidget(m_grdResult, 1);

    auto* buttonRow = new QHBoxLayout;
    m_command1 = paleGreenButton(QStringLiteral("Command1"), QStringLiteral("ファイル出力"), m_picMain);
    m_command2 = paleGreenButton(QStringLiteral("Command2"), QStringLiteral("印刷"), m_picMain);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_command1);
    buttonRow->addWidget(m_command2);
    layout->addLayout(buttonRow);

    statusBar()->setObjectName(QStringLiteral("barBottom"));
    m_dlgSave = new QFileDialog(this);
    m_dlgSave->setObjectName(QStringLiteral("dlgSave"));
    buildMenus();

    connect(m_text1, &QComboBox::activated, this, [this] { RefreshCategory(); });
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmCategory::RefreshCategory);
    connect(m_cboClass, &Vantrel2UI::ctlClassCombo::SelectionChanged, this, &frmCategory::classSelectionChanged);
    connect(m_command1, &QPushButton::clicked, this, &frmCategory::SaveLapFile);
    connect(m_command2, &QPushButton::clicked, this, &frmCategory::openPrintDialog);
    // The design's width in the screen's own pixels, wider where the field
    // row's controls need more on a denser screen.
    setFixedWidth(std::max(basCommonGeneral::TwipsToPixels(WindowWidth * 15), minimumSizeHint().width()));
    // As tall as the design's 480 pixels were on the ordinary screen, so a
    // denser one shows as many of the grid's rows, within the screen.
    int height = std::max(basCommonGeneral::TwipsToPixels(DesignHeight * 15), minimumSizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        height = std::max(minimumSizeHint().height(), std::min(height, screen->availableGeometry().height()));
    resize(width(), height);
}

frmCategory::~frmCategory() = default;

void frmCategory::buildMenus()
{
    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    network->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = network->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));
    QMenu* operation = menuBar()->addMenu(QStringLiteral("操作(&C)"));
    operation->setObjectName(QStringLiteral("mnuOperation"));
    m_mnuRefresh = operation->addAction(QStringLiteral("表示更新(&R)"));
    m_mnuRefresh->setObjectName(QStringLiteral("mnuRefresh"));

    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (m_host.connectServer)
            m_host.connectServer(QString());
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (m_host.disconnectServer)
            m_host.disconnectServer();
    });
    connect(m_mnuRefresh, &QAction::triggered, this, &frmCategory::RefreshCategory);
}

void frmCategory::Form_Load(const CategoryHost& host)
{
    m_host = host;
    if (m_host.dataEvents) {
        clsMainDataEventReceiver* events = m_host.dataEvents;
        connect(events, &clsMainDataEventReceiver::NetworkConnect, this, &frmCategory::networkConnect);
        connect(events, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmCategory::networkDisconnect);
        connect(events, &clsMainDataEventReceiver::MainDataRefresh, this, &frmCategory::mainDataRefresh);
    }
    networkDisconnect();
    m_lapDataSet = m_host.createLapDataSet ? m_host.createLapDataSet()
                                           : basCategory::CreateLapDataSet(QCoreApplication::applicationDirPath());
    m_categories = CategoryCollection();
}

void frmCategory::networkConnect()
{
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
    m_picMain->show();
    setStatus((m_host.network ? m_host.network->ClientName(-1) : QString()) + ConnectedSuffix);
    m_text1->clear();
    if (m_host.mainData) {
        for (const QString& key : m_host.mainData->RunnerOptionList())
            m_text1->addItem(key);
    }
    // The list is offered; the field name stays empty until one is chosen.
    m_text1->setCurrentIndex(-1);
    m_text1->setEditText(QString());
}

void frmCategory::networkDisconnect()
{
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    m_picMain->hide();
    setStatus(NotConnected);
}

void frmCategory::mainDataRefresh()
{
    const bool connected = m_host.network && m_host.network->Connected();
    if (!connected || m_chkRefresh->isChecked())
        RefreshCategory();
}

void frmCategory::RefreshCategory()
{
    const QString fieldName = m_text1->currentText();
    if (fieldName.isEmpty() || !m_host.mainData || !m_lapDataSet)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int selectedIndex = m_cboClass->SelectedIndex();

    m_categories = CategoryData::Regroup(*m_host.mainData, fieldName);
    // A lap library that fails is told, and the program goes on.
    try {
        CategoryData::FillLapDataSet(m_categories, *m_host.mainData, *m_lapDataSet);
    } catch (const std::exception& error) {
        showLapMessage(RegroupFailed + QStringLiteral("\n") + QString::fromLocal8Bit(error.what()));
    }

    m_grdResult->SetLapDataSet(m_lapDataSet);
    m_cboClass->SetLapDataSet(m_lapDataSet);
    m_cmdPrint->SetLapDataSet(m_lapDataSet);
    if (selectedIndex < m_cboClass->ItemCount())
        m_cboClass->SetSelectedIndex(selectedIndex);

    m_command1->setEnabled(true);
    m_command2->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void frmCategory::classSelectionChanged()
{
    const std::shared_ptr<Vantrel2::_clsClassData> current = m_cboClass->CurrentClass();
    m_grdResult->SetTargetClass(current);
    m_cmdPrint->SetTargetClass(current);
    m_cmdPrint->SetPrintMode(ClassPrintMode);
}

void frmCategory::SaveLapFile()
{
    if (!m_lapDataSet)
        return;
    const std::shared_ptr<Vantrel2::_clsFileControl> files = m_lapDataSet->FileControl();
    // 1. The first proposal is the event's name, made fit for a file name;
    // later ones are the file last chosen.
    if (m_saveFileName.isEmpty() && m_host.mainData)
        m_dlgSave->selectFile(CbasGeneral::MakeValidFileName(m_host.mainData->TaikaiName()));
    // 2.
    const QString filter = files->FileSaveFilter();
    QString fileName = m_host.chooseFile ? m_host.chooseFile(*m_dlgSave, 2, SaveTitle, filter)
                                               : CbasControl::ShowFileDialog(*m_dlgSave, 2, SaveTitle, filter);
    if (fileName.isEmpty())
        return;
    // 3. The type follows the filter entry chosen, counted from 1; a name
    // typed without an extension gets the entry's.
    const int filterIndex = m_dlgSave->nameFilters().indexOf(m_dlgSave->selectedNameFilter()) + 1;
    const QString pattern = filter.section(QLatin1Char('|'), 2 * filterIndex - 1, 2 * filterIndex - 1);
    if (QFileInfo(fileName).suffix().isEmpty() && pattern.startsWith(QLatin1String("*.")) && !pattern.contains(u';'))
        fileName += pattern.mid(1);
    m_saveFileName = fileName;
    m_dlgSave->selectFile(fileName);
    const int fileType = files->FileSaveMode(filterIndex);
    if (files->SaveLapFile(fileName, fileType, Vantrel2::VN_SAVEMODE_NORMAL))
        return;
    // An unwritten file must not pass for a saved one.
    QString text = SaveFailed + QStringLiteral("\n") + fileName;
    const QString reason = m_lapDataSet->ErrorComment();
    if (!reason.isEmpty())
        text += QStringLiteral("\n") + reason;
    showLapMessage(text);
}

void frmCategory::showLapMessage(const QString& text)
{
    if (!m_lapDataSet)
        return;
    if (const std::shared_ptr<Vantrel2::_clsVantrel2Ui> ui = m_lapDataSet->FileControl()->UserInterface())
        ui->ShowMessage(text);
}

void frmCategory::openPrintDialog()
{
    if (!m_lapDataSet)
        return;
    // Modeless and owned by this window; it deletes itself when it closes.
    auto* dialog = new Category::frmPrint(m_lapDataSet, this);
    dialog->SetPrintType(Category::frmPrint::TypeResultList);
    dialog->show();
}

void frmCategory::setStatus(const QString& text)
{
    StatusLine::Show(*statusBar(), text);
}

QString frmCategory::StatusText() const
{
    return StatusLine::Text(*statusBar());
}

void frmCategory::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}
