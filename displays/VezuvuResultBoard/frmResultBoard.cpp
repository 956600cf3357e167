#include "frmResultBoard.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/print/CclsPrintBook.h>
#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>
#include <common/print/frmPrintPreview.h>
#include <controls/PrinterSetting/PrinterSetting.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <relay/relaylive/clsRelayIntermediData.h>
#include <relay/relaystart/RelayNetworkMenu.h>
#include <server/clientstart/basCommonClient.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString ConfigKey = QStringLiteral("RESULT_BOARD");
const QString ConfigItem = QStringLiteral("TYPE");
const QString GoalItem = QStringLiteral("ゴール");
const QString IntermediateEvent = QStringLiteral("INTERMEDIATE");
const QString GoalTag = QStringLiteral("GOAL");
const QString TimeFormat = QStringLiteral("hh\\:nn\\:ss");
const QString NotConnectedText = QStringLiteral("ネットワークに接続していません");
const QString ConnectedText = QStringLiteral(" に接続しました");
const QString PrintFailedText = QStringLiteral("印刷できませんでした：");
const QString NoteTag = QStringLiteral("【速報ボード印刷】 ");

QString relayClassNameOf(const clsRelayTeamData& team)
{
    const auto relayClass = team.RelayClassData();
    return relayClass ? relayClass->RelayClassName() : team.RelayClassName();
}

} // namespace

frmResultBoard::frmResultBoard(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmResultBoard"));
    setWindowTitle(QStringLiteral("速報ボード印刷 - Vezuvu for Windows"));
    // A fixed frame without minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildWindow();
}

frmResultBoard::~frmResultBoard() = default;

