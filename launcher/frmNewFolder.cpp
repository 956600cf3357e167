/*
 * Runs a wizard that creates an event's folder with its first files. The constructor builds three
 * pages up front and showPage shows one of them; the race type decides whether the class page
 * comes between the event page and the folder page. Until the last button is pressed the input
 * lives in the widgets alone, and nothing is written to disk. That button resolves the path,
 * prepares the folder, writes the files and may update the configured folder, in that order. A
 * step that fails stops the rest through its Status, and the wizard stays open with the input
 * intact.
 */
#include "frmNewFolder.h"

#include "frmCalender.h"
#include "frmLaunch.h"
#include "frmSelectFolder.h"

#include <common/CbasGeneral.h>
#include <common/ui/CaptionFit.h>
#include <common/Cp932.h>
#include <common/EventFolder.h>
#include <common/LineAppender.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QWindow>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ProgramTitle = QStringLiteral("Vezuvu for Windows");
const QString TimeFormat = QStringLiteral("hh\\:nn\\:ss");
// Suggestions for the drop-down lists; the lists are editable, so a class or time outside them can
// be typed.
const QStringList ClassNames = {"Long", "Middle", "Short", "ME", "WE", "MA", "WA", "MF", "WF"};
const QStringList StartTimes = {"10:00:00", "10:30:00", "11:00:00", "11:30:00", "12:00:00", "12:30:00"};
// Kept as item data in the race type list, so isEasyMode compares these values and not the
// position of the choice.
constexpr int EasyMode = 0;
constexpr int StandardMode = 1;

// The time of day of a normalised "hh:nn:ss" text, in seconds.
std::optional<int> secondsOfDay(const QString& text)
{
    // Two digits are required in each part, so "9:30:00" gives none while "10:30:00" gives 10 *
    // 3600 + 30 * 60 = 37800.
    static const QRegularExpression clock(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
    const auto match = clock.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int h = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    const int s = match.captured(3).toInt();
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return h * 3600 + m * 60 + s;
}

// The reverse of secondsOfDay: 37800 gives 37800 / 3600 = 10, 630 % 60 = 30 and 0, padded to
// "10:30:00".
QString clockText(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString systemReason()
{
    // errno holds the reason of the latest failed call, so this must run before another system
    // call can overwrite it.
    return LineAppender::systemErrorText(errno);
}

// The new folder's own name: the date, and " - " and the event's name
// when it has one, within what the file system takes for one name (NAME_MAX
// bytes in its encoding). A longer event name is cut at the end of a
// character as the reader sees it; the journal keeps the whole name.
QString folderName(const QString& date, const QString& name)
{
    const QString joined = date + QStringLiteral(" - ");
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    qsizetype kept = 0;
    // The limit is in bytes, not characters: with a NAME_MAX of 255, the date and " - " take 11
    // and leave 244, which holds 81 characters of three bytes each. toNextBoundary gives -1 past
    // the end, which ends the loop with the whole name kept.
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        if (QFile::encodeName(joined + name.left(end)).size() > NAME_MAX)
            break;
        kept = end;
    }
    // A cut may leave a blank at the end, which no one sees in the name.
    const QString shown = name.left(kept).trimmed();
    // An empty or all-blank name yields the bare date, without a dangling " - ".
    return shown.isEmpty() ? date : joined + shown;
}

// Writes the lines whole, in code page 932 with CR LF, or not at all.
Status writeCp932Lines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp932::encode(line) + "\r\n";
    // The first line of the error from WholeFile::Write is dropped, since this message brings its
    // own; what follows the first line break is the reason shown.
    if (const Status written = WholeFile::Write(path, bytes); !written)
        return Status::failure(QStringLiteral("ファイル %1 を書き込めません。\n%2").arg(path, written.error().section(u'\n', 1)));
    return Status::success();
}

QComboBox* makeEditableList(QWidget* parent, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->addItems(items);
    // Adding items to an empty list selects the first one. Clearing both the choice and the text
    // keeps an untouched row from looking filled in to checkClassRows.
    list->setCurrentIndex(-1);
    list->setEditText(QString());
    return list;
}

} // namespace

