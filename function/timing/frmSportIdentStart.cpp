/*
 * Compares the runners of the event with the start numbers gathered from SI start texts and sends
 * those still missing as absent. Two ID sets carry the state: the event's, rebuilt from the main
 * data at each refresh, and the started one, to which one file after another adds. A chosen file
 * passes from Command1_Click through StartNumbers into the started set, and RefreshList then
 * redraws the list and the counts. Command2_Click walks both sets, raises an error for numbers the
 * event does not hold and queues the absentees for the network.
 */
#include "frmSportIdentStart.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/CbasControl.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr qint32 LowestID = 1;
constexpr qint32 HighestID = 999999;

// The start number of a column whose "Stno" stands at position p (from 1):
// the five characters from p - 1, or the four from the line's start when
// "Stno" opens the line.
std::optional<qint32> startNumberAt(const QString& line, int p)
{
    // With "Stno" at position 21, mid(19, 5) takes characters 20 to 24: the place left of the word
    // and the four below it, so a five-digit number ending under the "o" is read whole.
    const QString text = p > 1 ? line.mid(p - 2, 5) : line.left(4);
    const std::optional<double> value = NumberText::readNumber(CbasGeneral::Trim(text));
    if (!value)
        return std::nullopt;
    // The range is tested on the double, before the cast, because a value too large for qint32 has
    // no defined conversion. Rounding comes first: 0.5 becomes 0 and is dropped, 1.5 becomes 2 and
    // is kept.
    const double whole = NumberText::roundHalfEven(*value);
    if (whole < LowestID || whole > HighestID)
        return std::nullopt;
    return qint32(whole);
}

} // namespace

