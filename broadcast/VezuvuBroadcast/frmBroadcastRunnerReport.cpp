/*
 * Shows one runner picked by typed ID and keeps his time current. Each edit of the ID goes to
 * chooseRunner, which shows or hides the panel and starts or stops the one second timer;
 * ShowRunnerInfo then fills in the fixed texts and stops the timer again if the runner is back.
 * While the timer runs, timCountDown_Timer writes the time and place. The chosen ID, the timer and
 * the caption of the stop button are the shared state, and the timer must be started before
 * ShowRunnerInfo is called, never after.
 */
#include "frmBroadcastRunnerReport.h"

#include "BroadcastRunnerTime.h"
#include "frmBroadcastClock.h"

#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using basCommonGeneral::TwipsToPixels;

QFont gothic(int points, bool bold = false)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Position in twips, relative to the parent. No size is set, so callers that need a certain width
// set it themselves.
QLabel* label(QWidget* parent, const char* name, int left, int top)
{
    auto* text = new QLabel(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->move(TwipsToPixels(left), TwipsToPixels(top));
    return text;
}

void setTextColour(QLabel* text, const QColor& colour)
{
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, colour);
    text->setPalette(palette);
}

// The two captions are also the state of the button: cmdStop_Click compares the text with Stop to
// decide between pausing and resuming.
const QString Stop = QStringLiteral("停止");
const QString Resume = QStringLiteral("再開");
const QColor Running(0xcc, 0xff, 0xcc);
const QColor Paused(0xff, 0xcc, 0xff);

} // namespace

frmBroadcastRunnerReport::frmBroadcastRunnerReport(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context)
{
    setObjectName(WindowKind());
    setWindowTitle(QStringLiteral("個人タイムレポート"));
    resize(TwipsToPixels(3360), TwipsToPixels(1980));

    auto* caption = label(this, "Label1", 120, 120);
    caption->setText(QStringLiteral("ID"));
    caption->setFont(gothic(12));

    m_txtID = new QLineEdit(this);
    m_txtID->setObjectName(QStringLiteral("txtID"));
    m_txtID->setFont(gothic(12));
    m_txtID->setGeometry(TwipsToPixels(480), TwipsToPixels(60), TwipsToPixels(1155), TwipsToPixels(345));
    m_txtID->installEventFilter(this);

    m_picInfo = new QFrame(this);
    m_picInfo->setObjectName(QStringLiteral("picInfo"));
    m_picInfo->setGeometry(TwipsToPixels(60), TwipsToPixels(480), TwipsToPixels(3255), TwipsToPixels(1455));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // grey set below would not show.
    m_picInfo->setAutoFillBackground(true);
    QPalette panel = m_picInfo->palette();
    panel.setColor(QPalette::Window, QColor(0xe0, 0xe0, 0xe0));
    m_picInfo->setPalette(panel);
    m_picInfo->hide();

    m_lblName = label(m_picInfo, "lblName", 180, 120);
    m_lblName->setFont(gothic(12));
    m_lblClub = label(m_picInfo, "lblClub", 180, 540);
    ::setTextColour(m_lblClub, QColor(0x80, 0x80, 0x80));
    // Right-aligned at its right edge.
    m_lblStart = label(m_picInfo, "lblStart", 1380, 540);
    // Right alignment needs a fixed width to align against: the right edge stays at 1380 + 1200 =
    // 2580 twips whatever the text.
    m_lblStart->setFixedWidth(TwipsToPixels(1200));
    m_lblStart->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ::setTextColour(m_lblStart, QColor(0x80, 0x80, 0x80));
    m_lblTime = label(m_picInfo, "lblTime", 180, 840);
    m_lblTime->setFont(gothic(12, true));
    m_lblRank = label(m_picInfo, "lblRank", 300, 1140);
    m_lblRank->setFont(gothic(9, true));
    // No layout fits these labels to their text, so they get room in advance; 2100 twips are 140
    // pixels at 96 dots per inch.
    for (QLabel* text : {m_lblName, m_lblClub, m_lblTime, m_lblRank})
        text->setMinimumWidth(TwipsToPixels(2100));

    // A child of the panel, as is the stop button, so both disappear with it when no runner is
    // chosen.
    m_cmdView = new QPushButton(QStringLiteral("詳細"), m_picInfo);
    m_cmdView->setObjectName(QStringLiteral("cmdView"));
    m_cmdView->setGeometry(TwipsToPixels(2520), TwipsToPixels(60), TwipsToPixels(615), TwipsToPixels(375));

    m_cmdStop = new QPushButton(Stop, m_picInfo);
    m_cmdStop->setObjectName(QStringLiteral("cmdStop"));
    m_cmdStop->setDefault(true);
    m_cmdStop->setFont(gothic(12));
    m_cmdStop->setGeometry(TwipsToPixels(2340), TwipsToPixels(900), TwipsToPixels(795), TwipsToPixels(435));
    setStopButton(Stop, QColor(0xc0, 0xff, 0xc0));

    m_timCountDown.setInterval(1000);
    connect(&m_timCountDown, &QTimer::timeout, this, &frmBroadcastRunnerReport::timCountDown_Timer);
    connect(m_txtID, &QLineEdit::textChanged, this, &frmBroadcastRunnerReport::chooseRunner);
    // A child window is no dialog: Enter presses the default button by hand.
    connect(m_txtID, &QLineEdit::returnPressed, m_cmdStop, &QPushButton::click);
    connect(m_cmdView, &QPushButton::clicked, this, &frmBroadcastRunnerReport::cmdView_Click);
    connect(m_cmdStop, &QPushButton::clicked, this, &frmBroadcastRunnerReport::cmdStop_Click);
    // No restart function is passed, so a new connection leaves the typed ID and the chosen runner
    // as they are.
    FollowDataEvents(m_context.dataEvent, [this] { ShowRunnerInfo(); });
}