void frmResultBoard::buildWindow()
{
    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    network->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = network->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));
    ConnectRelayNetworkMenu(this, m_mnuConnect, m_mnuDisconnect, m_objects.client);

    m_barStatus = new QStatusBar(this);
    m_barStatus->setObjectName(QStringLiteral("barStatus"));
    m_barStatus->setSizeGripEnabled(false);
    setStatusBar(m_barStatus);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_panel = new QWidget(central);
    m_panel->setObjectName(QStringLiteral("picPanel"));
    centralLayout->addWidget(m_panel);
    setCentralWidget(central);
    // Two columns, the printer and printing by hand beside the automatic
    // printing: stacked, the board is taller than a laptop's screen at the
    // scaling such screens are set to, and its status line, where every
    // notice shows, falls below the screen.
    auto* panelLayout = new QHBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* leftColumn = new QVBoxLayout;
    panelLayout->addLayout(leftColumn);

    // The printer and the sheet.
    auto* printBox = new QGroupBox(QStringLiteral("印刷設定"), m_panel);
    auto* printLayout = new QVBoxLayout(printBox);
    m_cboPrinter = new PrinterSetting(printBox);
    m_cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    // Only the printer is chosen here: the sheet is always one A4 page.
    m_cboPrinter->setUseSizeSetting(false);
    m_cboPrinter->setUseRowCountSetting(false);
    m_cboPrinter->setUseColCountSetting(false);
    m_cboPrinter->setUseSeparateSetting(false);
    m_cboPrinter->setUseOrientationSetting(false);
    m_cboPrinter->setUseZoomRatioSetting(false);
    // The control places its lists in twips and reports the size it took.
    m_cboPrinter->setFixedSize(basCommonGeneral::TwipsToPixels(m_cboPrinter->layoutWidth()),
                               basCommonGeneral::TwipsToPixels(m_cboPrinter->layoutHeight()));
    printLayout->addWidget(m_cboPrinter);
    m_cboPrintType = new QComboBox(printBox);
    m_cboPrintType->setObjectName(QStringLiteral("cboPrintType"));
    m_cboPrintType->addItems(ResultBoardSheet::PrintTypeTexts());
    printLayout->addWidget(m_cboPrintType);
    m_chkPreview = new QCheckBox(QStringLiteral("プレビュー表示"), printBox);
    m_chkPreview->setObjectName(QStringLiteral("chkPreview"));
    printLayout->addWidget(m_chkPreview);
    leftColumn->addWidget(printBox);

    // Automatic printing, individual and relay side by side.
    auto* autoBox = new QGroupBox(QStringLiteral("自動印刷"), m_panel);
    auto* autoLayout = new QGridLayout(autoBox);
    const QString captions[2] = {QStringLiteral("個人"), QStringLiteral("リレー")};
    for (int i = 0; i < 2; ++i) {
        m_chkPrint[i] = new QCheckBox(captions[i], autoBox);
        m_chkPrint[i]->setObjectName(QStringLiteral("chkPrint%1").arg(i));
        autoLayout->addWidget(m_chkPrint[i], 0, i);
        auto* rankRow = new QHBoxLayout;
        m_txtRank[i] = new QLineEdit(QStringLiteral("100"), autoBox);
        m_txtRank[i]->setObjectName(QStringLiteral("txtRank%1").arg(i));
        m_txtRank[i]->setMaximumWidth(60);
        m_txtRank[i]->setAlignment(Qt::AlignRight);
        rankRow->addWidget(m_txtRank[i]);
        rankRow->addWidget(new QLabel(QStringLiteral("位まで印刷"), autoBox));
        rankRow->addStretch();
        autoLayout->addLayout(rankRow, 1, i);
        m_lstClass[i] = new QListWidget(autoBox);
        m_lstClass[i]->setObjectName(QStringLiteral("lstClass%1").arg(i));
        m_lstClass[i]->setFixedSize(180, 160);
        // A gap around each class, so the rows' tick boxes never touch.
        m_lstClass[i]->setSpacing(2);
        autoLayout->addWidget(m_lstClass[i], 2, i);
    }
    m_chkIntermediate = new QCheckBox(QStringLiteral("中間通過情報を印刷する"), autoBox);
    m_chkIntermediate->setObjectName(QStringLiteral("chkIntermediate"));
    autoLayout->addWidget(m_chkIntermediate, 3, 0, 1, 2);
    panelLayout->addWidget(autoBox);

    // Printing by hand.
    auto* manualBox = new QGroupBox(QStringLiteral("手動印刷"), m_panel);
    auto* manualLayout = new QGridLayout(manualBox);
    auto* manualKinds = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_optManual[i] = new QRadioButton(captions[i], manualBox);
        m_optManual[i]->setObjectName(QStringLiteral("optManual%1").arg(i));
        manualKinds->addWidget(m_optManual[i]);
    }
    manualKinds->addStretch();
    manualLayout->addLayout(manualKinds, 0, 0, 1, 4);
    manualLayout->addWidget(new QLabel(QStringLiteral("ID"), manualBox), 1, 0);
    m_txtID = new QLineEdit(manualBox);
    m_txtID->setObjectName(QStringLiteral("txtID0"));
    m_txtID->setMaximumWidth(90);
    manualLayout->addWidget(m_txtID, 1, 1);
    manualLayout->addWidget(new QLabel(QStringLiteral("タイム"), manualBox), 1, 2);
    m_txtTime = new QLineEdit(manualBox);
    m_txtTime->setObjectName(QStringLiteral("txtTime0"));
    m_txtTime->setMaxLength(8);
    m_txtTime->setMaximumWidth(90);
    manualLayout->addWidget(m_txtTime, 1, 3);
    m_lblInfo = new QLabel(manualBox);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo0"));
    m_lblInfo->setStyleSheet(QStringLiteral("color: #0000FF;"));
    m_lblInfo->setMinimumWidth(300);
    manualLayout->addWidget(m_lblInfo, 2, 0, 1, 4);
    m_cmdPrint = new QPushButton(QStringLiteral("印刷"), manualBox);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setAutoDefault(false);
    manualLayout->addWidget(m_cmdPrint, 3, 3);
    leftColumn->addWidget(manualBox);
    leftColumn->addStretch();

    m_txtID->installEventFilter(this);
    m_txtTime->installEventFilter(this);
    connect(m_txtID, &QLineEdit::textChanged, this, &frmResultBoard::txtID_Change);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmResultBoard::cmdPrint_Click);
    connect(m_cboPrintType, &QComboBox::currentIndexChanged, this, &frmResultBoard::cboPrintType_Click);
}

