/*
 * Lets the operator edit goal records by hand in a grid whose text and edit marks live in m_model.
 * Form_Load obtains a lock handle and fills the rows, and must come before Form_Activate, which
 * closes the window if there is no handle. One line editor floats over the current ID or time
 * cell. Enter locks the goal number, checks the typed text and stores it in the model, and
 * ApplyEdits later sends the marked rows and unlocks them. Server requests and message boxes can
 * run other events, so m_waiting and m_closed tell resumed code whether it may go on.
 */
#include "frmGsysEdit.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsGsysData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsLockGsysNo.h>
#include <system/send/clsNetworkSend.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("ゴール時刻入力");
constexpr int GoalCount = GsysEditModel::GoalCount;

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

QString idText(qint32 id, qint32 check)
{
    // Pads with zeros to four and two digits: ID 123 with check 39 gives "0123-39". ApplyEdits
    // relies on this width when it takes the first four characters as the ID.
    return QStringLiteral("%1-%2").arg(id, 4, 10, QChar(u'0')).arg(check, 2, 10, QChar(u'0'));
}

bool isDigits(QStringView text)
{
    // all_of is true for an empty range, hence the separate test. Comparing with '0' to '9'
    // refuses full-width digits, so callers that accept those convert the text first.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A goal time as typed or stored: a time of day.
std::optional<TimeValue> readTime(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<TimeValue> value = CbasGeneral::ReadDateTime(text);
    // The range is half open: zero passes, a full day does not. Unreadable text and text out of
    // range both give nullopt, the same as an empty cell.
    if (!value || value->milliseconds() < 0 || value->milliseconds() >= TimeValue::MsPerDay)
        return std::nullopt;
    return value;
}

bool isDummyID(qint32 id)
{
    // Both ends count, so 9960 and 9999 are dummies. enterID accepts these IDs although no runner
    // stands behind them.
    return id >= 9960 && id <= 9999;
}

} // namespace

frmGsysEdit::frmGsysEdit(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, StayOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmGsysEdit"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdGsys"));
    m_grid->setModel(&m_model);
    m_grid->setMinimumSize(px(7395), px(5295));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With per-item scrolling the scroll bar's value is a row number, which SetupGrid and
    // showEvent depend on when they pass rowOfGoal to setValue.
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The view's own editing is off; typing goes through m_edit, so no cell changes without the
    // lock and the checks in keyEnter.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Twips, one entry per model column; the loop runs to ColumnCount, so a new column needs a
    // width here. They add up to 6960 of the grid's 7395, which leaves 435 for the frame and the
    // vertical scroll bar.
    const int widths[] = {900, 360, 1050, 1200, 3450};
    for (int column = 0; column < GsysEditModel::ColumnCount; ++column)
        m_grid->setColumnWidth(column, px(widths[column]));

    // A child of the viewport, so the rectangle from visualRect can be used as its geometry
    // unchanged and the viewport clips it.
    m_edit = new QLineEdit(m_grid->viewport());
    m_edit->setObjectName(QStringLiteral("txtEdit"));
    m_edit->setFrame(false);
    QFont font = m_edit->font();
    font.setBold(true);
    m_edit->setFont(font);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    m_edit->setPalette(palette);
    m_edit->hide();
    // The filter sees Enter and Escape before the line edit does; see eventFilter.
    m_edit->installEventFilter(this);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(px(1395), px(495));
        // Enter confirms a cell here, so no button may become the one that Enter presses in a
        // dialog.
        b->setAutoDefault(false);
        // A click does not take the focus, so the operator can go on typing in the editor after
        // pressing a button.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    m_ok = button(QStringLiteral("OK"), "cmdOK");
    m_force = button(QStringLiteral("適用"), "cmdForce");
    m_cancel = button(QStringLiteral("キャンセル"), "cmdCancel");

    // The twips of the grid and the buttons are their least sizes; the
    // window takes what they need in the font in use, and keeps it.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(px(165));
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_force);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(60), px(60), px(60), px(60));
    layout->setSpacing(px(165));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_waiting > 0)
            return;
        // ApplyEdits can wait for the server, and it returns 1 even if the window was closed or
        // deleted meanwhile. Both are tested before a member is touched again.
        QPointer<frmGsysEdit> self(this);
        if (ApplyEdits() == 1 && self && !m_closed) {
            m_model.clearAll();
            close();
        }
    });
    connect(m_force, &QPushButton::clicked, this, [this] {
        if (m_waiting == 0)
            ApplyEdits();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmGsysEdit::grdGsys_RowColChange);
    // A scroll passes false, so the editor follows its cell and keeps text that is not yet
    // confirmed.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(false); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(false); });

    if (refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::NetworkDisconnect, this, &frmGsysEdit::NetworkError);
    m_manager = refs.changeManager;
    // m_lock is declared after m_manager and so is destroyed before it; the lock must not outlive
    // the manager it was built on.
    if (m_manager)
        m_lock = std::make_unique<clsLockGsysNo>(*m_manager);
}