// Runs on each change of the text, so typing 125 looks up 1, 12 and 125 in turn and may show other
// runners on the way. An unknown ID hides the panel but leaves m_runnerId at the last runner
// found.
void frmBroadcastRunnerReport::chooseRunner(const QString& text)
{
    const qint32 id = NumberText::leadingWholeNumber(text);
    if (m_context.mainData && m_context.mainData->IsIDExist(id)) {
        m_runnerId = id;
        m_picInfo->show();
        // Started for a finished runner too: ShowRunnerInfo below stops it again, which is why it
        // comes last.
        m_timCountDown.start();
        setStopButton(Stop, Running);
        ShowRunnerInfo();
        return;
    }
    m_picInfo->hide();
    m_lblTime->clear();
    m_lblRank->clear();
    m_timCountDown.stop();
}

// Called on a new choice, on resuming and on each data refresh, so it may run at a moment when
// nothing is chosen or the runner has left the data.
void frmBroadcastRunnerReport::ShowRunnerInfo()
{
    // The hidden panel is tested as well because m_runnerId survives a failed lookup. isHidden
    // tells whether the panel itself was hidden, even if the whole window is not on screen.
    if (m_runnerId == 0 || m_picInfo->isHidden() || !m_context.mainData || !m_context.mainData->IsIDExist(m_runnerId))
        return;
    const clsMainData& mainData = *m_context.mainData;
    const std::shared_ptr<clsRunnerData> runner = mainData.RunnerData(m_runnerId);
    m_lblName->setText(basCommonData::FormatRunnerField(mainData, *runner, 4));
    m_lblClub->setText(basCommonData::FormatRunnerField(mainData, *runner, 7));
    m_lblStart->setText(QStringLiteral("スタート ") + basCommonData::FormatRunnerField(mainData, *runner, 28));
    // Any status but rdsNoRet ends the clock: the timer stops first, so no later tick overwrites
    // the result with a running time.
    if (runner->Status() != rdsNoRet) {
        m_timCountDown.stop();
        setTextColour(Qt::black);
        m_lblTime->setText(basCommonData::FormatRunnerField(mainData, *runner, 10));
        m_lblRank->setText(basCommonData::FormatRunnerField(mainData, *runner, 16)
                           + basCommonData::FormatRunnerField(mainData, *runner, 0) + QStringLiteral("位"));
        return;
    }
    // Still out: just the colour is set. The time and place texts belong to the timer, so a
    // refresh during a pause leaves the stopped time standing.
    setTextColour(QColor(0, 0, 0xff));
}