void frmResultBoard::Form_Load(ResultBoardObjects objects)
{
    m_objects = std::move(objects);
    if (!m_objects.beep)
        m_objects.beep = [] { QApplication::beep(); };
    basCommonClient* client = m_objects.client;
    if (client) {
        if (auto* data = client->DataEventReceiver()) {
            connect(data, &clsMainDataEventReceiver::NetworkConnect, this, &frmResultBoard::showConnected);
            connect(data, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmResultBoard::showDisconnected);
            connect(data, &clsMainDataEventReceiver::MainDataStatusChange, this,
                    &frmResultBoard::mDataEvent_MainDataStatusChange);
        }
        if (auto* events = client->PrivateEventReceiver())
            connect(events, &clsPrivateEventReceiver::PrivateEvent, this, &frmResultBoard::mPrivateEvent_PrivateEvent);
    }

    // The stored print type; a value the list does not hold selects the
    // first type rather than leaving the board with no layout at all.
    m_loading = true;
    const clsVezuvuConfigSystem* config = client ? client->ConfigSystem() : nullptr;
    const QString stored = config ? config->Value2(ConfigKey, ConfigItem, QStringLiteral("0")) : QStringLiteral("0");
    m_cboPrintType->setCurrentIndex(ResultBoardSheet::PrintTypeFromSetting(stored));
    m_loading = false;
    showDisconnected();
}

bool frmResultBoard::connected() const
{
    const clsNetwork* network = m_objects.client ? m_objects.client->NetworkObject() : nullptr;
    return network && network->Connected();
}

void frmResultBoard::cboPrintType_Click()
{
    if (m_loading || !m_objects.client || !m_objects.client->ConfigSystem())
        return;
    m_objects.client->ConfigSystem()->setValue(ConfigKey, ConfigItem, QString::number(m_cboPrintType->currentIndex()));
}

void frmResultBoard::showDisconnected()
{
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    m_panel->hide();
    StatusLine::Show(*m_barStatus, NotConnectedText);
    m_relayGoalQueue.clear();
}

void frmResultBoard::showConnected()
{
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);

    auto fill = [](QListWidget* list, const QStringList& names) {
        list->clear();
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        if (list->count() > 0) {
            list->setCurrentRow(0);
            list->scrollToTop();
        }
    };
    QStringList classes;
    if (const clsMainData* data = m_objects.client ? m_objects.client->MainDataObject() : nullptr) {
        for (qint32 i = 1; i <= data->ClassCount(); ++i)
            classes << data->ClassData(i)->ClassName();
    }
    fill(m_lstClass[0], classes);
    QStringList relayClasses;
    if (const clsRelayData* relay = m_objects.relayData.get()) {
        for (qint32 i = 1; i <= relay->RelayClassCount(); ++i)
            relayClasses << relay->RelayClass(i)->RelayClassName();
    }
    fill(m_lstClass[1], relayClasses);

    const bool relayEvent = !relayClasses.isEmpty();
    m_chkPrint[0]->setChecked(!relayEvent);
    m_chkPrint[1]->setChecked(relayEvent);
    m_optManual[1]->setEnabled(relayEvent);
    m_optManual[relayEvent ? 1 : 0]->setChecked(true);

    m_panel->show();
    const clsNetwork* network = m_objects.client ? m_objects.client->NetworkObject() : nullptr;
    StatusLine::Show(*m_barStatus, (network ? network->ClientName(-1) : QString()) + ConnectedText);
}

