/*
 * Edits a list of same-day entries in which the grid holds the lines and the seven boxes are a
 * work copy of line m_currentRow. LoadEditRow copies a line from the grid to the boxes,
 * CommitEditRow checks the boxes, locks the ID and writes them back, and SendOpenEntries reads the
 * grid alone, so typed text must be committed before it can be sent. Three flags steer this:
 * m_updating mutes boxChanged while the window fills boxes itself, m_editing marks typed text not
 * yet committed, and m_modified marks changes not yet sent. The button steps, the grid click and
 * QueryUnload consult these flags before they drop or send anything.
 */
#include "frmOpenEntry.h"

#include <common/CbasGeneral.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/names/clsNameDatabase.h>
#include <function/facade/basStandardFunction.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>

#include <utility>

namespace {

const QString WrongID = QStringLiteral("ＩＤが正しく入力されていません。");
const QString AskCommit = QStringLiteral("現在編集中のデータを入力しますか？");

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// The start as a time of day ("930" is 09:30:00); nothing when the text is
// no time of day. The one reading both for normalising and for checking, so
// that no text valid in another reading reaches the record raw.
std::optional<QString> clockText(const QString& typed)
{
    static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QString parsed = CbasGeneral::ParseTimeText(typed, false, QStringLiteral("hh\\:nn\\:ss"));
    // The pattern settles only the shape and would let 99:99:99 through, so the text must also
    // read back as a time.
    if (!clock.match(parsed).hasMatch() || !CbasGeneral::ReadDateTime(parsed))
        return std::nullopt;
    return parsed;
}

// An ID cell as the number it stands for, when it is one a runner may have.
std::optional<qint32> listedID(const QString& text)
{
    // The range is the one CheckEntryID accepts. CommitEditRow uses this on the grid cell to learn
    // which ID the line held before, and a blank cell counts as none.
    const std::optional<qint32> id = RunnerChangeLock::idOf(text);
    if (!id || *id < 1 || *id > 999999)
        return std::nullopt;
    return id;
}

} // namespace

