/*
 * Lists stored card reads and puts the selected ones through holder selection, penalty check and
 * registration, with each outcome shown in a progress list laid over the reads. The rows come from
 * the listener's log or from an imported file; export and registration work from the row texts
 * alone, so either source serves. One network sender is shared by a whole run and flushed at its
 * end. A click on the progress list hides it and, unless sending is switched off, closes the
 * window, which then deletes itself.
 */
#include "frmSetLog.h"

#include "EcardDisqExpression.h"
#include "clsEcardDataListener.h"
#include "clsEcardIDSelector.h"
#include "clsEcardRegister.h"

#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/send/clsNetworkSend.h>

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>
#include <common/ui/CbasControl.h>
#include <common/ui/basCommonGeneral.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Filter = QStringLiteral("全てのファイル (*.*) |*.*");
const QString LogTag = QStringLiteral("【Ｅカードログ読込】 ");

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setAutoDefault(false);
    return made;
}

QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* made = new QCheckBox(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

frmSetLog::frmSetLog(const Sources& sources, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_sources(sources)
    , dlgFile(this)
{
    setWindowTitle(QStringLiteral("Ｅカードログ呼び出し"));
    // Closing frees the window, so it must be created with new and no pointer to it may be used
    // after a close, be it by the operator, hideProgress or a lost connection.
    setAttribute(Qt::WA_DeleteOnClose);
    dlgFile.setOption(QFileDialog::DontUseNativeDialog);

    auto* layout = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    QMenu* fileMenu = menuBar->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* importAction = fileMenu->addAction(QStringLiteral("インポート(&I)"));
    importAction->setObjectName(QStringLiteral("mnuImport"));
    QAction* exportAction = fileMenu->addAction(QStringLiteral("エクスポート(&E)"));
    exportAction->setObjectName(QStringLiteral("mnuExport"));
    layout->setMenuBar(menuBar);

    auto* filter = new QHBoxLayout;
    chkEcard = checkBox(QStringLiteral("Ｅカード番号で絞り込む"), "chkEcard", this);
    txtEcard = new QLineEdit(this);
    txtEcard->setObjectName(QStringLiteral("txtEcard"));
    txtEcard->installEventFilter(this);
    cmdChoice = button(QStringLiteral("表示"), "cmdChoice", this);
    filter->addWidget(chkEcard);
    filter->addWidget(txtEcard);
    filter->addWidget(cmdChoice);
    layout->addLayout(filter);

    // The progress list lies over the read list while a run is shown.
    auto* lists = new QGridLayout;
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstExecute = new QListWidget(this);
    lstExecute->setObjectName(QStringLiteral("lstExecute"));
    lstExecute->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    lstExecute->setSelectionMode(QAbstractItemView::NoSelection);
    // An item view receives its mouse presses on the viewport, so a filter on the list widget
    // itself would miss the click that ends the display.
    lstExecute->viewport()->installEventFilter(this);
    lstExecute->hide();
    lists->addWidget(lstLog, 0, 0);
    lists->addWidget(lstExecute, 0, 0);
    layout->addLayout(lists, 1);

    auto* selection = new QHBoxLayout;
    cmdSelect = button(QStringLiteral("全て選択"), "cmdSelect", this);
    cmdDelete = button(QStringLiteral("選択解除"), "cmdDelete", this);
    selection->addWidget(cmdSelect);
    selection->addWidget(cmdDelete);
    selection->addStretch();
    layout->addLayout(selection);
    chkDisq = checkBox(QStringLiteral("ペナは全て DISQ と表記する"), "chkDisq", this);
    chkNotSend = checkBox(QStringLiteral("サーバにデータを送出しない"), "chkNotSend", this);
    layout->addWidget(chkDisq);
    layout->addWidget(chkNotSend);
    cmdRead = button(QStringLiteral("読み込み"), "cmdRead", this);
    layout->addWidget(cmdRead);

    // Only the exact text "1" ticks the box; a missing or other value leaves it clear. setChecked
    // does not emit clicked, so loading the setting never writes it back through storeDisq.
    if (m_sources.config)
        chkDisq->setChecked(m_sources.config->Value(QStringLiteral("EMIT"), QStringLiteral("DISQ_EXPRESSION"))
                            == u"1");

    connect(chkEcard, &QCheckBox::clicked, this, &frmSetLog::ShowLogList);
    connect(cmdChoice, &QPushButton::clicked, this, &frmSetLog::ShowLogList);
    // A plain window has no dialog to press its default button on Enter.
    connect(txtEcard, &QLineEdit::returnPressed, this, [this] {
        if (cmdChoice->isDefault())
            cmdChoice->click();
    });
    connect(cmdSelect, &QPushButton::clicked, lstLog, &QListWidget::selectAll);
    connect(cmdDelete, &QPushButton::clicked, lstLog, &QListWidget::clearSelection);
    connect(chkDisq, &QCheckBox::clicked, this, &frmSetLog::storeDisq);
    connect(cmdRead, &QPushButton::clicked, this, &frmSetLog::readSelected);
    connect(lstLog, &QListWidget::itemClicked, this, [](QListWidgetItem* item) { item->setToolTip(item->text()); });
    connect(importAction, &QAction::triggered, this, &frmSetLog::importFile);
    connect(exportAction, &QAction::triggered, this, &frmSetLog::exportFile);

    // The receiver is held until the destructor releases it. Without a data system the window
    // still lists, imports and exports, but does not close by itself when the connection is lost.
    if (m_sources.dataSystem) {
        m_dataEvents = m_sources.dataSystem->NewReceiver(basCommonGeneral::ExecutableName());
        connect(m_dataEvents.get(), &clsMainDataEventReceiver::MainDataRefresh, this, &frmSetLog::writeTickCount);
        connect(m_dataEvents.get(), &clsMainDataEventReceiver::NetworkDisconnect, this, &QWidget::close);
    }
    // Last, because it reads chkEcard and txtEcard and fills lstLog, which must all exist by now.
    ShowLogList();
}

frmSetLog::~frmSetLog()
{
    if (m_dataEvents)
        m_dataEvents->Release();
}

// The texts "a" and "b" become "a;", CR LF, "b;", CR LF; an empty list gives no bytes. importFile
// takes the same form apart again, so the two must change together.
QByteArray frmSetLog::EcardFileBytes(const QStringList& texts)
{
    QString text;
    for (const QString& row : texts)
        text += row + QStringLiteral(";\r\n");
    return Cp932::encode(text);
}

bool frmSetLog::eventFilter(QObject* watched, QEvent* event)
{
    // cmdChoice is the default button only while the number field has the focus; the returnPressed
    // handler checks that flag before it clicks.
    if (watched == txtEcard && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        cmdChoice->setDefault(event->type() == QEvent::FocusIn);
    if (watched == lstExecute->viewport() && event->type() == QEvent::MouseButtonPress) {
        hideProgress();
        // The press is used up here, so the list does not handle it as well. The window may be
        // closing by now, but Qt defers the deletion until control is back in the event loop.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Refills the list from the listener's log, so imported rows are lost when the filter box or the
// show button is clicked. Without a listener the list just stays empty.
void frmSetLog::ShowLogList()
{
    lstLog->clear();
    if (!m_sources.listener)
        return;
    const QStringList& texts = m_sources.listener->EcardReaderLog();
    if (!chkEcard->isChecked()) {
        lstLog->addItems(texts);
        return;
    }
    const qint32 wanted = NumberText::leadingWholeNumber(txtEcard->text());
    clsEcardTagData record;
    for (const QString& text : texts) {
        // One record object is parsed into again for each text, so IsValid must be asked before
        // EcardNo is compared; a text that does not parse is left out whatever number it holds.
        record.SetRegnlyFormat(text);
        if (record.IsValid() && record.EcardNo == wanted)
            lstLog->addItem(text);
    }
    if (lstLog->count() > 0)
        lstLog->setCurrentRow(0);
}

// Takes the selected rows in list order: parse, find the runner, check the punches, log, register.
// A row that fails one of the first two steps gets its own progress line and the run goes on. If
// the data system, listener, selector or registrar is missing, no row is handled, yet the closing
// lines still appear so that the list can be clicked away.
void frmSetLog::readSelected()
{
    lstExecute->clear();
    lstExecute->show();
    lstExecute->raise();
    writeTickCount();

    // Both boxes are read once, so the whole run keeps to one setting.
    const bool send = !chkNotSend->isChecked();
    const bool disq = chkDisq->isChecked();
    clsNetworkSend sender(m_sources.network);
    if (m_sources.dataSystem && m_sources.listener && m_sources.selector && m_sources.registrar) {
        clsEcardTagData record;
        for (int i = 0; i < lstLog->count(); ++i) {
            const QListWidgetItem* row = lstLog->item(i);
            if (!row->isSelected())
                continue;
            record.SetRegnlyFormat(row->text());
            if (!record.IsValid()) {
                progress(QStringLiteral("データ異常 %1行目 ").arg(i) + row->text());
                continue;
            }
            const QString card = QString::number(record.EcardNo);
            std::shared_ptr<clsRunnerData> runner;
            m_sources.selector->SelectByEcardDatabase(record, runner);
            if (!runner) {
                progress(card + QStringLiteral(" 未登録"));
                // With no runner there is no ID to refer to, so the entry goes out with an empty
                // one and names the card in its text. Operation log entries are sent whatever
                // chkNotSend says; that box holds back registration and the final SendStock.
                sender.SendOperationLog(QString(), LogTag + QStringLiteral("未登録Ｅカード ") + card);
                continue;
            }
            // A new checker for each row, so no result of the card before can carry over.
            clsEcardPenaChecker checker(*m_sources.listener);
            checker.TagData = record;
            checker.Execute(runner->ClassIndex());
            checker.ErrorCheck();
            // Rewritten inside the checker, after both check steps and before its uses, so the
            // progress line, the operation log and the registration all show the same wording.
            checker.PenaCheckResult = EcardDisqExpression::Expressed(checker.PenaCheckResult, disq);
            const QString line = card + u' ' + QString::number(runner->ID()) + u' ' + runner->Namae()
                + QStringLiteral(" - ペナチェック ") + checker.PenaCheckResult;
            progress(line);
            sender.SendOperationLog(QString::number(runner->ID()), LogTag + line);
            if (send)
                m_sources.registrar->SendNormalData(checker, *runner, &sender);
        }
    }
    // Once, after the loop: this is the same sender that every SendNormalData call was given.
    if (send)
        sender.SendStock();
    progress(QString());
    progress(QStringLiteral("クリックしてください ..."));
}

// After a sending run the window has done its work and closes; with chkNotSend ticked it stays
// open for another try. The box is read at the click, not remembered from the run.
void frmSetLog::hideProgress()
{
    lstExecute->hide();
    if (!chkNotSend->isChecked())
        close();
}

void frmSetLog::progress(const QString& line)
{
    lstExecute->addItem(line);
    lstExecute->scrollToBottom();
}

void frmSetLog::writeTickCount() const
{
    // The system's millisecond tick count, as the link's trace writes it, so
    // the two can be laid side by side.
    QElapsedTimer clock;
    // Must come first, since msecsSinceReference gives the moment of the last start.
    clock.start();
    m_sources.debugLog.write(QString::number(clock.msecsSinceReference()));
}

void frmSetLog::storeDisq()
{
    if (m_sources.config)
        m_sources.config->setValue(QStringLiteral("EMIT"), QStringLiteral("DISQ_EXPRESSION"),
                                   chkDisq->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Offers the default name when nothing was chosen before. QFileDialog can report its current
// directory in place of a file, hence the isDir test; a file chosen earlier stays selected for the
// next call.
QString frmSetLog::chooseFile(int mode, const QString& title)
{
    if (dlgFile.selectedFiles().value(0).isEmpty() || QFileInfo(dlgFile.selectedFiles().value(0)).isDir())
        dlgFile.selectFile(QString::fromLatin1(DefaultFileName));
    return CbasControl::ShowFileDialog(dlgFile, mode, title, Filter);
}

void frmSetLog::exportFile()
{
    const QString path = chooseFile(2, QStringLiteral("Ｅカードログファイル保存"));
    if (path.isEmpty())
        return;
    QStringList texts;
    // Every listed row goes out, selected or not, so a card filter that is in force narrows the
    // export too.
    for (int i = 0; i < lstLog->count(); ++i)
        texts << lstLog->item(i)->text();
    // Written whole or not at all: a half-written file would pass for a
    // good one when it is imported again.
    const Status written = WholeFile::Write(path, EcardFileBytes(texts));
    if (!written)
        report(QStringLiteral("ファイルを書き込めませんでした。\n") + written.error());
}

void frmSetLog::importFile()
{
    const QString path = chooseFile(0, QStringLiteral("Ｅカードログファイル読み込み"));
    // Ends without a message when there is no such file.
    if (!CbasGeneral::IsFileExist(path))
        return;
    const auto read = CbasGeneral::ReadTextLines(path, false);
    if (!read) {
        // The list stays as it was: a file read in part would pass for the
        // whole of it.
        report(read.error());
        return;
    }
    QStringList lines = read.value().value_or(QStringList());
    // The line end of the last line is no row of its own.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // Cleared only after the read succeeded; a file without lines leaves the list empty.
    lstLog->clear();
    // Takes off the ";" that the export puts behind each text, so a row is again the bare read
    // that readSelected parses.
    for (const QString& line : lines)
        lstLog->addItem(CbasGeneral::CutTail(line, 1, QStringLiteral(";")));
}

void frmSetLog::report(const QString& text) const
{
    if (m_sources.errors)
        m_sources.errors->RaiseError(text, VEZUVU_ERROR_PRIVATE);
}