double frmResultBoard::rankLimit(int index) const
{
    return NumberText::leadingNumber(m_txtRank[index]->text());
}

bool frmResultBoard::isClassTicked(int classIndex) const
{
    // By position: class k of the data model is the k-th line of the list.
    const QListWidgetItem* item = m_lstClass[0]->item(classIndex - 1);
    return item && item->checkState() == Qt::Checked;
}

bool frmResultBoard::isRelayClassTicked(const QString& relayClassName) const
{
    for (int i = 0; i < m_lstClass[1]->count(); ++i) {
        const QListWidgetItem* item = m_lstClass[1]->item(i);
        if (item->text() == relayClassName)
            return item->checkState() == Qt::Checked;
    }
    return false;
}

std::shared_ptr<clsRunnerData> frmResultBoard::runnerOf(qint32 id) const
{
    const clsMainData* data = m_objects.client ? m_objects.client->MainDataObject() : nullptr;
    if (!data || !data->IsIDExist(id))
        return nullptr;
    return data->RunnerData(id);
}

std::shared_ptr<clsRelayTeamData> frmResultBoard::teamOf(qint32 id) const
{
    return m_objects.relayData ? m_objects.relayData->SearchTeamFromID(id) : nullptr;
}

int frmResultBoard::LegOfRunner(const clsRelayTeamData& Team, qint32 ID)
{
    const auto relayClass = Team.RelayClassData();
    if (!relayClass)
        return 0;
    const int legs = std::min(relayClass->RunnerCount(), RelayMaxLeg);
    for (int leg = 1; leg <= legs; ++leg)
        if (Team.RunnerID(leg) == ID)
            return leg;
    return 0;
}

QString frmResultBoard::individualInfo(const clsRunnerData& runner)
{
    return QStringList{QString::number(runner.ID()), runner.ClassName(), runner.Shozoku(), runner.Namae()}.join(
        u' ');
}

QString frmResultBoard::relayInfo(qint32 id, const clsRelayTeamData& team)
{
    return QString::number(id) + u' ' + relayClassNameOf(team) + QString::number(LegOfRunner(team, id))
           + QStringLiteral("走");
}

void frmResultBoard::mDataEvent_MainDataStatusChange(const QString& item, const QString& value)
{
    if (!connected() || item != GoalItem)
        return;
    const std::shared_ptr<clsRunnerData> runner = runnerOf(NumberText::leadingWholeNumber(value));
    if (!runner)
        return;
    if (m_chkPrint[0]->isChecked() && isClassTicked(runner->ClassIndex()) && !runner->Disquarify()
        && rankLimit(0) >= runner->Rank())
        printAutomatic(runner->Namae(), runner->Result(), runner->Shozoku(),
                       individualInfo(*runner) + QStringLiteral(" - ゴール"));
    // The team's rank and result are worked out only after this goal: its
    // sheet waits for the relay model's next refresh.
    if (m_chkPrint[1]->isChecked())
        m_relayGoalQueue << GoalTag + u',' + value;
}

void frmResultBoard::mPrivateEvent_PrivateEvent(const QString& key, const QString& value)
{
    if (!connected())
        return;
    if (key == RelayRefreshEvent && value == RelayRefreshData)
        RelayRefresh();
    else if (key == IntermediateEvent)
        IntermediatePassage(value);
}