frmNewFolder::frmNewFolder(frmLaunch* parentForm, const QDate& today)
    : QDialog(parentForm, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint),
      ParentForm(parentForm),
      m_today(today)
{
    setObjectName(QStringLiteral("frmNewFolder"));
    setWindowTitle(QStringLiteral("新規作成"));
    // Emptied at the start and set again at the end of cmdFinish_Click, so after a cancel the
    // launcher finds no selection.
    ParentForm->SelectedItem.clear();

    auto* layout = new QVBoxLayout(this);
    // The index is the page number that showPage takes, and the layout order. The third page has
    // index 2 here, though its object name and currentPage say 3.
    m_picWizerd[0] = makeEventPage();
    m_picWizerd[1] = makeClassPage();
    m_picWizerd[2] = makeFolderPage();
    for (QWidget* page : m_picWizerd)
        layout->addWidget(page);
    // Hidden pages take no room in the layout, so with this constraint the dialog shrinks or grows
    // to the page in sight.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showPage(0);
}

QWidget* frmNewFolder::makeEventPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("picWizerd0"));
    auto* grid = new QGridLayout(page);
    m_txtName = new QLineEdit(page);
    m_txtName->setObjectName(QStringLiteral("txtData0"));
    grid->addWidget(new QLabel(QStringLiteral("競技名称"), page), 0, 0);
    grid->addWidget(m_txtName, 0, 1, 1, 4);

    m_cboYear = new QComboBox(page);
    m_cboYear->setObjectName(QStringLiteral("cboYear"));
    // Six years, where index 0 is the year before m_today and index 5 is four years after it.
    // chosenDate and mCalender_Selected count from the same base, so a change of range here must
    // be made there too.
    for (int year = m_today.year() - 1; year <= m_today.year() + 4; ++year)
        m_cboYear->addItem(QStringLiteral("%1年").arg(year));
    m_cboMonth = new QComboBox(page);
    m_cboMonth->setObjectName(QStringLiteral("cboMonth"));
    for (int month = 1; month <= 12; ++month)
        m_cboMonth->addItem(QStringLiteral("%1月").arg(month));
    m_cboDate = new QComboBox(page);
    m_cboDate->setObjectName(QStringLiteral("cboDate"));
    // All 31 days are offered whatever the month; chosenDate turns away a combination that does
    // not exist.
    for (int day = 1; day <= 31; ++day)
        m_cboDate->addItem(QStringLiteral("%1日").arg(day));
    // No date is preselected, so the operator has to choose one before cmdTaikaiNext_Click lets
    // the wizard go on.
    for (QComboBox* list : {m_cboYear, m_cboMonth, m_cboDate})
        list->setCurrentIndex(-1);
    auto* calendar = new QPushButton(QStringLiteral("カレンダー"), page);
    calendar->setObjectName(QStringLiteral("cmdCalender"));
    grid->addWidget(new QLabel(QStringLiteral("日程"), page), 1, 0);
    grid->addWidget(m_cboYear, 1, 1);
    grid->addWidget(m_cboMonth, 1, 2);
    grid->addWidget(m_cboDate, 1, 3);
    grid->addWidget(calendar, 1, 4);

    m_txtTerrain = new QLineEdit(page);
    m_txtTerrain->setObjectName(QStringLiteral("txtData2"));
    grid->addWidget(new QLabel(QStringLiteral("テライン"), page), 2, 0);
    grid->addWidget(m_txtTerrain, 2, 1, 1, 4);

    m_cboRaceType = new QComboBox(page);
    m_cboRaceType->setObjectName(QStringLiteral("cboRaceType"));
    m_cboRaceType->addItem(QStringLiteral("４クラス以下の事前申込のない練習会"), EasyMode);
    m_cboRaceType->addItem(QStringLiteral("標準"), StandardMode);
    m_cboRaceType->setCurrentIndex(1);
    grid->addWidget(new QLabel(QStringLiteral("種類"), page), 3, 0);
    grid->addWidget(m_cboRaceType, 3, 1, 1, 4);

    auto* next = new QPushButton(QStringLiteral("次へ"), page);
    next->setObjectName(QStringLiteral("cmdTaikaiNext"));
    m_cmdOnward[0] = next;
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), page);
    cancel->setObjectName(QStringLiteral("cmdTaikaiCancel"));
    grid->addWidget(next, 4, 3);
    grid->addWidget(cancel, 4, 4);
    connect(calendar, &QPushButton::clicked, this, &frmNewFolder::cmdCalender_Click);
    connect(next, &QPushButton::clicked, this, &frmNewFolder::cmdTaikaiNext_Click);
    // Leaving here is free of side effects on disk, because folders and files are touched from
    // cmdFinish_Click alone.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* frmNewFolder::makeClassPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("picWizerd1"));
    auto* grid = new QGridLayout(page);
    const QStringList heads = {"クラス名", "トップスタート", "ラストスタート", "ＩＤ番号", "", "ポスト数(省略可)"};
    for (int column = 0; column < heads.size(); ++column)
        grid->addWidget(new QLabel(heads[column], page), 0, column);
    // Grid row 0 holds the headings, so the widgets of row 0 go to grid row 1. The page owns the
    // widgets; m_rows just points to them.
    for (int row = 0; row < ClassRows; ++row) {
        ClassRow& r = m_rows[row];
        r.className = makeEditableList(page, ClassNames);
        r.className->setObjectName(QStringLiteral("txtClassName%1").arg(row));
        r.topStart = makeEditableList(page, StartTimes);
        r.topStart->setObjectName(QStringLiteral("txtTopStart%1").arg(row));
        r.lastStart = makeEditableList(page, StartTimes);
        r.lastStart->setObjectName(QStringLiteral("txtLastStart%1").arg(row));
        // The first start number proposed for the row: 1000, 2000, 3000 and 4000 from top to
        // bottom. The numbers count up from it, one per start slot.
        r.id = new QLineEdit(QString::number((row + 1) * 1000), page);
        r.id->setObjectName(QStringLiteral("txtID%1").arg(row));
        r.post = new QLineEdit(page);
        r.post->setObjectName(QStringLiteral("txtPost%1").arg(row));
        grid->addWidget(r.className, row + 1, 0);
        grid->addWidget(r.topStart, row + 1, 1);
        grid->addWidget(r.lastStart, row + 1, 2);
        grid->addWidget(r.id, row + 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("番台"), page), row + 1, 4);
        grid->addWidget(r.post, row + 1, 5);
    }
    auto* next = new QPushButton(QStringLiteral("次へ"), page);
    next->setObjectName(QStringLiteral("cmdEasyNext"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), page);
    cancel->setObjectName(QStringLiteral("cmdEasyCancel"));
    grid->addWidget(next, ClassRows + 1, 4);
    grid->addWidget(cancel, ClassRows + 1, 5);
    connect(next, &QPushButton::clicked, this, &frmNewFolder::cmdEasyNext_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* frmNewFolder::makeFolderPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("picWizerd3"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("フォルダ名"), page));
    m_txtFolder = new QLineEdit(page);
    m_txtFolder->setObjectName(QStringLiteral("txtFolder"));
    m_txtFolder->setMinimumWidth(420);
    layout->addWidget(m_txtFolder);
    auto* buttons = new QHBoxLayout;
    auto* finish = new QPushButton(QStringLiteral("完了"), page);
    finish->setObjectName(QStringLiteral("cmdFinish"));
    m_cmdOnward[2] = finish;
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), page);
    cancel->setObjectName(QStringLiteral("cmdFolderCancel"));
    buttons->addStretch();
    buttons->addWidget(finish);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(finish, &QPushButton::clicked, this, &frmNewFolder::cmdFinish_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

void frmNewFolder::showPage(int page)
{
    // Exactly one page is visible afterwards; currentPage reads the state back from this
    // visibility, as no page number is stored.
    for (int i = 0; i < 3; ++i)
        m_picWizerd[i]->setVisible(i == page);
    // The class page has no entry in m_cmdOnward, so its slot is null and must be tested.
    if (m_cmdOnward[page])
        m_cmdOnward[page]->setDefault(true);
    // The new size must be in place before the frame is measured below.
    adjustSize();
    // A page wider than the one before keeps its left edge: it moves left
    // as far as the screen needs, so that its right-hand buttons stay on it.
    if (const QScreen* shown = screen(); shown && isVisible()) {
        const QRect area = shown->availableGeometry();
        const QRect frame = frameGeometry();
        // The shift is the smaller of the overhang and the room at the left. With a screen from 0
        // to 1919 and a frame from 100 to 1999 it is 80; with a frame from 50 to 1999 it is 50,
        // and the window stops at the left edge.
        if (frame.right() > area.right())
            move(pos() - QPoint(std::min(frame.right() - area.right(), frame.left() - area.left()), 0));
    }
}

// Takes the available screen width and subtracts what surrounds the box on both sides: window
// frame, dialog margins and folder page margins.
int frmNewFolder::widestFolderBox() const
{
    const QScreen* shown = screen();
    // Without a screen there is nothing to fit, so the largest width a widget may have stands for
    // no limit.
    if (!shown)
        return QWIDGETSIZE_MAX;
    // There is no window handle until the native window exists; the frame then counts as zero
    // wide.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = m_picWizerd[2]->layout()->contentsMargins();
    return shown->availableGeometry().width() - frame.left() - frame.right() - outer.left() - outer.right()
           - inner.left() - inner.right();
}

int frmNewFolder::currentPage() const
{
    // isVisibleTo asks whether the page would show if the dialog did, so the answer holds before
    // the dialog is on the screen.
    if (m_picWizerd[1]->isVisibleTo(this))
        return 1;
    if (m_picWizerd[2]->isVisibleTo(this))
        return 3;
    return 0;
}

bool frmNewFolder::isEasyMode() const
{
    return m_cboRaceType->currentData().toInt() == EasyMode;
}

// The date of the three lists, or none when a list has no choice or they
// name no day of the calendar (2月30日).
QDate frmNewFolder::chosenDate() const
{
    if (m_cboYear->currentIndex() < 0 || m_cboMonth->currentIndex() < 0 || m_cboDate->currentIndex() < 0)
        return QDate();
    // Undoes the list's offset: index 1 gives m_today.year() - 1 + 1, the current year.
    const int year = m_today.year() - 1 + m_cboYear->currentIndex();
    const int month = m_cboMonth->currentIndex() + 1;
    const int day = m_cboDate->currentIndex() + 1;
    if (!QDate::isValid(year, month, day))
        return QDate();
    return QDate(year, month, day);
}

// Static and handed its configuration, so the proposed place can be asked for without opening a
// wizard.
QString frmNewFolder::ProposedParent(clsVezuvuConfigSystem& config, const QString& programFolder)
{
    return EventFolder::NewEventParent(ConfiguredFolder(config, programFolder), programFolder);
}

QString frmNewFolder::ConfiguredFolder(clsVezuvuConfigSystem& config, const QString& programFolder)
{
    // The same entry that cmdFinish_Click writes as a path relative to the program folder, which
    // is why it is resolved against that folder here.
    return EventFolder::ConfiguredFolder(config.Value(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER")),
                                         programFolder);
}

QString frmNewFolder::configuredFolder() const
{
    return ConfiguredFolder(ParentForm->ConfigSystem(), ParentForm->ProgramFolder());
}

// Checks the date, proposes the path and then picks the next page. The date is the one field
// checked here; an empty event name is accepted.
void frmNewFolder::cmdTaikaiNext_Click()
{
    const QDate date = chosenDate();
    if (!date.isValid()) {
        QMessageBox box(QMessageBox::NoIcon, ProgramTitle, QStringLiteral("日付を正しく入力して下さい"),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // The event name only names the folder: nothing of it may climb out of
    // there or hide the folder.
    const QString folder = ProposedParent(ParentForm->ConfigSystem(), ParentForm->ProgramFolder())
                           + folderName(date.toString(QStringLiteral("yyyyMMdd")),
                                        CbasGeneral::MakeValidFileName(m_txtName->text()));
    // The whole path shows, so the operator sees where the event is kept.
    m_txtFolder->setText(folder + u'/');
    CaptionFit::FitEdit(*m_txtFolder, {m_txtFolder->text()});
    // A long event name makes a path wider than the screen: the box takes
    // what the screen leaves, and the path scrolls in it.
    m_txtFolder->setMinimumWidth(std::min(m_txtFolder->minimumWidth(), widestFolderBox()));
    // setText leaves the cursor at the end; moving it to the front brings the start of a long path
    // into view.
    m_txtFolder->setCursorPosition(0);
    // The button clicked goes with its page: the focus goes where the
    // operator goes on, so that the keys work without a click. A wizard
    // not on the screen yet gives its focus as it shows (a dialog's first
    // focus selects the whole path, which would scroll it to its end).
    if (isEasyMode()) {
        showPage(1);
        m_rows[0].className->setFocus();
    } else {
        showPage(2);
        if (isVisible())
            m_txtFolder->setFocus();
    }
}

// The class rows are not checked on leaving the page. checkClassRows reads them when the files are
// written, and drops an unusable row without a message.
void frmNewFolder::cmdEasyNext_Click()
{
    showPage(2);
    m_txtFolder->setFocus();
}

void frmNewFolder::cmdCalender_Click()
{
    mCalender = new frmCalender(this);
    // The calendar deletes itself when closed. mCalender is a QPointer, so it turns null then and
    // does not dangle.
    mCalender->setAttribute(Qt::WA_DeleteOnClose);
    // The chosen date arrives through this signal, not through the result of exec, so the
    // connection must be made before exec blocks.
    connect(mCalender, &frmCalender::Selected, this, &frmNewFolder::mCalender_Selected);
    mCalender->exec();
}

void frmNewFolder::mCalender_Selected(const QDate& date)
{
    // A year after the last listed one selects none, so that 次へ asks for
    // the date again instead of taking a wrong year.
    int year = date.year() - m_today.year() + 1;
    if (year < 0)
        year = 0;
    if (year >= m_cboYear->count())
        year = -1;
    m_cboYear->setCurrentIndex(year);
    m_cboMonth->setCurrentIndex(date.month() - 1);
    m_cboDate->setCurrentIndex(date.day() - 1);
}

void frmNewFolder::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, ProgramTitle, text, QMessageBox::Ok, this);
    box.exec();
}

// A refusal by the operator is reported as success with cancelled set, so the caller must look at
// cancelled before it goes by the Status.
Status frmNewFolder::prepareFolder(const QString& folder, bool& cancelled)
{
    cancelled = false;
    // With the trailing delimiter, QFileInfo would take the last part of the path as empty and
    // path() would return the folder itself, not its parent.
    const QString bare = CbasGeneral::RemovePathDelimiter(folder);
    const QFileInfo info(bare);
    // exists() follows links and is false for one whose target is gone. isSymLink catches that
    // case, which then fails the isDir test because the name is taken.
    if (info.exists() || info.isSymLink()) {
        if (!info.isDir())
            return Status::failure(
                QStringLiteral("フォルダ %1 を作成できません。\n同じ名前のファイルがあります。").arg(folder));
        QMessageBox box(QMessageBox::Information, ProgramTitle,
                        QStringLiteral("すでにフォルダが存在します。\r\n"
                                       "このフォルダの中にあるファイルは全て消去されます。よろしいですか？"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        if (box.exec() != QMessageBox::Ok) {
            cancelled = true;
            return Status::success();
        }
        // Files only: the folder's subfolders and their contents stay.
        const QFileInfoList files = QDir(bare).entryInfoList(QDir::Files | QDir::System);
        for (const QFileInfo& file : files) {
            // unlink removes a link itself and leaves its target alone. The first failure ends the
            // loop, and files removed before it are not brought back.
            if (::unlink(QFile::encodeName(file.absoluteFilePath()).constData()) != 0)
                return Status::failure(
                    QStringLiteral("ファイル %1 を削除できません。\n%2").arg(file.absoluteFilePath(), systemReason()));
        }
        return Status::success();
    }
    // Every missing level is made, from the top down; when one cannot be
    // made, those made so far go again, so a failure leaves nothing behind.
    QStringList missing;
    // Climbs from the wanted folder to the first level that exists. For /data/events/new with just
    // /data present, the list becomes /data/events, /data/events/new, parents first as mkdir needs
    // them. A link without a target also ends the climb.
    for (QString level = bare; !QFileInfo::exists(level) && !QFileInfo(level).isSymLink();) {
        missing.prepend(level);
        const QString up = QFileInfo(level).path();
        // The root is its own parent; without this test the climb would not end there.
        if (up == level)
            break;
        level = up;
    }
    QStringList made;
    for (const QString& level : std::as_const(missing)) {
        // The mode is narrowed by the process's umask. A level that another process has made in
        // the meantime counts as a failure too.
        if (::mkdir(QFile::encodeName(level).constData(), 0777) != 0) {
            // Taken before the clean-up, because rmdir may change errno.
            const QString reason = systemReason();
            // Deepest first, since rmdir removes empty folders only. Just the levels made by this
            // call are in the list, so folders that were there before stay.
            for (auto it = made.crbegin(); it != made.crend(); ++it)
                QDir().rmdir(*it);
            return Status::failure(QStringLiteral("フォルダ %1 を作成できません。\n%2").arg(folder, reason));
        }
        made << level;
    }
    // A folder made lasts a power cut once the folder that holds it is
    // synced, as a file's name does.
    for (const QString& level : std::as_const(made)) {
        if (const Status synced = WholeFile::SyncFolder(level); !synced) {
            for (auto it = made.crbegin(); it != made.crend(); ++it)
                QDir().rmdir(*it);
            return Status::failure(
                QStringLiteral("フォルダ %1 を作成できません。\n%2").arg(folder, synced.error()));
        }
    }
    return Status::success();
}

// Turns the class rows into values for writeFiles. A row is left out when a time cannot be read,
// the name or number is empty, or the first start is later than the last.
QList<frmNewFolder::EasyClass> frmNewFolder::checkClassRows()
{
    QList<EasyClass> classes;
    for (ClassRow& row : m_rows) {
        bool skip = false;
        // Typed text is brought into "hh:nn:ss" form first, and secondsOfDay then decides whether
        // it is a time. A readable one is put back in the list in that form, even if the row is
        // dropped for another reason.
        const QString top = CbasGeneral::ParseTimeText(row.topStart->currentText(), false, TimeFormat);
        const auto topSeconds = secondsOfDay(top);
        if (topSeconds)
            row.topStart->setEditText(top);
        else
            skip = true;
        const QString last = CbasGeneral::ParseTimeText(row.lastStart->currentText(), false, TimeFormat);
        const auto lastSeconds = secondsOfDay(last);
        if (lastSeconds)
            row.lastStart->setEditText(last);
        else
            skip = true;
        const QString name = CbasGeneral::CleanFieldValue(row.className->currentText());
        if (name.isEmpty() || row.id->text().isEmpty())
            skip = true;
        // Testing skip first matters: the two optionals may be empty, and skip is set whenever one
        // is. Equal times pass and give a single start slot.
        if (!skip && *topSeconds > *lastSeconds)
            skip = true;
        if (skip)
            continue;
        // Up to 15 significant digits without trailing zeros, so a count of 12 is written as "12"
        // and not "12.0".
        classes.append({name, *topSeconds, *lastSeconds, NumberText::leadingWholeNumber(row.id->text()),
                        QString::number(NumberText::leadingNumber(row.post->text()), 'g', 15)});
    }
    return classes;
}

// The folder must end in a delimiter, as the file names are simply appended; cmdFinish_Click sees
// to that. The date is read from the lists again and is still valid, because the event page was
// checked before it was hidden.
Status frmNewFolder::writeFiles(const QString& folder)
{
    const QDate date = chosenDate();
    const QString record = QStringList{QStringLiteral("大会データ"), CbasGeneral::CleanFieldValue(m_txtName->text()),
                                       date.toString(QStringLiteral("yyyy/MM/dd")),
                                       CbasGeneral::CleanFieldValue(m_txtTerrain->text())}
                               .join(u',');
    const QString changePath = folder + QStringLiteral("Change.dat");
    // The byte order mark of little-endian UTF-16, which has to be the first thing in the file.
    // Opening the buffer with Append puts the lines after it.
    QByteArray journal("\xFF\xFE", 2);
    QBuffer lines(&journal);
    lines.open(QIODevice::Append);
    CbasGeneral::AppendUnicodeLine(lines, QStringLiteral("Version,1"));
    CbasGeneral::AppendUnicodeLine(lines, record);
    lines.close();
    // Whole or not at all, and lasting a power cut, with the system's
    // reason in the operator's words.
    if (const Status written = WholeFile::Write(changePath, journal); !written)
        return Status::failure(
            QStringLiteral("ファイル %1 を書き込めません。\n%2").arg(changePath, written.error().section(u'\n', 1)));
    // A standard event is complete with Change.dat; the class and start lists belong to the easy
    // mode.
    if (!isEasyMode())
        return Status::success();

    const QList<EasyClass> classes = checkClassRows();
    QStringList classLines{QStringLiteral("クラス名,ポスト数")};
    QStringList openLines{QStringLiteral("ＩＤ,クラス,スタート時間")};
    for (const EasyClass& easy : classes) {
        classLines << easy.name + u',' + easy.post;
        // One slot a minute from the first start to the last, both included.
        qint64 id = easy.firstId;
        for (int slot = easy.topSeconds; slot < easy.lastSeconds + 60; slot += 60, ++id)
            openLines << QStringLiteral("%1,%2,%3").arg(id, 4, 10, QChar(u'0')).arg(easy.name, clockText(slot));
    }
    // Open.dat is written only after Class.dat succeeds. A failure leaves the files already
    // written in the folder.
    if (Status s = writeCp932Lines(folder + QStringLiteral("Class.dat"), classLines); !s)
        return s;
    return writeCp932Lines(folder + QStringLiteral("Open.dat"), openLines);
}

void frmNewFolder::cmdFinish_Click()
{
    if (m_txtFolder->text().isEmpty()) {
        showError(QStringLiteral("フォルダ名が入力されてません"));
        return;
    }
    // The box is editable, so the path may be the operator's own; it is made absolute and given
    // its closing delimiter before the steps below use it.
    const QString folder =
        CbasGeneral::AddPathDelimiter(CbasGeneral::GetAbsolutePath(m_txtFolder->text(), ParentForm->ProgramFolder()));
    // Each step stops the wizard on failure: the configured folder and the
    // answer change only once the folder holds its files.
    bool cancelled = false;
    Status done = prepareFolder(folder, cancelled);
    // Back to the folder page with nothing changed, so another path can be entered.
    if (cancelled)
        return;
    if (done)
        done = writeFiles(folder);
    // The setting changes only if TakesConfiguredPlace agrees for this folder, while SelectedItem
    // below is set either way. The path is stored relative to the program folder, and
    // ConfiguredFolder resolves it again.
    if (done && EventFolder::TakesConfiguredPlace(folder, configuredFolder()))
        done = ParentForm->ConfigSystem().setValue(
            QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"),
            CbasGeneral::GetRelativePath(folder, ParentForm->ProgramFolder()));
    if (!done) {
        // The dialog stays open for another try. If the folder was already made, that try meets
        // the question about emptying an existing folder.
        showError(done.error());
        return;
    }
    // Set before accept, so the launcher has the folder by the time the dialog closes.
    ParentForm->SelectedItem = folder;
    accept();
}