frmGsysEdit::~frmGsysEdit()
{
    // The grid reads the model, which is a member and goes before the
    // window's children would.
    delete m_grid;
}

qint32 frmGsysEdit::lockHandle() const
{
    // 0 means no handle, whether the server gave none or there is no lock client at all.
    return m_lock ? m_lock->handle() : 0;
}

int frmGsysEdit::topGoal() const
{
    // rowAt gives -1 when no row lies at that height; the first row is used then.
    return GsysEditModel::goalOfRow(std::max(m_grid->rowAt(0), 0));
}

bool frmGsysEdit::waitFor(const std::function<void()>& step)
{
    QPointer<frmGsysEdit> self(this);
    // A counter and not a flag, because waits can nest: the question in closeEvent may open while
    // a lock request is still pending.
    ++m_waiting;
    step();
    // After deletion m_waiting is gone too, so the function leaves without counting down. Callers
    // must likewise return at once on false.
    if (!self)
        return false;
    --m_waiting;
    return !m_closed;
}

QMessageBox::StandardButton frmGsysEdit::message(const QString& text, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::Icon icon)
{
    // Without a messageBox the answer stays Cancel, which closeEvent takes as a wish to keep the
    // window open.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (m_refs.messageBox)
        answer = m_refs.messageBox(this, icon, Caption, text, buttons);
    return answer;
}

// Loading -----------------------------------------------------------------

void frmGsysEdit::Form_Load()
{
    // The handle is asked for only if there is none yet. A request that ends without one still
    // goes on to fill the grid; Form_Activate then closes the window.
    if (m_lock && m_lock->handle() == 0 && !waitFor([this] { m_lock->GetHandle(); }))
        return;
    SetupGrid();
    RefreshData();
}

void frmGsysEdit::Form_Activate()
{
    // Does nothing once the window has closed, so the error is not raised for a window that went
    // for another reason.
    if (m_closed || lockHandle() != 0)
        return;
    close();
    m_refs.raiseError(QStringLiteral("使用できません"));
}

void frmGsysEdit::SetupGrid()
{
    m_model.clearAll();
    // The first empty goal number is where the next finisher goes; three
    // filled rows stay visible above it.
    int filled = 0;
    if (m_refs.mainData && m_refs.mainData->GsysData()) {
        // Counting stops at the first goal number without an ID; filled numbers after such a gap
        // do not count.
        const clsGsysData& gsys = *m_refs.mainData->GsysData();
        while (filled < GoalCount && gsys.ID(filled + 1) != 0)
            ++filled;
    }
    // With 10 goals filled the top row is goal 8, so 8, 9 and 10 show above the cursor on goal 11.
    // With 3 or fewer the grid starts at goal 1.
    m_openTopGoal = filled > 3 ? filled - 2 : 1;
    // The flag holds the editor back until both the current cell and the scroll position are set;
    // placeEditor(true) then places it once. If all goal numbers are filled the cursor goes to the
    // last one.
    m_rowMoving = true;
    setCurrent(std::min(filled + 1, GoalCount), GsysEditModel::ColID);
    m_rowMoving = false;
    m_grid->verticalScrollBar()->setValue(GsysEditModel::rowOfGoal(m_openTopGoal));
    placeEditor(true);
}

void frmGsysEdit::showEvent(QShowEvent* event)
{
    FunctionWindow::showEvent(event);
    // The scroll range exists only once the grid has its size.
    if (!event->spontaneous()) {
        // Done only for a show from the program itself. A spontaneous one, such as restoring a
        // minimized window, would otherwise undo the operator's scrolling and reload the editor
        // over typed text.
        m_grid->verticalScrollBar()->setValue(GsysEditModel::rowOfGoal(m_openTopGoal));
        placeEditor(true);
    }
}

QString frmGsysEdit::runnerText(qint32 id, const QString& leadIn) const
{
    const clsMainData* data = m_refs.mainData;
    if (data && data->IsIDExist(id)) {
        const std::shared_ptr<clsRunnerData> runner = data->RunnerData(id);
        QString text = leadIn;
        // A substituted runner shows as "entered name → running name (class)". The result begins
        // with leadIn, except that the dummy text brings its own two spaces and an unknown ID
        // gives an empty string.
        if (runner->PinchRunner())
            text += runner->EntryNamae() + QStringLiteral(" → ");
        return text + runner->Namae() + QStringLiteral(" (") + runner->ClassName() + u')';
    }
    if (isDummyID(id))
        return QStringLiteral("  Dummy by Goal");
    return QString();
}