void frmResultBoard::RelayRefresh()
{
    // Every goal that counts gets its sheet, in the order the goals came.
    // The queue is taken whole first: a goal arriving while a sheet is
    // printed (or previewed) waits for the next refresh, and is neither
    // printed twice nor lost.
    QStringList queue;
    queue.swap(m_relayGoalQueue);
    for (const QString& entry : std::as_const(queue)) {
        const QStringList fields = entry.split(u',');
        if (fields.value(0) != GoalTag)
            continue;
        const qint32 id = NumberText::leadingWholeNumber(fields.value(1));
        const std::shared_ptr<clsRunnerData> runner = runnerOf(id);
        if (!runner)
            continue;
        const std::shared_ptr<clsRelayTeamData> team = teamOf(runner->ID());
        if (!team || !isRelayClassTicked(relayClassNameOf(*team)))
            continue;
        const qint32 rank = team->TeamRank();
        if (rank < 1 || rankLimit(1) < rank)
            continue;
        printAutomatic(team->RelayTeamName(), team->TeamResult(), QString(),
                       relayInfo(runner->ID(), *team) + QStringLiteral(" - ゴール - ") + runner->Namae());
    }
}

void frmResultBoard::IntermediatePassage(const QString& value)
{
    const QStringList fields = value.split(u',');
    const qint32 id = NumberText::leadingWholeNumber(fields.value(0));
    const QString point = fields.value(1);
    const std::shared_ptr<clsRunnerData> runner = runnerOf(id);
    if (!runner)
        return;

    if (m_chkPrint[0]->isChecked() && isClassTicked(runner->ClassIndex()) && m_objects.intermediate) {
        const CclsSort list = m_objects.intermediate->IntermediateItemList(runner->ClassIndex(), point);
        for (int i = 1; i <= list.Count(); ++i) {
            const auto* entry = list.ObjectItemAs<clsRunnerData>(i);
            if (!entry || entry->ID() != runner->ID())
                continue;
            if (rankLimit(0) >= list.LineObject(i).RankOrder && m_chkIntermediate->isChecked()) {
                const TimeValue elapsed = TimeValue::fromDays(list.SortKey(i).toDouble());
                printAutomatic(runner->Namae(), CbasGeneral::FormatTime(elapsed, QStringLiteral("h:nn:ss")),
                               runner->Shozoku(),
                               individualInfo(*runner) + QStringLiteral(" - 中間:") + point);
            }
            break;
        }
    }

    if (m_chkPrint[1]->isChecked() && m_objects.relayIntermediate) {
        const std::shared_ptr<clsRelayTeamData> team = teamOf(runner->ID());
        if (!team)
            return;
        const QString relayClass = relayClassNameOf(*team);
        if (!isRelayClassTicked(relayClass))
            return;
        const RelayIntermediList order = m_objects.relayIntermediate->ResultOrder(relayClass);
        for (int i = 1; i <= order.Count(); ++i) {
            const clsRelayIntermediItem& entry = order.Item(i);
            if (entry.TeamData.get() != team.get())
                continue;
            if (rankLimit(1) >= entry.Rank && entry.Rank >= 1 && m_chkIntermediate->isChecked())
                printAutomatic(team->RelayTeamName(), entry.Result, QString(),
                               relayInfo(runner->ID(), *team) + QStringLiteral(" - 中間:") + point
                                   + QStringLiteral(" - ") + runner->Namae());
            break;
        }
    }
}

void frmResultBoard::txtID_Change()
{
    const std::shared_ptr<clsRunnerData> runner = runnerOf(NumberText::leadingWholeNumber(m_txtID->text()));
    if (!runner) {
        m_lblInfo->clear();
        m_txtTime->clear();
        return;
    }
    const std::shared_ptr<clsRelayTeamData> team = teamOf(runner->ID());
    if (!team || m_optManual[0]->isChecked()) {
        const QString result = ResultBoardSheet::SheetTime(runner->Result());
        m_lblInfo->setText(runner->Namae() + u' ' + result);
        m_txtTime->setText(result);
    } else {
        const QString result = ResultBoardSheet::SheetTime(team->TeamResult());
        m_lblInfo->setText(team->RelayTeamName() + QString::number(LegOfRunner(*team, runner->ID()))
                           + QStringLiteral("走 ") + result);
        m_txtTime->setText(result);
    }
}

