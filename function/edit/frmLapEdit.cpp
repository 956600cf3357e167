/*
 * Edits one runner's leg times by hand and sends them as a single record. DataSet chooses the
 * runner and calls fill, which decides from the class's control count whether editing is possible,
 * sets m_legs and puts the stored laps into the boxes. From then on the text in the boxes is the
 * working copy: leaving a box normalises it, and the sums are computed again from what the boxes
 * show. okClicked checks every box once more and sends only when each holds a time or a mark.
 */
#include "frmLapEdit.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The two marks are both what the operator sees and what the code compares with: fill writes them,
// normaliseBox lets them pass and okClicked turns them into numbers.
const QString Skipped = QStringLiteral("↓");
const QString NoData = QStringLiteral("n/a");

// Trims and narrows the text first, so a time in full-width characters is read like a half-width
// one. The result is empty when the text is no time.
std::optional<TimeValue> timeOf(const QString& text)
{
    return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(CbasGeneral::Trim(text)));
}

// Expects an amount that is not negative; LapSumDifference puts the sign in front itself.
QString hms(qint64 seconds)
{
    return CbasGeneral::FormatTime(TimeValue::fromSeconds(seconds), QStringLiteral("h:nn:ss"));
}

} // namespace

// With a record of 0:45:10 (2710 seconds) and laps adding up to 2712 seconds the difference is -2,
// shown as "-0:00:02".
QString LapSumDifference(const QString& record, TimeValue lapSum)
{
    const std::optional<TimeValue> recordTime = timeOf(record);
    if (!recordTime)
        return QString();
    // Both sides are rounded to whole seconds before the subtraction, so the result agrees with
    // the two times as the window shows them.
    const qint64 difference = recordTime->roundedSeconds() - lapSum.roundedSeconds();
    // Every negative difference keeps its sign, one second's too.
    return difference < 0 ? u'-' + hms(-difference) : hms(difference);
}