frmSportIdentStart::frmSportIdentStart(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmSportIdentStart"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* command1 = new QPushButton(QStringLiteral("スタートデータ読込"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setStyleSheet(QStringLiteral("background: #ffffc0;"));
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_lstNoRet = new QListWidget(this);
    m_lstNoRet->setObjectName(QStringLiteral("lstNoRet"));
    m_lstNoRet->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    auto* command2 = new QPushButton(QStringLiteral("ＯＫ"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    command2->setStyleSheet(QStringLiteral("background: #c0ffc0;"));
    auto* command3 = new QPushButton(QStringLiteral("キャンセル"), this);
    command3->setObjectName(QStringLiteral("Command3"));
    m_dlgStartData = new QFileDialog(this);
    m_dlgStartData->setObjectName(QStringLiteral("dlgStartData"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(command1, 0, 0, 1, 2);
    layout->addWidget(m_label1, 1, 0, 1, 2);
    layout->addWidget(m_lstNoRet, 2, 0, 1, 2);
    layout->addWidget(m_label2, 3, 0, 1, 2);
    layout->addWidget(command2, 4, 0);
    layout->addWidget(command3, 4, 1);
    resize(basCommonGeneral::TwipsToPixels(4500), basCommonGeneral::TwipsToPixels(6000));

    connect(command1, &QPushButton::clicked, this, [this] { runHandler([this] { Command1_Click(); }); });
    connect(command2, &QPushButton::clicked, this, [this] { runHandler([this] { Command2_Click(); }); });
    connect(command3, &QPushButton::clicked, this, &QWidget::close);
    if (m_refs.dataEvent)
        connect(m_refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataRefresh, this,
                &frmSportIdentStart::RefreshList);

    // Has to come after the widgets are made, since it writes to both labels and the list; it also
    // fills the event set for the first time.
    RefreshList();
}

// A change made here lasts until the next RefreshList, which empties the set and fills it from the
// main data.
void frmSportIdentStart::SetEventID(qint32 id, bool flag)
{
    if (flag)
        m_eventIDs.insert(id);
    else
        m_eventIDs.remove(id);
}

// The window does not follow this call by itself: RefreshList has to run afterwards, as
// ReadStartData does once for a whole file.
void frmSportIdentStart::SetStartedID(qint32 id, bool flag)
{
    if (flag)
        m_startedIDs.insert(id);
    else
        m_startedIDs.remove(id);
}

// The started IDs are left alone here, so a refresh of the main data between two files loses no
// start number already read.
void frmSportIdentStart::RefreshList()
{
    m_eventIDs.clear();
    m_lstNoRet->clear();
    int started = 0;
    int absent = 0;
    if (m_refs.mainData) {
        for (const auto& runner : m_refs.mainData->Runners()) {
            if (!runner)
                continue;
            const qint32 id = runner->ID();
            const rdStatusTypeConst status = runner->Status();
            SetEventID(id, true);
            // Absent means no start number read and a status of rdsNoRet or rdsDNS; with another
            // status the runner counts as started even without a number. A started runner with
            // rdsDNS is counted but not listed, as the list takes rdsNoRet alone.
            const bool stillOut = status == rdsNoRet || status == rdsDNS;
            if (!IsStartedID(id) && stillOut)
                ++absent;
            else
                ++started;
            if (status == rdsNoRet && IsStartedID(id))
                m_lstNoRet->addItem(runner->ClassName() + u' ' + runner->Namae());
        }
    }
    m_label1->setText(QStringLiteral("未帰還者 ") + QString::number(m_lstNoRet->count()) + QStringLiteral("名"));
    m_label2->setText(QStringLiteral("出走者数 ") + QString::number(started) + QStringLiteral("名\n欠席者数 ")
                      + QString::number(absent) + QStringLiteral("名"));
}

QList<qint32> frmSportIdentStart::StartNumbers(const QStringList& lines)
{
    QList<qint32> numbers;
    // Without a column header there are no columns to read.
    if (lines.size() < 6)
        return numbers;
    // Positions count from 1, as startNumberAt expects: "Stno" at indices 0 and 20 gives columns 1
    // and 21.
    QList<int> columns;
    const QString& header = lines.at(5);
    for (qsizetype at = header.indexOf(QStringLiteral("Stno")); at >= 0;
         at = header.indexOf(QStringLiteral("Stno"), at + 4))
        columns << int(at) + 1;
    // The data follow the "Prod" line, looked for from line 5 up to, not
    // including, the last line.
    qsizetype prod = -1;
    for (qsizetype i = 4; i < lines.size() - 1; ++i) {
        if (lines.at(i).startsWith(QStringLiteral("Prod"))) {
            prod = i;
            break;
        }
    }
    if (prod < 0)
        return numbers;
    for (qsizetype i = prod + 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        // A field that startNumberAt rejects adds nothing. A number met twice is in the result
        // twice; the started set merges it later.
        for (int p : std::as_const(columns))
            if (const std::optional<qint32> number = startNumberAt(line, p))
                numbers << *number;
    }
    return numbers;
}

void frmSportIdentStart::ReadStartData(const QStringList& lines)
{
    for (qint32 id : StartNumbers(lines))
        SetStartedID(id, true);
    RefreshList();
}

void frmSportIdentStart::Command1_Click()
{
    const QString name = CbasControl::ShowFileDialog(*m_dlgStartData, 0, QStringLiteral("ＳＩスタートデータ読込"),
                                                     QStringLiteral("テキストファイル (*.txt)|*.txt|全てのファイル (*.*)|*.*"));
    if (name.isEmpty())
        return;
    const Result<std::optional<QStringList>> read = CbasGeneral::ReadTextLines(name, false);
    // Either the read failed or it gave no lines; the error text exists in the first case alone.
    // Both leave the started IDs as they were.
    if (!read || !read.value()) {
        m_refs.raiseError(QStringLiteral("ＳＩスタートデータを読み込めませんでした\n") + name
                          + (read ? QString() : u'\n' + read.error()));
        return;
    }
    ReadStartData(**read);
}

void frmSportIdentStart::Command2_Click()
{
    clsVezuvuErrorSystem* errors = m_refs.errors;
    // Set before the loop can raise anything; ErrorCheck follows once the loop has gone through
    // all the IDs.
    if (errors)
        errors->setStockItem(true);
    // The union of both sets, each ID once: event 1, 2, 3 and started 2, 9 give 1, 2, 3, 9. Then 1
    // and 3 are candidates for absence, 2 needs nothing and 9 is reported as unknown.
    QList<qint32> ids(m_eventIDs.begin(), m_eventIDs.end());
    for (qint32 id : std::as_const(m_startedIDs))
        if (!m_eventIDs.contains(id))
            ids << id;
    // A QSet has no fixed order; sorting makes messages and sent entries run by number.
    std::sort(ids.begin(), ids.end());

    clsNetworkSend send(m_refs.network);
    send.Clear();
    for (qint32 id : std::as_const(ids)) {
        const bool inEvent = IsEventID(id);
        const bool started = IsStartedID(id);
        if (inEvent && !started) {
            // The status is read afresh at the click. A runner with rdsDNS counts as absent in the
            // window but is not sent.
            const std::shared_ptr<clsRunnerData> runner = m_refs.mainData ? m_refs.mainData->RunnerData(id) : nullptr;
            if (runner && runner->Status() == rdsNoRet)
                send.AddKeyData(QStringLiteral("欠席"), QString::number(id));
        } else if (started && !inEvent && errors) {
            errors->RaiseError(QStringLiteral("ＩＤ番号 ") + QString::number(id)
                                   + QStringLiteral(" は存在しないので無視しました"),
                               VEZUVU_ERROR_PRIVATE);
        }
    }
    if (errors)
        errors->ErrorCheck();
    // With no absentee queued the window stays open and nothing is sent.
    if (send.ChangeStock().isEmpty())
        return;
    send.SendStock();
    close();
}