void frmResultBoard::cmdPrint_Click()
{
    const std::shared_ptr<clsRunnerData> runner = runnerOf(NumberText::leadingWholeNumber(m_txtID->text()));
    if (!runner) {
        m_objects.beep();
        return;
    }
    const QString typed = m_txtTime->text();
    QString timeText = CbasGeneral::ParseTimeText(typed, true, TimeFormat);
    if (!CbasGeneral::ReadDateTime(timeText))
        timeText = typed;
    const std::shared_ptr<clsRelayTeamData> team = teamOf(runner->ID());
    if (!team || m_optManual[0]->isChecked())
        printSheet({runner->Namae(), timeText, runner->Shozoku(), individualInfo(*runner)}, false);
    else
        printSheet({team->RelayTeamName(), timeText, QString(), relayInfo(runner->ID(), *team) + u' '}, false);
    m_txtID->setFocus();
}

bool frmResultBoard::PrintSheet(const QString& Name, const QString& TimeText, const QString& Club,
                                const QString& InfoLine)
{
    return printSheet({Name, TimeText, Club, InfoLine}, false);
}

void frmResultBoard::printAutomatic(const QString& name, const QString& timeText, const QString& club,
                                    const QString& infoLine)
{
    printSheet({name, timeText, club, infoLine}, true);
}

bool frmResultBoard::printSheet(const ResultSheet& given, bool automatic)
{
    const ResultSheet sheet{CbasGeneral::RemoveSpaces(given.Name), ResultBoardSheet::SheetTime(given.TimeText),
                            CbasGeneral::RemoveSpaces(given.Club), given.InfoLine};
    const int printType = std::max(0, m_cboPrintType->currentIndex());
    const bool preview = m_chkPreview->isChecked();

    // While sheets print by themselves nobody may be at the window: a
    // failure is kept in the status bar and the notes instead of a message
    // box that would hold back every sheet after it.
    const bool quiet = automatic && !preview;
    auto reportFailure = [this, &sheet](const QString& why) {
        StatusLine::Show(*m_barStatus, PrintFailedText + sheet.InfoLine);
        if (clsVezuvuErrorSystem* errors = m_objects.client ? m_objects.client->ErrorSystem() : nullptr)
            errors->AddNote(NoteTag + PrintFailedText + sheet.InfoLine + QStringLiteral(" (") + why + u')');
    };

    CclsPrintBook book(m_objects.printDevice);
    book.setDocumentName(QStringLiteral("速報ボード"));
    if (quiet)
        book.setErrorReporter([](const QString&, const QString&) {});
    if (const Status ready = ResultBoardSheet::InitBook(book, m_cboPrinter->PrinterName(), printType); !ready) {
        if (quiet) {
            reportFailure(ready.error());
        } else if (clsVezuvuErrorSystem* errors = m_objects.client ? m_objects.client->ErrorSystem() : nullptr) {
            errors->RaiseError(ready.error());
        }
        return false;
    }
    ResultBoardSheet::LayOut(book, printType, sheet);

    Status delivered = Status::success();
    if (m_objects.deliver) {
        delivered = m_objects.deliver(book, preview);
    } else if (preview) {
        frmPrintPreview window;
        if (window.DataSet(book) != QDialog::Accepted)
            delivered = Status::failure(QString());
    } else {
        delivered = book.Execute(1, 0);
    }
    if (!delivered && quiet)
        reportFailure(delivered.error());
    return bool(delivered);
}

bool frmResultBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_txtID && watched != m_txtTime)
        return QMainWindow::eventFilter(watched, event);
    auto* box = static_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // In the ID box Enter only moves on; in the time box it prints.
        m_cmdPrint->setDefault(box == m_txtTime);
        // After the click that brought the focus has placed the cursor.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box == m_txtID)
                m_txtTime->setFocus(Qt::TabFocusReason);
            else
                m_cmdPrint->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