// Builds the widgets and connections only. The grid gets its first row in Load, and until then
// there is no line for the boxes to show.
frmOpenEntry::frmOpenEntry(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::CloseWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmOpenEntry"));
    setWindowTitle(Caption);
    setFixedSize(px(9315), px(5640));
    m_lblInfo->hide();

    static const std::array<const char16_t*, ColumnCount> titles{u"ＩＤ", u"クラス", u"ふりがな", u"名前",
                                                               u"所属",  u"スタート", u"Ｅカード"};
    // Widths and positions are in twips and go through px() when used. Each box starts where the
    // one before it ends (390 + 900 = 1290, 1290 + 900 = 2190), and each title stands 30 twips to
    // the right of its box. A changed width therefore means changing the lefts of all later
    // columns in both lists.
    static const std::array<int, ColumnCount> widths{900, 900, 1800, 1350, 1500, 900, 900};
    static const std::array<int, ColumnCount> labelLefts{420, 1320, 2220, 4020, 5370, 6870, 7770};
    static const std::array<int, ColumnCount> boxLefts{390, 1290, 2190, 3990, 5340, 6840, 7740};

    m_grdList = new QTableWidget(this);
    m_grdList->setObjectName(QStringLiteral("grdList"));
    m_grdList->setGeometry(px(360), px(240), px(8595), px(2595));
    m_grdList->setColumnCount(ColumnCount);
    m_grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdList->verticalHeader()->hide();
    for (int c = 0; c < ColumnCount; ++c) {
        m_grdList->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf16(titles[c])));
        m_grdList->setColumnWidth(c, px(widths[c]));
    }

    // The ID box belongs to the base class. Putting it into the array lets the loops treat all
    // seven columns alike, and the loop below creates only the other six.
    m_txtData[ColID] = m_txtID;
    for (int c = 0; c < ColumnCount; ++c) {
        auto* label = new QLabel(QString::fromUtf16(titles[c]), this);
        label->setObjectName(QStringLiteral("lblData%1").arg(c));
        label->move(px(labelLefts[c]), px(2925));
        label->adjustSize();
        if (c != ColID)
            m_txtData[c] = new QLineEdit(this);
        QLineEdit* box = m_txtData[c];
        box->setObjectName(QStringLiteral("txtData%1").arg(c));
        // Each box meets the next one, as the grid's columns do.
        const int boxWidth = px(boxLefts[c] + widths[c]) - px(boxLefts[c]);
        // The width is the difference of two converted edges, not the converted width, so rounding
        // cannot open a gap or an overlap between neighbours.
        box->setGeometry(px(boxLefts[c]), px(3120), boxWidth, px(300));
        // The start is read as a time on commit; every other box goes into
        // the records as typed.
        prepareTextBox(box, c != ColStart);
        box->installEventFilter(this);
        // Every box, the ID box included, reacts at once: a change the
        // window makes itself must be seen while it is still marked as
        // such, not after the handler that made it.
        if (c == ColID)
            disconnect(box, &QLineEdit::textChanged, this, nullptr);
        // The lambda carries the column, so one handler serves all the boxes.
        connect(box, &QLineEdit::textChanged, this, [this, c] { boxChanged(c); });
        // Only the reading, name and club columns get a list. The other entries of m_lstData stay
        // null, so code that indexes it must keep to ColFurigana..ColShozoku.
        if (c >= ColFurigana && c <= ColShozoku) {
            auto* list = new QListWidget(this);
            list->setObjectName(QStringLiteral("lstData%1").arg(c));
            list->setGeometry(px(boxLefts[c]), px(3420), boxWidth, px(930));
            list->setStyleSheet(QStringLiteral("background-color: #C0C0C0; color: #008000;"));
            connect(list, &QListWidget::itemClicked, this, [this, c] { candidateClicked(c); });
            // The filter lets Enter on a candidate work like a click.
            list->installEventFilter(this);
            m_lstData[c] = list;
        }
    }

    m_chkFurigana = new QCheckBox(QStringLiteral("ふりがなをスキップ"), this);
    m_chkFurigana->setObjectName(QStringLiteral("chkFurigana"));
    m_chkFurigana->move(px(2280), px(4500));
    // Starts with the reading skipped, so focus passes from the class straight to the name, and
    // the name box is the one that searches the database.
    m_chkFurigana->setChecked(true);
    m_lblPressEnter = new QLabel(QStringLiteral("Enter キーを押して下さい"), this);
    m_lblPressEnter->setObjectName(QStringLiteral("lblPressEnter"));
    m_lblPressEnter->move(px(540), px(3480));
    m_lblPressEnter->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_lblPressEnter->hide();
    m_lblCaution = new QLabel(this);
    m_lblCaution->setObjectName(QStringLiteral("lblCaution"));
    m_lblCaution->setGeometry(px(180), px(5040), px(4995), px(495));
    m_lblCaution->setWordWrap(true);
    styleWarning(m_lblCaution);
    m_lblCaution->hide();

    m_cmdEnter = new QPushButton(QStringLiteral("入力"), this);
    m_cmdEnter->setObjectName(QStringLiteral("cmdEnter"));
    m_cmdEnter->move(px(7140), px(3540));
    styleAction(m_cmdEnter);
    auto* cmdOKclose = new QPushButton(QStringLiteral("OK"), this);
    cmdOKclose->setObjectName(QStringLiteral("cmdOKclose"));
    cmdOKclose->move(px(5460), px(5040));
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->move(px(7200), px(5040));
    styleCancel(cmdCancel);
    // The titles above the boxes were placed for another platform's fonts:
    // each shows whole in the font in use, and the boxes and what lies
    // below them move down as far as a title needs.
    for (int c = 0; c < ColumnCount; ++c)
        CaptionFit::Fit(*findChild<QLabel*>(QStringLiteral("lblData%1").arg(c), Qt::FindDirectChildrenOnly));

    connect(m_cmdEnter, &QPushButton::clicked, this, [this] { handle([this] { enterStep(); }); });
    connect(cmdOKclose, &QPushButton::clicked, this, [this] { handle([this] { okStep(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { handle([this] { cancelStep(); }); });
    // The table counts rows from 0, while m_currentRow, cell() and setCell() count from 1, hence
    // the + 1 when the click is handed on.
    connect(m_grdList, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!m_updating)
            handle([this, row] { gridClickStep(row + 1); });
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { handle([this] { escapeStep(); }); });
}

// Grid ----------------------------------------------------------------------

int frmOpenEntry::rowCount() const
{
    return m_grdList->rowCount();
}

// The row counts from 1 and the column from 0. A cell that never got an item reads as empty text,
// which is how a freshly added row looks.
QString frmOpenEntry::cell(int row, int column) const
{
    const QTableWidgetItem* item = m_grdList->item(row - 1, column);
    return item ? item->text() : QString();
}

// Creates the item on the first write, because addRow adds rows without items.
void frmOpenEntry::setCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = m_grdList->item(row - 1, column))
        item->setText(text);
    else
        m_grdList->setItem(row - 1, column, new QTableWidgetItem(text));
}

