/*
 * Lets the operator choose up to which goal number the penalty check is done and sends that goal's
 * time over the network. The two boxes are linked: a disk number fills in the goal number taken
 * from that disk's data count, while a goal number typed by hand empties the disk box. Since each
 * handler writes to the other's box, m_guard marks changes made by the code and keeps them from
 * answering each other. The constructor calls load to show the stored state, and apply sends the
 * new one and closes.
 */
#include "frmPenaCheck.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsGsysData.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

using CbasGeneral::HmsPattern;

// Dynamic property that makes a label act as a step button. Its value is the step, -1 or 1, and
// eventFilter recognises the labels by its presence.
const char* const StepProperty = "diskStep";

// May be null, so each caller tests the result before use.
std::shared_ptr<clsGsysData> gsysOf(const basStandardFunction& refs)
{
    return refs.mainData ? refs.mainData->GsysData() : nullptr;
}

// Goal numbers count from 1, so 0 names no goal.
bool isGoal(qint32 n)
{
    return n >= 1 && n <= clsGsysData::GoalCount;
}

bool isDisk(qint32 f)
{
    return f >= 1 && f <= clsGsysData::DiskCount;
}

} // namespace

frmPenaCheck::frmPenaCheck(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmPenaCheck"));
    setWindowTitle(QStringLiteral("ペナチェック状況"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("frmPenaCheck { background: #e0e0e0; }"));

    QFont boxFont(QStringLiteral("Noto Sans CJK JP"));
    boxFont.setPointSize(12);
    auto* diskTitle = new QLabel(QStringLiteral("GSYS FD番号"), this);
    diskTitle->setObjectName(QStringLiteral("Label1_0"));
    m_txtGsysFD = new QLineEdit(this);
    m_txtGsysFD->setObjectName(QStringLiteral("txtGsysFD"));
    m_txtGsysFD->setAlignment(Qt::AlignCenter);
    m_txtGsysFD->setFont(boxFont);
    m_txtGsysFD->setFixedWidth(basCommonGeneral::TwipsToPixels(525));
    auto* goalTitle = new QLabel(QStringLiteral("CC ゴール番号"), this);
    goalTitle->setObjectName(QStringLiteral("Label1_1"));
    m_txtCCnum = new QLineEdit(this);
    m_txtCCnum->setObjectName(QStringLiteral("txtCCnum"));
    m_txtCCnum->setAlignment(Qt::AlignCenter);
    m_txtCCnum->setFont(boxFont);
    m_txtCCnum->setFixedWidth(basCommonGeneral::TwipsToPixels(765));
    m_cmdOK = new QPushButton(QStringLiteral("適用"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setStyleSheet(QStringLiteral("background: #80ff80;"));
    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setAlignment(Qt::AlignCenter);

    // Plain labels send no click signal, so the window filters their events and reads the step
    // from the property.
    auto stepLabel = [this](const QString& text, const QString& name, int step) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setProperty(StepProperty, step);
        label->installEventFilter(this);
        return label;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(diskTitle, 0, 0, 1, 3, Qt::AlignCenter);
    grid->addWidget(stepLabel(QStringLiteral("<"), QStringLiteral("lblLeft"), -1), 1, 0);
    grid->addWidget(m_txtGsysFD, 1, 1);
    grid->addWidget(stepLabel(QStringLiteral(">"), QStringLiteral("lblRight"), 1), 1, 2);
    grid->addWidget(goalTitle, 0, 3, Qt::AlignCenter);
    grid->addWidget(m_txtCCnum, 1, 3);
    grid->addWidget(m_cmdOK, 0, 4, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_lblInfo);
    resize(basCommonGeneral::TwipsToPixels(3915), basCommonGeneral::TwipsToPixels(1035));

    m_txtGsysFD->installEventFilter(this);
    m_txtCCnum->installEventFilter(this);
    connect(m_txtCCnum, &QLineEdit::textChanged, this, &frmPenaCheck::txtCCnum_Change);
    connect(m_txtGsysFD, &QLineEdit::textChanged, this, &frmPenaCheck::txtGsysFD_Change);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmPenaCheck::apply);
    // Comes after the connections, because setting the goal box here relies on txtCCnum_Change to
    // fill the info line.
    load();
}

// Works back from the stored time to a goal number and a disk. With no stored time both boxes stay
// empty.
void frmPenaCheck::load()
{
    const std::shared_ptr<clsGsysData> gsys = gsysOf(m_refs);
    const TimeValue checked = m_refs.mainData ? m_refs.mainData->PenacheckTime() : TimeValue();
    if (!gsys || checked.roundedSeconds() == 0)
        return;
    // Without the guard, filling either box would make its handler overwrite or clear the other.
    m_guard = true;
    qint32 found = 0;
    // Searches from the top for the highest goal that has a time no later than the stored one.
    // With goals at 10:10, 10:20 and 10:40 and a stored time of 10:30, goal 2 is found. Goals
    // without a time are passed over.
    for (qint32 n = clsGsysData::GoalCount; n >= 1; --n) {
        const qint64 goal = gsys->GoalTime(n).roundedSeconds();
        if (goal > 0 && goal <= checked.roundedSeconds()) {
            found = n;
            break;
        }
    }
    m_txtGsysFD->clear();
    m_txtCCnum->clear();
    if (found != 0) {
        m_txtCCnum->setText(QString::number(found));
        // Takes the first disk whose data count equals the goal. If none ends there, the disk box
        // stays empty and only the goal is shown.
        for (qint32 f = 1; f <= clsGsysData::DiskCount; ++f) {
            if (gsys->DataCount(f) == found) {
                m_txtGsysFD->setText(QString::number(f));
                break;
            }
        }
    }
    m_guard = false;
}

// Updates the info line for every change, guarded or not, and only the clearing of the disk box
// depends on the guard.
void frmPenaCheck::txtCCnum_Change()
{
    const qint32 n = NumberText::leadingWholeNumber(m_txtCCnum->text());
    const std::shared_ptr<clsGsysData> gsys = gsysOf(m_refs);
    if (gsys && isGoal(n))
        m_lblInfo->setText(QStringLiteral("ゴール時刻 ") + CbasGeneral::FormatTime(gsys->GoalTime(n), HmsPattern)
                           + QStringLiteral(" までペナチェック済"));
    else
        m_lblInfo->clear();
    // A goal number typed by hand belongs to no disk.
    if (!m_guard) {
        m_guard = true;
        m_txtGsysFD->clear();
        m_guard = false;
    }
}

// Holds the guard while writing the goal box, as txtCCnum_Change would otherwise empty the disk
// box being typed in. A disk with a data count of 45 puts 45 there, and a number that names no
// disk clears it.
void frmPenaCheck::txtGsysFD_Change()
{
    if (m_guard)
        return;
    m_guard = true;
    const qint32 f = NumberText::leadingWholeNumber(m_txtGsysFD->text());
    const std::shared_ptr<clsGsysData> gsys = gsysOf(m_refs);
    if (gsys && isDisk(f))
        m_txtCCnum->setText(QString::number(gsys->DataCount(f)));
    else
        m_txtCCnum->clear();
    m_guard = false;
}

// Only sets the disk box and leaves the goal number to its change handler. Stepping down from 1
// empties the box. Stepping up is not held at the last disk, and beyond it the goal box goes
// blank. The limit test only prevents overflow.
void frmPenaCheck::stepDisk(int step)
{
    const qint32 value = NumberText::leadingWholeNumber(m_txtGsysFD->text());
    if (step < 0) {
        if (value > 1)
            m_txtGsysFD->setText(QString::number(value - 1));
        else
            m_txtGsysFD->clear();
    } else if (value < std::numeric_limits<qint32>::max()) {
        m_txtGsysFD->setText(QString::number(value + 1));
    }
}

void frmPenaCheck::apply()
{
    basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
    const qint32 n = NumberText::leadingWholeNumber(m_txtCCnum->text());
    const std::shared_ptr<clsGsysData> gsys = gsysOf(m_refs);
    // Any number that names no goal clears the penalty-check time.
    const TimeValue time = gsys && isGoal(n) ? gsys->GoalTime(n) : TimeValue();
    // The time is sent, not the goal number, which is why load has to search for the goal.
    clsNetworkSend(m_refs.network).SendKeyData(QStringLiteral("ペナチェック"), CbasGeneral::FormatTime(time, HmsPattern));
    basCommonGeneral::SetWaitCursor(false, m_refs.mainForm);
    close();
}

bool frmPenaCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant step = watched->property(StepProperty);
        // Only the step labels carry the property, so a release over a text box falls through to
        // the normal handling.
        if (step.isValid()) {
            stepDisk(step.toInt());
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        // Selecting is put off until the event loop runs again, because the mouse press that
        // brought the focus would otherwise undo the selection.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return FunctionWindow::eventFilter(watched, event);
}