void frmGsysEdit::fillRow(int goalNum, const QString& leadIn)
{
    const std::shared_ptr<clsGsysData> gsys = m_refs.mainData ? m_refs.mainData->GsysData() : nullptr;
    const qint32 id = gsys ? gsys->ID(goalNum) : 0;
    // ID 0 marks an unused goal number. The row's text is then left as it stands, which is why
    // keyEscape clears such a row itself.
    if (id == 0)
        return;
    // The check digits are worked out from the ID each time, so a loaded row has the same form as
    // a typed one.
    m_model.setText(goalNum, GsysEditModel::ColID, idText(id, basCommonData::GsysCheckSum(id)));
    m_model.setText(goalNum, GsysEditModel::ColTime,
                    CbasGeneral::FormatTime(gsys->GoalTime(goalNum), QStringLiteral("hh:nn:ss")));
    m_model.setText(goalNum, GsysEditModel::ColRunner, runnerText(id, leadIn));
}

void frmGsysEdit::RefreshData()
{
    // Marked rows hold typed text that has not been sent; new goal data must not overwrite it.
    for (int goal = 1; goal <= GoalCount; ++goal)
        if (!m_model.isMarked(goal))
            fillRow(goal, QStringLiteral("  "));
}

// Closing -----------------------------------------------------------------

void frmGsysEdit::NetworkError()
{
    // Cleared before close(), so that closeEvent finds no marked row and asks nothing.
    m_model.clearAll();
    close();
}

void frmGsysEdit::closeEvent(QCloseEvent* event)
{
    // A further close after the first has nothing left to ask or to release.
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_model.anyMarked()) {
        QPointer<frmGsysEdit> self(this);
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        // Counted by hand and not through waitFor, whose false covers both a deleted and a closed
        // window. Here the two differ: a deleted one is left alone, a closed one still accepts the
        // event.
        ++m_waiting;
        answer = message(QStringLiteral("編集中のデータを破棄しますか？"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
        if (!self)
            return;
        --m_waiting;
        // The line may have dropped while the question stood; the window has
        // gone then.
        if (m_closed) {
            event->accept();
            return;
        }
        if (answer == QMessageBox::No) {
            // No means send first, then close. A result of 0 means the editor holds text not
            // confirmed with Enter, so the window stays open for it.
            if (ApplyEdits() == 0 || !self) {
                if (self)
                    event->ignore();
                return;
            }
        } else if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    // Set before the handle is released, so that a waitFor step still on the call stack returns
    // false and its caller stops.
    m_closed = true;
    // Freeing the handle frees every goal number still locked through it.
    if (m_lock && m_refs.connected())
        m_lock->ReleaseHandle();
    m_model.clearAll();
    m_edit->hide();
    FunctionWindow::closeEvent(event);
}

// The editor --------------------------------------------------------------

int frmGsysEdit::currentGoal() const
{
    const QModelIndex current = m_grid->currentIndex();
    // Goal numbers begin at 1, so 0 stands for no current cell.
    return current.isValid() ? GsysEditModel::goalOfRow(current.row()) : 0;
}

int frmGsysEdit::currentColumn() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void frmGsysEdit::setCurrent(int goalNum, int column)
{
    m_grid->setCurrentIndex(m_model.index(GsysEditModel::rowOfGoal(goalNum), column));
}

void frmGsysEdit::grdGsys_RowColChange()
{
    if (!m_rowMoving)
        placeEditor(true);
}

// The editor stands over the current cell of the ID and time columns while
// that cell is in sight. A scroll moves it without touching what is typed.
void frmGsysEdit::placeEditor(bool reload)
{
    // While the flag is set the current cell is only passing through; loading its text here would
    // be wasted and would replace the editor's content.
    if (m_rowMoving)
        return;
    const QModelIndex current = m_grid->currentIndex();
    const int column = current.isValid() ? current.column() : -1;
    const QRect cell = current.isValid() ? m_grid->visualRect(current) : QRect();
    if ((column != GsysEditModel::ColID && column != GsysEditModel::ColTime) || cell.isEmpty()
        || !m_grid->viewport()->rect().intersects(cell)) {
        m_edit->hide();
        return;
    }
    if (reload) {
        // The model's text replaces whatever was typed, so moving to another cell without Enter
        // drops the input. Enter is the only way from the editor into the model.
        m_edit->setText(m_model.text(GsysEditModel::goalOfRow(current.row()), column));
        m_edit->selectAll();
    }
    m_edit->setGeometry(cell);
    m_edit->show();
    // Focus waits until the window is shown; showEvent calls again then.
    if (isVisible())
        m_edit->setFocus();
}

bool frmGsysEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return FunctionWindow::eventFilter(watched, event);
    // Keys that arrive while a request waits would act on a row whose lock
    // is still being asked for.
    if (m_waiting > 0)
        return true;
    auto* key = static_cast<QKeyEvent*>(event);
    // The mask leaves out the keypad modifier, so Enter on the number pad counts as plain Enter.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier)
            keyEnter();
        else if (modifiers == Qt::ShiftModifier)
            keyShiftEnter();
        else
            return FunctionWindow::eventFilter(watched, event);
        return true;
    case Qt::Key_Escape:
        // Taken with any modifiers and not passed on, so Escape takes back the row and does not
        // reach the window.
        keyEscape();
        return true;
    default:
        return FunctionWindow::eventFilter(watched, event);
    }
}