void frmOpenEntry::addRow()
{
    m_grdList->setRowCount(m_grdList->rowCount() + 1);
}

// Puts the grid's highlight on the line being edited. The former value of m_updating is put back
// instead of false, because LoadEditRow calls this in the middle of its own muted stretch.
void frmOpenEntry::selectCurrentRow()
{
    const bool updating = std::exchange(m_updating, true);
    m_grdList->clearSelection();
    m_grdList->setCurrentCell(m_currentRow - 1, 0);
    m_grdList->selectRow(m_currentRow - 1);
    m_updating = updating;
}

// Starts over with one blank line, as there must always be a row for m_currentRow to point at.
void frmOpenEntry::Load()
{
    m_grdList->clearContents();
    m_grdList->setRowCount(1);
    m_currentRow = 1;
    LoadEditRow();
}

// Replaces whatever is in the boxes with the grid's text for m_currentRow, so uncommitted typing
// is lost here. Callers commit or ask first.
void frmOpenEntry::LoadEditRow()
{
    // Without this each setText below would mark the line as edited and might start a name search.
    m_updating = true;
    selectCurrentRow();
    for (int c = 0; c < ColumnCount; ++c)
        m_txtData[c]->setText(cell(m_currentRow, c));
    clearCandidates();
    focusBox(ColID);
    m_lblCaution->hide();
    m_editing = false;
    // Set to false whatever it was on entry. enterStep relies on this, as it turns the flag on and
    // leaves it to this method to turn it off.
    m_updating = false;
}

// Moves on to the name when the reading is to be skipped: Enter in the class box asks for column 2
// and, with the check box set, lands in column 3.
void frmOpenEntry::focusBox(int index)
{
    if (index == ColFurigana && m_chkFurigana->isChecked())
        index = ColNamae;
    basCommonGeneral::SafeSetFocus(m_txtData[index]);
}

// Boxes ---------------------------------------------------------------------

void frmOpenEntry::IdChanged()
{
    boxChanged(ColID);
}

// Runs inside setText as well as on typing, so a box filled by code outside an m_updating stretch
// also marks the line as edited and may renew the candidates.
void frmOpenEntry::boxChanged(int index)
{
    if (m_updating)
        return;
    m_editing = true;
    const QString text = m_txtData[index]->text();
    if (index == ColID) {
        // The hint to press Enter shows only while the ID reads as a number, and that also takes
        // away an older caution.
        const bool numeric = RunnerChangeLock::idOf(text).has_value();
        m_lblPressEnter->setVisible(numeric);
        if (numeric)
            m_lblCaution->hide();
    } else if (index == ColFurigana) {
        clearCandidates();
        // A search needs three characters of the reading, or two of the name below. The lists are
        // emptied first in either case, so a shortened text leaves no stale candidates.
        if (text.size() >= 3)
            searchNames(text);
    } else if (index == ColNamae && m_chkFurigana->isChecked()) {
        clearCandidates();
        if (text.size() >= 2)
            searchNames(text);
    }
}

void frmOpenEntry::clearCandidates()
{
    for (int c = ColFurigana; c <= ColShozoku; ++c)
        m_lstData[c]->clear();
}

// Only appends, so the caller must empty the lists first. Without a name database they simply stay
// empty.
void frmOpenEntry::searchNames(const QString& text)
{
    if (!m_refs.nameDatabase)
        return;
    Collection<clsNameDatabaseItem> found;
    m_refs.nameDatabase->Find(text, found);
    // The three lists stay parallel: one position is one person.
    for (int i = 1; i <= found.count(); ++i) {
        const clsNameDatabaseItem& person = found.item(i);
        m_lstData[ColFurigana]->addItem(person.Furigana);
        m_lstData[ColNamae]->addItem(person.Namae);
        m_lstData[ColShozoku]->addItem(person.Shozoku);
    }
}