// Creates all the leg boxes once, whatever the runner; fill later shows the ones the class needs
// and hides the rest.
frmLapEdit::frmLapEdit(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmLapEdit"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = m_lblInfo->font();
    bold.setBold(true);
    bold.setPointSize(12);
    m_lblInfo->setFont(bold);

    auto* legs = new QGridLayout;
    // Element 0 of both arrays stays null, so that the index is the leg number everywhere in this
    // class.
    for (int i = 1; i <= MaxLegs; ++i) {
        m_lblLap[i] = new QLabel(this);
        m_lblLap[i]->setObjectName(QStringLiteral("lblLap%1").arg(i));
        m_txtLap[i] = new QLineEdit(this);
        m_txtLap[i]->setObjectName(QStringLiteral("txtLap%1").arg(i));
        m_txtLap[i]->installEventFilter(this);
        // Legs 1 to 15 on the left, 16 to 31 on the right.
        const int row = i <= 15 ? i - 1 : i - 16;
        // Each side takes a label column and a box column. Leg 16 lands in row 0, column 2, and
        // leg 31 in row 15, one row below leg 15.
        const int column = i <= 15 ? 0 : 2;
        legs->addWidget(m_lblLap[i], row, column);
        legs->addWidget(m_txtLap[i], row, column + 1);
    }

    auto greyBox = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        // Without focus these boxes are left out of the tab order, which runs on through the legs.
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
        return box;
    };
    m_txtResult = greyBox("txtResult");
    m_txtLapSum = greyBox("txtLapSum");
    m_txtLapSa = greyBox("txtLapSa");
    m_lblLapSum = new QLabel(QStringLiteral("ラップ合計"), this);
    m_lblLapSa = new QLabel(QStringLiteral("記録との差"), this);
    auto* sums = new QGridLayout;
    sums->addWidget(new QLabel(QStringLiteral("記録"), this), 0, 0);
    sums->addWidget(m_txtResult, 0, 1);
    sums->addWidget(m_lblLapSum, 1, 0);
    sums->addWidget(m_txtLapSum, 1, 1);
    sums->addWidget(m_lblLapSa, 2, 0);
    sums->addWidget(m_txtLapSa, 2, 1);

    m_cmdSkip = new QPushButton(QStringLiteral("↓ (S)"), this);
    m_cmdSkip->setObjectName(QStringLiteral("cmdSkip"));
    // A click on a mark button must not take the focus from the leg box being edited, since the
    // mark goes into that box and the focus then moves on from it.
    m_cmdSkip->setFocusPolicy(Qt::NoFocus);
    m_cmdNoData = new QPushButton(QStringLiteral("n/a (N)"), this);
    m_cmdNoData->setObjectName(QStringLiteral("cmdNoData"));
    m_cmdNoData->setFocusPolicy(Qt::NoFocus);
    m_lblCaution = new QLabel(this);
    m_lblCaution->setObjectName(QStringLiteral("lblCaution"));
    m_lblCaution->setStyleSheet(QStringLiteral("color: red;"));
    m_cmdOK = new QPushButton(QStringLiteral("ＯＫ"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* marks = new QHBoxLayout;
    marks->addWidget(m_cmdSkip);
    marks->addWidget(m_cmdNoData);
    marks->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_lblCaution, 1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInfo);
    layout->addLayout(legs);
    layout->addLayout(sums);
    layout->addLayout(marks);
    layout->addLayout(buttons);
    // The window takes its size from the layout, so it shrinks or grows with the number of leg
    // rows fill leaves visible.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdSkip, &QPushButton::clicked, this, [this] { mark(Skipped); });
    connect(m_cmdNoData, &QPushButton::clicked, this, [this] { mark(NoData); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { runHandler([this] { okClicked(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Returns 0 for a missing runner and for a runner without a class as well as for a class without
// controls; the callers treat all three as not editable.
int frmLapEdit::controlCount() const
{
    if (!m_refs.mainData || !m_refs.mainData->IsIDExist(m_id))
        return 0;
    const std::shared_ptr<clsRunnerData> runner = m_refs.mainData->RunnerData(m_id);
    const clsClassData* classData = runner->ClassData();
    return classData ? classData->ControlCount() : 0;
}

// For an unknown runner the window deletes itself once control is back in the event loop, so a
// caller must not hold on to the pointer after that.
void frmLapEdit::DataSet(qint32 id)
{
    m_id = id;
    if (!m_refs.mainData || !m_refs.mainData->IsIDExist(id)) {
        deleteLater();
        return;
    }
    fill();
    basCommonGeneral::ShowForm(this, 0, nullptr);
}

void frmLapEdit::fill()
{
    const clsMainData& data = *m_refs.mainData;
    const std::shared_ptr<clsRunnerData> runner = data.RunnerData(m_id);
    m_lblInfo->setText(basCommonData::FormatRunnerField(data, *runner, 20) + basCommonData::FormatRunnerField(data, *runner, 2)
                       + QStringLiteral("  ") + basCommonData::FormatRunnerField(data, *runner, 4)
                       + basCommonData::FormatRunnerField(data, *runner, 7));
    m_txtResult->setText(runner->Result());

    const int n = controlCount();
    const clsClassData* classData = runner->ClassData();
    // A course of n controls has n + 1 legs, the last one ending at the finish. With 31 boxes, 30
    // controls still fit, while 31 controls would need a 32nd box and turn editing off.
    const bool editing = n >= 1 && n <= MaxLegs - 1;
    if (n == 0)
        m_lblCaution->setText(QStringLiteral("先にクラス情報でコントロール数を設定して下さい"));
    else if (!editing)
        m_lblCaution->setText(QStringLiteral("コントロール数が多すぎるため手動設定できません"));
    else if (classData && classData->UseEcard())
        m_lblCaution->setText(QStringLiteral("※電子パンチ使用クラス"));
    // The electronic punch text is only a notice: it appears while editing stays enabled. The
    // other two texts explain why editing is off.
    m_lblCaution->setVisible(!editing || (classData && classData->UseEcard()));
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdOK, m_cmdSkip, m_cmdNoData})
        w->setEnabled(editing);
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblLapSum, m_lblLapSa, m_txtLapSum, m_txtLapSa})
        w->setVisible(editing);

    // Zero legs hides every box below and makes computeSums and mark do nothing with them.
    m_legs = editing ? n + 1 : 0;
    for (int i = 1; i <= MaxLegs; ++i) {
        const bool shown = i <= m_legs;
        m_lblLap[i]->setText(shown ? basCommonData::LegCaption(n, i, 1) : QString());
        m_txtLap[i]->clear();
        m_lblLap[i]->setVisible(shown);
        m_txtLap[i]->setVisible(shown);
    }
    if (m_legs > 0 && data.IsLapDataExist(m_id)) {
        const std::shared_ptr<clsLapData> laps = data.LapData(m_id);
        for (int i = 1; i <= m_legs; ++i) {
            TimeValue lap;
            // A leg that the stored laps do not cover throws here and is shown as having no data,
            // so one short lap record does not stop the window from opening.
            try {
                lap = laps->LapTime(i);
            } catch (const std::out_of_range&) {
                lap = clsLapData::MarkNoTime;
            }
            if (lap == clsLapData::MarkSkipped)
                m_txtLap[i]->setText(Skipped);
            else if (lap == clsLapData::MarkNoTime)
                m_txtLap[i]->setText(NoData);
            else
                m_txtLap[i]->setText(CbasGeneral::FormatTime(lap, QStringLiteral("h:nn:ss")));
        }
    }
    // Text set by the program raises no focus event, so the sums have to be asked for here.
    computeSums();
}

// Boxes that give no time add nothing: 0:05:00 and 0:06:30 beside one such box make 0:11:30. Each
// lap is rounded before it is added, which keeps the total equal to the sum of the whole seconds.
void frmLapEdit::computeSums()
{
    TimeValue sum;
    for (int i = 1; i <= m_legs; ++i)
        if (const std::optional<TimeValue> lap = timeOf(m_txtLap[i]->text()))
            sum += lap->roundedToSecond();
    m_txtLapSum->setText(hms(sum.roundedSeconds()));
    m_txtLapSa->setText(LapSumDifference(m_txtResult->text(), sum));
}

// The parsed text must pass two tests. The pattern demands exactly two digits in each part, so
// "100:00:00" is refused, and ReadDateTime must then accept the value as a time.
std::optional<QString> frmLapEdit::elapsedText(const QString& typed)
{
    static const QRegularExpression shape(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QString parsed = CbasGeneral::ParseTimeText(typed, true, QStringLiteral("hh\\:nn\\:ss"));
    if (!shape.match(parsed).hasMatch() || !CbasGeneral::ReadDateTime(parsed))
        return std::nullopt;
    return parsed;
}

bool frmLapEdit::normaliseBox(int leg)
{
    QLineEdit* box = m_txtLap[leg];
    const QString text = CbasGeneral::Trim(box->text());
    // The marks are valid contents and must be let through before the time check, which would
    // otherwise decide whether they are emptied.
    if (text == Skipped || text == NoData)
        return true;
    const std::optional<QString> time = elapsedText(text);
    box->setText(time.value_or(QString()));
    return time.has_value();
}

// With six legs shown, leg 5 leads to leg 6 and leg 6 to the OK button.
void frmLapEdit::focusAfter(int leg)
{
    if (leg + 1 <= m_legs && m_txtLap[leg + 1]->isVisibleTo(this))
        basCommonGeneral::SafeSetFocus(m_txtLap[leg + 1]);
    else
        basCommonGeneral::SafeSetFocus(m_cmdOK);
}

void frmLapEdit::mark(const QString& text)
{
    // m_currentBox is 0 until a leg box has had the focus, and a mark then has nowhere to go.
    if (m_currentBox <= 0 || m_currentBox > m_legs || !m_txtLap[m_currentBox]->isVisibleTo(this))
        return;
    m_txtLap[m_currentBox]->setText(text);
    computeSums();
    // The focus moves last. Leaving the box normalises it, and by then it holds the mark, which
    // normaliseBox leaves alone.
    focusAfter(m_currentBox);
}

// Watches the leg boxes only; events of other objects go straight to the base class. Focus events
// are handled here and still passed on, while the keys acted on are swallowed by returning true.
bool frmLapEdit::eventFilter(QObject* watched, QEvent* event)
{
    int leg = 0;
    for (int i = 1; i <= MaxLegs; ++i)
        if (watched == m_txtLap[i])
            leg = i;
    if (leg == 0)
        return FunctionWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_currentBox = leg;
        // Selecting the whole text lets the next typed digit replace the old time.
        m_txtLap[leg]->selectAll();
        break;
    case QEvent::FocusOut:
        normaliseBox(leg);
        computeSums();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The letters are the two marks' keys and are never typed.
        if (key->key() == Qt::Key_S || key->key() == Qt::Key_N) {
            m_currentBox = leg;
            // The skip button's enabled state stands for whether editing is allowed. The letter is
            // swallowed either way.
            if (m_cmdSkip->isEnabled())
                mark(key->key() == Qt::Key_S ? Skipped : NoData);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Moving the focus also raises FocusOut for this box, so Enter normalises the time and
            // updates the sums without further code.
            focusAfter(leg);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return FunctionWindow::eventFilter(watched, event);
}

void frmLapEdit::okClicked()
{
    // The runner may have gone from the data while the window was open, so its existence is
    // checked again before anything is sent.
    if (!m_refs.mainData || !m_refs.mainData->IsIDExist(m_id)) {
        close();
        return;
    }
    const int n = controlCount();
    if (n < 1 || n > MaxLegs - 1)
        return;
    // The count is read afresh, so the number of legs sent follows the class as it is now, not as
    // it was when the window was filled.
    m_legs = n + 1;
    bool complete = true;
    // normaliseBox stands on the left of && so that it runs for every leg, even after an earlier
    // one has failed.
    for (int i = 1; i <= m_legs; ++i)
        complete = normaliseBox(i) && complete;
    computeSums();
    if (!complete) {
        QMessageBox box(QMessageBox::Warning, Caption, QStringLiteral("空欄が存在します"), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
    QStringList fields{QString::number(m_id)};
    for (int i = 1; i <= m_legs; ++i) {
        const QString text = CbasGeneral::Trim(m_txtLap[i]->text());
        // A runner 120 with three legs, the second skipped and the third without data, gives the
        // fields 120, 00:05:00, -1 and -2. The position after the ID is the leg number, so no leg
        // may be left out.
        fields << (text == Skipped ? QStringLiteral("-1") : text == NoData ? QStringLiteral("-2") : text);
    }
    clsNetworkSend(m_refs.network).SendKeyData(QStringLiteral("ラップ"), clsNetworkSend::JoinValues(fields));
    basCommonGeneral::SetWaitCursor(false, m_refs.mainForm);
    close();
}