void frmGsysEdit::keyEnter()
{
    const int goal = currentGoal();
    const int column = currentColumn();
    if (goal == 0 || (column != GsysEditModel::ColID && column != GsysEditModel::ColTime))
        return;
    // An unmarked row is locked before its text is checked. A row with a mistyped ID therefore
    // stays marked and locked until it is taken back with Escape, applied, or the window closes.
    if (!m_model.isMarked(goal) && m_lock) {
        // Starts as a refusal, so only an explicit 0 or 2 from LockNum marks the row.
        qint32 answer = 1;
        if (!waitFor([&] { answer = m_lock->LockNum(goal); }))
            return;
        // 2: the goal number is locked through this window already.
        if (answer == 0 || answer == 2)
            m_model.setMarked(goal, true);
    }
    // Still unmarked means the lock was refused or there is no lock client. The model is unchanged
    // and the typed text stays in the editor.
    if (!m_model.isMarked(goal)) {
        waitFor([this] { message(QStringLiteral("他の端末で編集中です")); });
        return;
    }
    if (column == GsysEditModel::ColID)
        enterID(goal);
    else
        enterTime(goal);
}

void frmGsysEdit::enterID(int goalNum)
{
    // Digits typed full-width through a Japanese input method are accepted this way.
    const QString text = CbasGeneral::ToHalfWidth(m_edit->text());
    // "012339" or "0123-39": four ID digits and two check digits, with any
    // one character between them.
    bool formOk = false;
    if (text.size() == 6)
        formOk = isDigits(text);
    else if (text.size() == 7)
        formOk = isDigits(QStringView(text).left(4)) && isDigits(QStringView(text).right(2));
    // With a bad form these are mere fillers; the test below looks at formOk first, so they are
    // never compared.
    const qint32 id = formOk ? text.left(4).toInt() : 0;
    const qint32 check = formOk ? text.right(2).toInt() : -1;
    QString problem;
    if (!formOk || check != basCommonData::GsysCheckSum(id)) {
        problem = QStringLiteral("ＩＤが間違っています");
    } else if (!m_refs.mainData || (m_refs.mainData->IsEmptyID(id) && !isDummyID(id))) {
        problem = QStringLiteral("そのＩＤには参加者はいません");
    } else {
        // Stored with the dash whichever form was typed: "012339" becomes "0123-39".
        m_model.setText(goalNum, GsysEditModel::ColID, idText(id, check));
        m_model.setText(goalNum, GsysEditModel::ColRunner, runnerText(id, QStringLiteral(" ")));
        m_edit->clear();
        // The move raises currentChanged, and placeEditor(true) then loads the time cell of the
        // same row.
        setCurrent(goalNum, GsysEditModel::ColTime);
        return;
    }
    // The rejected text stays and is selected, so the next key replaces it. If the window went
    // while the message stood, the editor is not touched.
    if (waitFor([&] { message(problem); }))
        m_edit->selectAll();
}