// Takes the candidate into its box and goes on to the next one: from name to club, from club to
// start.
void frmOpenEntry::candidateClicked(int index)
{
    // Must not be used after the setText below. That call can run boxChanged, which clears the
    // lists and deletes this item before searching again with the full text.
    const QListWidgetItem* item = m_lstData[index]->currentItem();
    if (!item)
        return;
    // A name from the list may hold what no typed text can; it is cleaned as
    // a pasted text would be before the box takes it.
    m_txtData[index]->setText(basCommonGeneral::filterFieldText(item->text()));
    focusBox(index + 1);
}

// Handles the keys and focus of the boxes, and Enter on the candidate lists. Anything not handled
// here goes on to the base class.
bool frmOpenEntry::eventFilter(QObject* watched, QEvent* event)
{
    int index = -1;
    for (int c = 0; c < ColumnCount; ++c)
        if (watched == m_txtData[c])
            index = c;
    if (index < 0) {
        // Enter on a candidate takes it as a click does.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            for (int c = ColFurigana; c <= ColShozoku; ++c)
                if (watched == m_lstData[c] && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                    candidateClicked(c);
                    return true;
                }
        }
        return RunnerChangeWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        // Catches focus that arrives by Tab or mouse instead of through focusBox, so the skip
        // holds for these too.
        if (index == ColFurigana && m_chkFurigana->isChecked()) {
            focusBox(ColNamae);
            return true;
        }
        break;
    case QEvent::FocusOut:
        m_lblPressEnter->hide();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both arrow keys are consumed in every box, even where boxKeyDown has nothing to do for
        // them.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return boxKeyDown(index, key);
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            handle([this, index] { boxEnter(index); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return RunnerChangeWindow::eventFilter(watched, event);
}

bool frmOpenEntry::boxKeyDown(int index, int key)
{
    if (key == Qt::Key_Down && index >= ColFurigana && index <= ColShozoku) {
        QListWidget* list = m_lstData[index];
        list->setFocus();
        if (list->count() == 1) {
            list->setCurrentRow(0);
            candidateClicked(index);
        }
    } else if (key == Qt::Key_Up && index == ColShozoku && m_currentRow > 1) {
        m_txtData[ColShozoku]->setText(cell(m_currentRow - 1, ColShozoku));
    }
    return true;
}

// Enter acts as "next field". In the ID box it first checks the ID and fills in what is known
// about the runner. Nothing is locked or written to the grid here, which is left to CommitEditRow.
void frmOpenEntry::boxEnter(int index)
{
    switch (index) {
    case ColID: {
        if (!RunnerChangeLock::idOf(m_txtID->text()))
            return;
        const QString caution = CheckEntryID(m_txtID->text());
        if (closeHeld())
            return;
        if (!caution.isEmpty()) {
            m_lblPressEnter->hide();
            m_lblCaution->setText(caution);
            m_lblCaution->show();
            return;
        }
        const std::optional<qint32> id = RunnerChangeLock::idOf(m_txtID->text());
        // These setText calls are not muted, so a runner loaded by ID counts as an edited line and
        // may also fill the candidate lists.
        if (const clsRunnerData* runner = id ? runnerOf(*id) : nullptr) {
            m_txtData[ColClass]->setText(runner->ClassName());
            m_txtData[ColFurigana]->setText(runner->Furigana());
            m_txtData[ColNamae]->setText(runner->Namae());
            m_txtData[ColShozoku]->setText(runner->Shozoku());
            m_txtData[ColStart]->setText(CbasGeneral::FormatTime(runner->StartListStartTime(), QStringLiteral("hh:nn:ss")));
            // A card number of 0 stands for no card and is shown as an empty box.
            m_txtData[ColEcard]->setText(runner->EcardNum() == 0 ? QString() : QString::number(runner->EcardNum()));
            focusBox(ColFurigana);
        } else {
            focusBox(ColClass);
        }
        return;
    }
    case ColStart:
        // The card box is visited only for classes that use the card. Otherwise focus goes
        // straight to the enter button.
        if (IsEcardClass(m_txtData[ColClass]->text()))
            focusBox(ColEcard);
        else
            basCommonGeneral::SafeSetFocus(m_cmdEnter);
        return;
    case ColEcard:
        basCommonGeneral::SafeSetFocus(m_cmdEnter);
        return;
    default:
        focusBox(index + 1);
        return;
    }
}

// An unknown class, or no main data, counts as one without cards.
bool frmOpenEntry::IsEcardClass(const QString& className) const
{
    if (!m_refs.mainData || !m_refs.mainData->IsClassExist(className))
        return false;
    const std::shared_ptr<clsClassData> c = m_refs.mainData->ClassData(m_refs.mainData->ClassIndex(className));
    return c && c->UseEcard();
}

// Checks --------------------------------------------------------------------

QString frmOpenEntry::CheckEntryID(const QString& text)
{
    // Questions about the text itself come before the one about the lock, so a reserved or
    // impossible ID is refused without looking up an owner.
    const std::optional<qint32> id = RunnerChangeLock::idOf(text);
    if (!id)
        return WrongID;
    // These numbers lie inside the permitted range and so need their own test: 9959 and 10000
    // pass, while 9960 to 9999 do not.
    if (*id >= 9960 && *id <= 9999)
        return u'(' + QString::number(*id) + QStringLiteral(") はシステムで予約されているので使用できません。");
    if (*id < 1 || *id > 999999)
        return WrongID;
    const qint32 owner = m_lock.lockOwner(*id);
    // An ID that nobody holds and one held under this window's own index are both accepted. The
    // second case lets a line already committed be edited again.
    if (owner == 0 || owner == m_lock.ownIndex())
        return QString();
    const QString station = m_refs.network ? m_refs.network->ClientName(owner) : QString();
    return u'(' + QString::number(*id) + QStringLiteral(") は ") + station + QStringLiteral(" によりロックされています。");
}

// Works in a fixed order: tidy the boxes, treat a blank line, run the checks, settle the locks,
// and only then write the row. Each refusal returns before the grid is touched, so the listed line
// stays whole while the boxes keep the typed text.
bool frmOpenEntry::CommitEditRow()
{
    bool anyText = false;
    // The tidied text goes back into the box, since the row is filled from the boxes at the end. A
    // full-width blank inside a name becomes a plain one as well.
    for (QLineEdit* box : m_txtData) {
        // Blanks of either width around a value are not part of it.
        const QString text = CbasGeneral::Trim(QString(box->text()).replace(QChar(0x3000), u' '));
        if (box->text() != text)
            box->setText(text);
        anyText = anyText || !text.isEmpty();
    }
    // Read early so that the box shows the normalised time even if another check fails, but a
    // missing time is reported last, after ID, class and name.
    const std::optional<QString> start = clockText(m_txtData[ColStart]->text());
    if (start)
        m_txtData[ColStart]->setText(*start);

    // The ID this line was committed with earlier, whose lock is still held. It is empty for a
    // line not yet committed.
    const std::optional<qint32> former = listedID(cell(m_currentRow, ColID));
    // Clearing all boxes is the way to remove a line. Its lock is released and the row stays in
    // the grid as a blank one, which SendOpenEntries passes over.
    if (!anyText) {
        if (former)
            m_lock.unlock(*former);
        for (int c = 0; c < ColumnCount; ++c)
            setCell(m_currentRow, c, QString());
        m_editing = false;
        m_modified = true;
        return true;
    }

    const QString caution = CheckEntryID(m_txtID->text());
    if (closeHeld())
        return false;
    if (!caution.isEmpty()) {
        message(QMessageBox::NoIcon, caution, Caption);
        focusBox(ColID);
        return false;
    }
    // An empty caution means that the text read as a number in range, so there is a value to take.
    const qint32 id = *RunnerChangeLock::idOf(m_txtID->text());
    // IDs are compared as numbers, so two spellings of one number count as the same. The current
    // row is left out because it would match itself, and a blank row gives no number and matches
    // nothing.
    for (int row = 1; row <= rowCount(); ++row) {
        if (row != m_currentRow && RunnerChangeLock::idOf(cell(row, ColID)) == id) {
            message(QMessageBox::NoIcon, QStringLiteral("そのＩＤは編集中です"), Caption);
            return false;
        }
    }
    const QString className = m_txtData[ColClass]->text();
    // Index 0 means that no such class was found, and missing main data is treated the same way.
    const qint32 classIndex = m_refs.mainData ? m_refs.mainData->ClassIndex(className) : 0;
    const std::shared_ptr<clsClassData> classData = classIndex ? m_refs.mainData->ClassData(classIndex) : nullptr;
    if (!classData) {
        message(QMessageBox::Critical, QStringLiteral("クラスリストの中に ") + className + QStringLiteral("はありません"),
                Caption);
        focusBox(ColClass);
        return false;
    }
    // The box takes the class list's own spelling, and that is what the row stores and the records
    // carry.
    m_txtData[ColClass]->setText(classData->ClassName());
    if (m_txtData[ColNamae]->text().isEmpty()) {
        message(QMessageBox::NoIcon, QStringLiteral("名前が入力されていません"), Caption);
        focusBox(ColNamae);
        return false;
    }
    if (!start) {
        message(QMessageBox::NoIcon, QStringLiteral("スタート時刻が入力されていません"), Caption);
        focusBox(ColStart);
        return false;
    }

    // The server refuses a second lock on an ID, this window's own included:
    // an unchanged ID keeps the lock it has. A new ID is locked before the
    // former one goes, so a refusal leaves the listed ID locked.
    if (former != id) {
        // Also reached when the line had no ID before, as an empty former ID differs from any
        // number.
        if (!commitLock(id, Caption, m_txtData[ColClass]) || closeHeld())
            return false;
        if (former)
            m_lock.unlock(*former);
    }
    // The ID as it was checked and locked.
    m_updating = true;
    // Written back as plain digits without leading zeros. Muted, because boxChanged would
    // otherwise bring up the hint to press Enter again.
    m_txtID->setText(QString::number(id));
    m_updating = false;
    for (int c = 0; c < ColumnCount; ++c)
        setCell(m_currentRow, c, m_txtData[c]->text());
    m_editing = false;
    m_modified = true;
    return true;
}

// Buttons and grid ----------------------------------------------------------

void frmOpenEntry::enterStep()
{
    // Set before the commit, so cancelling asks for confirmation even if the line is then refused.
    m_modified = true;
    if (!CommitEditRow() || closeHeld())
        return;
    if (m_currentRow == rowCount())
        addRow();
    // Stays on across the row change and the scrolling until LoadEditRow ends it. The scrolling
    // keeps the end of the list in view: with 7 rows the bar is set to 2, with 5 rows to 0.
    m_updating = true;
    ++m_currentRow;
    // The grid counts its title row among its rows.
    if (rowCount() + 1 > 5)
        m_grdList->verticalScrollBar()->setValue(rowCount() - 5);
    LoadEditRow();
}

// Moves at once when nothing is being typed. With typed text, a click on the line being edited
// changes nothing, and a click on another line asks first.
void frmOpenEntry::gridClickStep(int row)
{
    if (!m_editing) {
        m_currentRow = row;
        LoadEditRow();
        return;
    }
    if (row == m_currentRow)
        return;
    const int answer = message(QMessageBox::Question, AskCommit, Caption, QMessageBox::Ok | QMessageBox::Cancel);
    if (closeHeld())
        return;
    if (answer == QMessageBox::Ok) {
        if (CommitEditRow()) {
            if (m_currentRow == rowCount())
                addRow();
            LoadEditRow();
        } else {
            // The click has already moved the grid's highlight, so it is put back on the line
            // whose text is still in the boxes.
            selectCurrentRow();
        }
        return;
    }
    // Cancel here means dropping the typed text and going to the clicked line, not staying.
    m_editing = false;
    m_currentRow = row;
    LoadEditRow();
}

// Takes back the typing by reloading the line from the grid. Changes already committed stay.
void frmOpenEntry::escapeStep()
{
    if (!m_editing)
        return;
    m_editing = false;
    LoadEditRow();
}

void frmOpenEntry::okStep()
{
    if (m_editing) {
        const int answer = message(QMessageBox::Question, AskCommit, Caption,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (closeHeld() || answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes && !CommitEditRow())
            return;
        // Needed after No as well: it drops the typed text and clears m_editing, so QueryUnload
        // does not put the same question again on closing.
        LoadEditRow();
    }
    // A successful send clears m_modified, which leaves QueryUnload nothing to ask. After
    // duplicates the window stays open for correction.
    if (SendOpenEntries())
        close();
}

void frmOpenEntry::cancelStep()
{
    if (m_modified) {
        QMessageBox box(QMessageBox::Warning, Caption, QStringLiteral("編集したデータを破棄します。よろしいですか？"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        // A careless Enter must not throw the list away.
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok || closeHeld())
            return;
        // Together with the next line this clears both flags, so closing raises no second
        // question.
        LoadEditRow();
        m_modified = false;
    }
    close();
}

bool frmOpenEntry::SendOpenEntries()
{
    // Every pair of equal IDs is collected before anything is sent, so one clash holds back the
    // whole list. An ID on three lines gives three messages, for pairs 1-2, 1-3 and 2-3.
    QStringList duplicates;
    for (int row = 1; row <= rowCount(); ++row) {
        const QString idText = cell(row, ColID);
        if (idText.isEmpty())
            continue;
        for (int later = row + 1; later <= rowCount(); ++later)
            if (RunnerChangeLock::idOf(cell(later, ColID)) == RunnerChangeLock::idOf(idText))
                duplicates << QStringLiteral("ＩＤが重複しています (") + idText + u')';
    }
    if (!duplicates.isEmpty()) {
        if (clsVezuvuErrorSystem* errors = m_refs.errors) {
            // Stocking is on only during this block, so that one ErrorCheck covers all the
            // collected messages.
            errors->setStockItem(true);
            for (const QString& text : std::as_const(duplicates))
                errors->RaiseError(text, VEZUVU_ERROR_PRIVATE);
            errors->ErrorCheck();
            errors->setStockItem(false);
        }
        return false;
    }

    clsNetworkSend sender(m_refs.network);
    for (int row = 1; row <= rowCount(); ++row) {
        const QString id = cell(row, ColID);
        if (id.isEmpty())
            continue;
        const QString className = cell(row, ColClass);
        const QString furigana = cell(row, ColFurigana);
        const QString namae = cell(row, ColNamae);
        const QString shozoku = cell(row, ColShozoku);
        const QString start = cell(row, ColStart);
        const QString ecard = cell(row, ColEcard);
        // The values must keep the order of HeaderFields, which differs from the grid: start and
        // card come before name, and name before reading.
        sender.AddKeyData(QStringLiteral("オープン参加リスト"),
                          clsNetworkSend::JoinValues({id, className, start, ecard, namae, furigana, shozoku}));
        // The log line, unlike the record, follows the order of the grid's columns and is joined
        // with blanks.
        sender.AddOperationLog(id, clsNetworkSend::JoinValues({QStringLiteral("【当日参加】"), u'(' + id + u')', className,
                                                               furigana, namae, shozoku, start, ecard},
                                                              QStringLiteral(" ")));
    }
    // The header's one field is the fixed list of the lines' field names.
    sender.AddKeyData(QStringLiteral("オープン参加ヘッダー"), HeaderFields);
    // Records and log lines are gathered separately, and each needs its own send call. With no
    // filled line the header goes out alone.
    sender.SendStock();
    sender.SendOperationLogStock();
    m_modified = false;
    return true;
}

// Closing -------------------------------------------------------------------

bool frmOpenEntry::QueryUnload()
{
    // After a dropped connection the window closes without any question.
    if (m_lineDropped)
        return true;
    Step step(*this);
    if (m_editing) {
        const int answer = message(QMessageBox::Question, AskCommit, Caption, QMessageBox::Yes | QMessageBox::No);
        // The connection may drop while a question is on the screen, so the flag is read again
        // after each answer, before anything is committed or sent.
        if (m_lineDropped)
            return true;
        // A refused line keeps the window open. With No the typed text is dropped by the reload
        // below, but committed lines still lead to the next question.
        if (answer == QMessageBox::Yes && !CommitEditRow())
            return false;
        LoadEditRow();
    }
    if (m_modified) {
        const int answer = message(QMessageBox::Information, QStringLiteral("編集したデータを登録しますか？"), Caption,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (m_lineDropped)
            return true;
        // Cancel keeps the window, No closes it without sending, and Yes closes it only if the
        // send goes through.
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Yes && !SendOpenEntries())
            return false;
    }
    return true;
}

void frmOpenEntry::NetworkDisconnected()
{
    // Nothing can be sent and nothing is asked.
    m_lineDropped = true;
    // The flags must be settled before close(), because QueryUnload reads them.
    m_modified = false;
    m_editing = false;
    close();
}