// Looks the runner up anew on each tick, since the data can change between ticks; if he is gone,
// the last text stays.
void frmBroadcastRunnerReport::timCountDown_Timer()
{
    if (m_runnerId == 0 || !m_context.mainData || !m_context.mainData->IsIDExist(m_runnerId))
        return;
    const std::shared_ptr<clsRunnerData> runner = m_context.mainData->RunnerData(m_runnerId);
    const TimeValue elapsed = BroadcastRunnerTime::Elapsed(BroadcastRunnerTime::TimeOfDayNow(), runner->StartTime());
    // A negative time means the start is still ahead. With 90 seconds to go, elapsed is minus 90
    // seconds and is negated for display, so the label counts down; there is no place to show yet.
    if (elapsed < TimeValue()) {
        m_lblTime->setText(QStringLiteral("スタート前") + BroadcastRunnerTime::FormatSpan(-elapsed));
        m_lblRank->clear();
        return;
    }
    m_lblTime->setText(BroadcastRunnerTime::FormatSpan(elapsed));
    // A runner without a class has no result order to be compared with and counts as first.
    const int place = runner->ClassData() ? BroadcastRunnerTime::PlaceWorth(runner->ClassData()->ResultOrder(), elapsed) : 1;
    m_lblRank->setText(QString::number(place) + QStringLiteral("位相当"));
}

void frmBroadcastRunnerReport::cmdStop_Click()
{
    if (m_cmdStop->text() == Stop) {
        // A runner who is back has no clock to stop.
        if (!m_timCountDown.isActive())
            return;
        m_timCountDown.stop();
        setStopButton(Resume, Paused);
        return;
    }
    // Started before ShowRunnerInfo, which stops it again for a runner who is back; in the other
    // order his clock would go on running.
    m_timCountDown.start();
    setStopButton(Stop, Running);
    // A runner who came back while paused shows his result, not a clock.
    ShowRunnerInfo();
}

void frmBroadcastRunnerReport::cmdView_Click()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_runnerId != 0 && m_context.showRunnerInformation)
        m_context.showRunnerInformation(m_runnerId);
}

void frmBroadcastRunnerReport::setStopButton(const QString& caption, const QColor& colour)
{
    m_cmdStop->setText(caption);
    // Kept beside the style sheet so that StopButtonColour can return it without reading the style
    // text back.
    m_stopColour = colour;
    m_cmdStop->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(colour.name()));
}

// This member hides the helper of the same name, so the helper has to be called with a leading ::
// here and in the constructor.
void frmBroadcastRunnerReport::setTextColour(const QColor& colour)
{
    ::setTextColour(m_lblTime, colour);
    ::setTextColour(m_lblRank, colour);
}

QSize frmBroadcastRunnerReport::sizeHint() const
{
    // The inner area: 90 twips narrower and 375 lower than FixedSizeTwips, which includes the
    // frame.
    return QSize(TwipsToPixels(3360), TwipsToPixels(1980));
}

bool frmBroadcastRunnerReport::event(QEvent* event)
{
    const bool handled = frmBroadcastView::event(event);
    // The frame comes with the parent, so the size including the frame is applied when the view is
    // put into one, after the base class has handled the change.
    if (event->type() == QEvent::ParentChange)
        frmBroadcastClock::HoldFrameSize(this, FixedSizeTwips());
    return handled;
}

// Watches without consuming: the event still goes on to the field. The delayed call is tied to
// m_txtID and is dropped if the field is destroyed first.
bool frmBroadcastRunnerReport::eventFilter(QObject* watched, QEvent* event)
{
    // The whole ID is selected on entering the field, so the next ID
    // replaces it; after the click that gave the focus has placed the cursor.
    if (watched == m_txtID && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_txtID, &QLineEdit::selectAll);
    return frmBroadcastView::eventFilter(watched, event);
}