void frmGsysEdit::enterTime(int goalNum)
{
    QString text = m_edit->text();
    // Six characters go through ParseTimeText, eight are taken as already in the form hh:nn:ss.
    // Another length is emptied, which readTime refuses.
    if (text.size() == 6)
        text = CbasGeneral::ParseTimeText(text, false, QStringLiteral("hh:nn:ss"));
    else if (text.size() != 8)
        text.clear();
    const std::optional<TimeValue> time = readTime(text);
    bool ok = time.has_value();
    if (ok && goalNum > 1) {
        // Finishers come in order: a goal time before the one above is a
        // typing error. An equal time is a shared finish.
        const std::optional<TimeValue> above = readTime(m_model.text(goalNum - 1, GsysEditModel::ColTime));
        ok = !above || *above <= *time;
    }
    if (!ok) {
        if (waitFor([this] { message(QStringLiteral("ゴール時間が間違っています")); }))
            m_edit->selectAll();
        return;
    }
    m_model.setText(goalNum, GsysEditModel::ColTime, text);
    m_edit->clear();
    // After the time of goal 7 the cursor goes to the time cell of goal 8 and then to its ID cell.
    // The flag hides the first step, so the editor is not loaded for a cell that is left at once.
    // On the last goal number the cursor stays in its row.
    m_rowMoving = true;
    if (goalNum < GoalCount)
        setCurrent(goalNum + 1, GsysEditModel::ColTime);
    m_rowMoving = false;
    setCurrent(currentGoal(), GsysEditModel::ColID);
    // Moving within the same cell raises no change; the editor must still
    // follow.
    placeEditor(true);
}

void frmGsysEdit::keyShiftEnter()
{
    if (currentColumn() != GsysEditModel::ColID)
        return;
    const QString text = CbasGeneral::ToHalfWidth(m_edit->text());
    if (text.size() != 4 || !isDigits(text))
        return;
    const qint32 id = text.toInt();
    // Appends the check digits to a bare four-digit ID, in the editor only. A plain Enter must
    // still follow to lock the row, test the ID and store it.
    m_edit->setText(idText(id, basCommonData::GsysCheckSum(id)));
    m_edit->selectAll();
}

void frmGsysEdit::keyEscape()
{
    const int goal = currentGoal();
    if (goal == 0 || !m_model.isMarked(goal))
        return;
    // The mark stays until the unlock is done, so a RefreshData during the wait still passes over
    // the row.
    if (m_lock && !waitFor([&] { m_lock->UnlockNum(goal); }))
        return;
    m_model.setMarked(goal, false);
    // Fetched after the wait, so the row shows the goal data as it is now and not as it was when
    // the edit began.
    const std::shared_ptr<clsGsysData> gsys = m_refs.mainData ? m_refs.mainData->GsysData() : nullptr;
    if (gsys && gsys->ID(goal) != 0)
        fillRow(goal, QStringLiteral("  "));
    else
        m_model.clearRow(goal);
    placeEditor(true);
}

// Applying ----------------------------------------------------------------

int frmGsysEdit::ApplyEdits()
{
    const int goal = currentGoal();
    // Text that differs from the stored cell was never confirmed, and sending now would leave it
    // out without a word. This is the one case that returns 0; nothing has been sent or unlocked
    // then.
    if (m_edit->isVisible() && m_edit->text() != m_model.text(goal, currentColumn())) {
        waitFor([this] { message(QStringLiteral("編集中のデータをEnterキーで確定させてください")); });
        return 0;
    }
    basCommonGeneral::SetWaitCursor(true, this);
    QStringList records;
    QList<int> locked;
    for (int g = 1; g <= GoalCount; ++g) {
        if (!m_model.isMarked(g))
            continue;
        const QString id = m_model.text(g, GsysEditModel::ColID);
        const QString time = m_model.text(g, GsysEditModel::ColTime);
        // Goal 12 with "0123-39" and "10:15:30" gives "ゴール,12,0123,10:15:30"; the check digits are
        // not sent. A marked row lacking its ID or time gives no record but is unmarked and
        // unlocked like the others.
        if (!id.isEmpty() && !time.isEmpty())
            records << QStringLiteral("ゴール,%1,%2,%3").arg(g).arg(id.left(4), time);
        // From here RefreshData may fill the row again from the goal data.
        m_model.setMarked(g, false);
        locked << g;
    }
    // Sent before the locks go, so no other station can take a goal number
    // between its release and the records that fill it.
    SendGoalRecords(records);
    // Each unlock may wait for the server, and the window may go during it. The result is 1 even
    // then, as the records are already out; callers must check the window before using it.
    for (int g : locked)
        if (m_lock && !waitFor([&] { m_lock->UnlockNum(g); }))
            return 1;
    basCommonGeneral::SetWaitCursor(false, this);
    if (m_edit->isVisible() && isVisible())
        m_edit->setFocus();
    return 1;
}

void frmGsysEdit::SendGoalRecords(const QStringList& records)
{
    QStringList all = records;
    // Closes the list even when there are no records, so applying with nothing to send still sends
    // this one. Everything goes out in a single message, parted by semicolons.
    all << QStringLiteral("GSYS有効範囲");
    clsNetworkSend(m_refs.network).SendChangeData(all.join(u';'));
}
