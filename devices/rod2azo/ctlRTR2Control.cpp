/*
 * Shows the finishes polled from the card reader as numbered bunches in two grids, one for the
 * newest bunch and one for the bunch chosen in the list, and lets the host edit them through text
 * records. A new finish leaves as an OutputData record and enters a bunch only when a record
 * reaches InputData, which also applies the edits, so replaying stored records rebuilds the same
 * bunches. InputData only marks the grids as out of date; RefreshView then redraws them. m_busy
 * and m_applying keep the bunch list's own signals from redrawing halfway through a change. The
 * bunches live in Data, and at least one exists once the constructor is done.
 */
#include "ctlRTR2Control.h"

#include "RTR2GridModel_p.h"
#include "clsBunchData_p.h"
#include "clsPackageData.h"
#include "ctlRTR2Clock.h"
#include "ctlRod2Azo.h"

#include <common/CbasGeneral.h>
#include <common/CclsSplit.h>
#include <common/NumberText.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/ElidedLabel.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>

#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>

#include <vector>

namespace {

constexpr int WidthTwips = 6390;
constexpr int HeightTwips = 5685;
constexpr qint32 ButtonColor = 0xE0E0E0;
constexpr qint32 NeedEditColor = 0x8080FF;
// Rows of the newest-bunch grid in view below its header.
constexpr int LatestRowsInView = 15;
const QString Comma = QStringLiteral(",");

// Layout numbers are in twips, 1/1440 inch each, and become pixels only here.
int tw(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// Takes the design position in twips; fitTexts later moves or widens what the font in use does not
// fit.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

void paintButton(QPushButton* button, qint32 color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, ColorValue::toQColor(color));
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

// The standard text of a date-time: the time of day alone as "h:nn:ss", a
// date with it as "yyyy/mm/dd h:nn:ss".
QString dateTimeText(TimeValue value)
{
    // Example: 32,703,000 ms is less than a day and gives "9:05:03". A negative value is not a
    // time of day, so it takes the form with a date.
    if (value.milliseconds() >= 0 && value.milliseconds() < TimeValue::MsPerDay)
        return CbasGeneral::FormatTime(value, QStringLiteral("h:nn:ss"));
    return CbasGeneral::FormatTime(value, QStringLiteral("yyyy/mm/dd h:nn:ss"));
}

} // namespace

// The packages and bunches; it hears the bunches' finish times and passes
// them to the host unchanged.
struct ctlRTR2Control::Data : clsBunchOwner {
    explicit Data(ctlRTR2Control& control) : control(control) {}

    void RaiseFinishTime(bool isActive, const QString& id, TimeValue finishTime, qint32 msec) override
    {
        emit control.RefreshFinishTime(isActive, id, finishTime, msec);
    }
    // Numbers count from 1: with two bunches, 2 gives the one at position 1, while 0 and 3 give
    // null. Callers rely on the null for record fields and list positions that name no bunch.
    clsBunchData* bunch(int number) const
    {
        if (number < 1 || number > int(bunches.size()))
            return nullptr;
        return bunches[std::size_t(number - 1)].get();
    }
    // Null only while the list is empty, which lasts from construction or the clearing in
    // ClearAllData until StartNewBunch appends bunch 1. applyPackage uses the result unchecked
    // because of this.
    clsBunchData* latest() const { return bunches.empty() ? nullptr : bunches.back().get(); }

    ctlRTR2Control& control;
    // Every package applied, by its serial number as decimal text.
    QHash<QString, std::shared_ptr<clsPackageData>> packages;
    // The lines of every package applied or sent: a line seen again is the
    // same finish, whatever number the reader gave it.
    QSet<QString> lines;
    // The highest serial number sent or applied. The reader numbers its
    // lines from 1 again at every greeting, so a new finish takes the next
    // number after this one instead of the reader's, and never a number the
    // list already holds.
    int highestSerial = 0;
    // Bunch n at position n - 1; only ever appended.
    std::vector<std::unique_ptr<clsBunchData>> bunches;
    // The bunch in the edit grid, borrowed from bunches. Appending does not move it, as the vector
    // holds pointers, but it must be reset before the vector is cleared.
    clsBunchData* shown = nullptr;
};

// The order matters: the child widgets come first, then fitTexts, which measures them and sets
// m_fixedSize, then the fixed size and the colour, which is passed on to the reader and the clock.
// ClearAllData comes last and creates the first bunch.
ctlRTR2Control::ctlRTR2Control(QWidget* parent) : QWidget(parent), m_data(std::make_unique<Data>(*this))
{
    setAutoFillBackground(true);

    m_ctlReader = new ctlRod2Azo(this);
    m_ctlReader->setObjectName(QStringLiteral("ctlReader"));
    place(m_ctlReader, 0, 0, 5790, 435);

    m_label1 = new QLabel(QStringLiteral("接続前にプログラム種類を必ず確認してください"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    place(m_label1, 1020, 540, 3735, 195);

    m_cboProgram = new QComboBox(this);
    m_cboProgram->setObjectName(QStringLiteral("cboProgram"));
    place(m_cboProgram, 4740, 480, 1575, 300);

    m_line1 = new QFrame(this);
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line1->setFrameShape(QFrame::HLine);
    place(m_line1, 60, 900, 6255, 30);

    m_lblLatestBunch = new QLabel(QStringLiteral("最新Bunch"), this);
    m_lblLatestBunch->setObjectName(QStringLiteral("lblLatestBunch"));
    place(m_lblLatestBunch, 60, 1035, 1185, 225);

    m_cboBanch = new QComboBox(this);
    m_cboBanch->setObjectName(QStringLiteral("cboBanch"));
    place(m_cboBanch, 2700, 1020, 1695, 300);

    m_cmdNextBunch = new QPushButton(QStringLiteral("次(&N)"), this);
    m_cmdNextBunch->setObjectName(QStringLiteral("cmdNextBunch"));
    place(m_cmdNextBunch, 4620, 1020, 615, 315);

    m_cmdNeedEdit = new QPushButton(QStringLiteral("要修正(&M)"), this);
    m_cmdNeedEdit->setObjectName(QStringLiteral("cmdNeedEdit"));
    place(m_cmdNeedEdit, 5340, 1020, 975, 315);
    paintButton(m_cmdNeedEdit, ButtonColor);
    m_cmdNeedEdit->setEnabled(false);

    const auto makeGrid = [this](const char* name, RTR2GridModel* model, int left, int width) {
        auto* grid = new QTableView(this);
        grid->setObjectName(QString::fromLatin1(name));
        grid->setModel(model);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(tw(225));
        grid->horizontalHeader()->setFixedHeight(tw(225));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        // With scrolling per item the scroll bar's value is a row number; FillGrid and gridTopRow
        // both count on that.
        grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        place(grid, left, 1380, width, 3735);
        return grid;
    };
    m_latestModel = new RTR2GridModel(false, this);
    m_editModel = new RTR2GridModel(true, this);
    m_grdLatest = makeGrid("grdLatest", m_latestModel, 60, 2115);
    m_grdEdit = makeGrid("grdEdit", m_editModel, 2700, 3615);
    m_grdEdit->horizontalHeader()->resizeSection(RTR2GridModel::ColMemo, tw(1500));

    m_line2 = new QFrame(this);
    m_line2->setObjectName(QStringLiteral("Line2"));
    m_line2->setFrameShape(QFrame::HLine);
    place(m_line2, 60, 5190, 6255, 30);

    m_ctlClock = new ctlRTR2Clock(this);
    m_ctlClock->setObjectName(QStringLiteral("ctlClock"));
    place(m_ctlClock, 60, 5280, 1335, 375);

    // Errors and lines of any length show cut short, whole in the tooltip.
    m_lblError = new ElidedLabel(this);
    m_lblError->setObjectName(QStringLiteral("lblError"));
    place(m_lblError, 2940, 5280, 3315, 195);
    m_lblComm = new ElidedLabel(this);
    m_lblComm->setObjectName(QStringLiteral("lblComm"));
    place(m_lblComm, 2940, 5460, 3315, 195);

    m_cboProgram->addItem(QStringLiteral("Program No.2"));
    m_cboProgram->setCurrentIndex(0);

    fitTexts();
    setFixedSize(m_fixedSize);
    setBackColor(m_backColor);

    connect(m_cboBanch, &QComboBox::currentIndexChanged, this, &ctlRTR2Control::onBunchChosen);
    connect(m_cmdNeedEdit, &QPushButton::clicked, this, &ctlRTR2Control::cmdNeedEdit_Click);
    connect(m_cmdNextBunch, &QPushButton::clicked, this, &ctlRTR2Control::cmdNextBunch_Click);
    connect(m_ctlReader, &ctlRod2Azo::GetNewPackage, this, &ctlRTR2Control::onNewPackage);
    connect(m_ctlReader, &ctlRod2Azo::ConnectButtonClicked, this, &ctlRTR2Control::onConnectButton);
    // The program list is locked in onConnectButton and opens again only here, so the program
    // cannot change in the middle of a run.
    connect(m_ctlReader, &ctlRod2Azo::DisConnected, this, [this] { m_cboProgram->setEnabled(true); });
    connect(m_ctlReader, &ctlRod2Azo::ComPortChanged, this, &ctlRTR2Control::ComPortChanged);
    connect(m_ctlReader, &ctlRod2Azo::ErrorRaised, this, &ctlRTR2Control::showError);
    // The loss is the last error shown while it lasts (the reader raises
    // none meanwhile); once the reader answers again it is over.
    connect(m_ctlReader, &ctlRod2Azo::LineRestored, m_lblError, [this] { m_lblError->setText(QString()); });

    ClearAllData(true);
}

// Left to QWidget, the reader would be deleted with the other children only after the members,
// m_data among them, are gone.
ctlRTR2Control::~ctlRTR2Control()
{
    // The reader goes first: a late reply must not reach the lists.
    delete m_ctlReader;
    m_ctlReader = nullptr;
}

// The inner resize raises a second event, which finds the size already right and so ends the
// recursion.
void ctlRTR2Control::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The control keeps its design size, whatever the host asks.
    if (size() != m_fixedSize)
        resize(m_fixedSize);
}

// Runs once, from the constructor, when all children exist and the lists have their entries. Each
// row is settled from the design geometry, mostly by growing and never below the design width, and
// the control's size is taken last from where the children ended up.
void ctlRTR2Control::fitTexts()
{
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const int gap = tw(60);

    // The reader row takes the width its parts need.
    m_ctlReader->move(0, 0);

    // The notice ends where the program list starts, and starts as far left
    // as its text needs.
    // Where larger fonts need more room than the row leaves, the program
    // list, last in its row, moves right and the control grows with it.
    // The program list as wide as its entries need in the font in use, and
    // the bunch row's buttons as wide as their captions.
    m_cboProgram->resize(std::max(m_cboProgram->width(), CaptionFit::ComboWidth(*m_cboProgram)), m_cboProgram->height());
    CaptionFit::FitRow({m_cboBanch, m_cmdNextBunch, m_cmdNeedEdit});
    // Header and rows a text line high at least, clear of the rule under
    // each.
    for (QTableView* grid : {m_grdLatest, m_grdEdit}) {
        QHeaderView* header = grid->horizontalHeader();
        header->setFixedHeight(std::max(tw(225), CaptionFit::LineHeight(*header) + 1));
        grid->verticalHeader()->setDefaultSectionSize(std::max(tw(225), CaptionFit::LineHeight(*grid) + 1));
    }
    const int noticeWidth = std::max(CaptionFit::LabelWidth(*m_label1, {m_label1->text()}) + 4, m_label1->width());
    // Example with a gap of 4, a notice of 300 and a spacing of 3 pixels: the list must start at
    // 307 or later. One at 290 moves to 307, and the notice then runs from 4 to 304. A list
    // further right stays, and the notice ends just before it.
    if (gap + noticeWidth + tw(45) > m_cboProgram->x())
        m_cboProgram->move(gap + noticeWidth + tw(45), m_cboProgram->y());
    const QRect program = m_cboProgram->geometry();
    const int noticeRight = program.left() - tw(45);
    const int noticeLeft = std::max(gap, noticeRight - noticeWidth);
    const int noticeHeight = std::max(line, m_label1->height());
    m_label1->setGeometry(noticeLeft, program.center().y() - noticeHeight / 2, noticeRight - noticeLeft,
                          noticeHeight);
    // A reader row taller than designed pushes the notice and the program list down together, so
    // they do not lie under it.
    const int programTop = std::max(m_label1->y(), m_ctlReader->geometry().bottom() + tw(45));
    if (programTop > m_label1->y()) {
        m_label1->move(m_label1->x(), programTop);
        m_cboProgram->move(m_cboProgram->x(), programTop + (noticeHeight - program.height()) / 2);
    }

    // "最新Bunch = " and the number reach up to the bunch list.
    const QRect bunch = m_cboBanch->geometry();
    const int bunchHeight = std::max(line, m_lblLatestBunch->height());
    // Starts one gap from the left edge and ends one gap before the list: with a gap of 4 and the
    // list at 180, it is 172 wide and ends at 176.
    m_lblLatestBunch->setGeometry(gap, bunch.center().y() - bunchHeight / 2, bunch.left() - 2 * gap, bunchHeight);

    // The bottom row: the clock, and beside it the error above the line
    // last polled, each a whole text line high.
    const QRect clock = m_ctlClock->geometry();
    // The sample text stands for the widest time the clock has to show, so the clock does not need
    // to grow later.
    const QSize digits = CaptionFit::TextSize(*m_ctlClock, QStringLiteral("8888:88"));
    const int clockHeight = std::max(clock.height(), digits.height() + tw(90));
    const int clockWidth = std::max(clock.width(), digits.width() + tw(180));
    m_ctlClock->setGeometry(clock.left(), clock.top(), clockWidth, clockHeight);
    const int statusLeft = std::max(m_lblError->x(), m_ctlClock->geometry().right() + tw(120));
    const int statusRight = std::max(m_lblError->geometry().right(), m_line2->geometry().right());
    // QRect::right() is the last pixel inside the rectangle, so a width taken from two edges needs
    // the + 1. The same holds for the sums over the children below.
    m_lblError->setGeometry(statusLeft, clock.top(), statusRight - statusLeft + 1, line);
    m_lblComm->setGeometry(statusLeft, m_lblError->geometry().bottom() + 1, statusRight - statusLeft + 1, line);

    int right = tw(WidthTwips);
    int bottom = tw(HeightTwips);
    // The design size is the minimum; any direct child that reaches further widens or deepens the
    // control, with a small margin.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        right = std::max(right, child->geometry().right() + 1 + tw(45));
        bottom = std::max(bottom, child->geometry().bottom() + 1 + tw(30));
    }
    m_fixedSize = QSize(right, bottom);
}

// Data ------------------------------------------------------------------

void ctlRTR2Control::ClearAllData(bool redraw)
{
    // Both sets and the serial counter go together: a line left behind would make onNewPackage
    // drop a finish of the new run as already sent.
    m_data->packages.clear();
    m_data->lines.clear();
    m_data->highestSerial = 0;
    // Reset before the bunches are freed, so that it never points at a deleted one.
    m_data->shown = nullptr;
    m_data->bunches.clear();
    // Clearing the list reports that nothing is selected; the flag keeps onBunchChosen from acting
    // on that while the bunches are being replaced.
    m_busy = true;
    m_cboBanch->clear();
    m_busy = false;
    StartNewBunch(0);
    // StartNewBunch has set the flag back to false at its end, so it must be raised again before
    // the selection is touched.
    m_busy = true;
    m_cboBanch->setCurrentIndex(0);
    m_data->shown = m_data->latest();
    m_busy = false;
    m_latestViewDirty = true;
    m_editViewDirty = true;
    // Without a redraw the grids keep their old rows until RefreshView, which suits a replay of
    // many records.
    if (redraw) {
        FillGrid(m_grdLatest);
        FillGrid(m_grdEdit);
    }
}

// Closes the newest bunch, if there is one, and appends the next. The same serial number becomes
// the bottom of the old bunch and the top of the new one: with bunch 2 newest and serial 57, bunch
// 2 ends at 57 and bunch 3 starts at 57.
void ctlRTR2Control::StartNewBunch(int syncSerial)
{
    m_busy = true;
    int number = 1;
    if (clsBunchData* latest = m_data->latest()) {
        latest->setBottomSyncSerial(syncSerial);
        number = latest->BunchNo() + 1;
    }
    auto bunch = std::make_unique<clsBunchData>();
    bunch->setParentControl(m_data.get());
    bunch->setBunchNo(number);
    bunch->setTopSyncSerial(syncSerial);
    m_data->bunches.push_back(std::move(bunch));
    // The list position is always the bunch number less one, which the code reading the selection
    // depends on. Adding to an empty list selects the entry by itself, one reason why m_busy is
    // set here.
    m_cboBanch->insertItem(number - 1, QStringLiteral("Bunch %1").arg(number));
    m_lblLatestBunch->setText(QStringLiteral("最新Bunch = %1").arg(number));
    m_busy = false;
}

// Applies one comma-separated record, whose first field chooses the action; blank records and
// unknown words change nothing. It draws nothing, so the host can pass many records and call
// RefreshView once after them.
void ctlRTR2Control::InputData(bool isActive, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return;
    CclsSplit fields;
    fields.setExpression(Comma, trimmed);
    const QString word = fields.Value(0);

    // While this is set, a change of the selected bunch in onBunchChosen only marks the edit grid
    // instead of filling it for each record.
    m_applying = true;
    if (word == u"Clear") {
        // Ignored while the reader is connected, so a record cannot empty the lists under a
        // running poll.
        if (!m_ctlReader->IsConnected())
            ClearAllData(false);
    } else if (word == u"Program") {
        // Kept apart from the list selection, which the operator can change while disconnected;
        // onConnectButton puts this program back when the earlier run is continued.
        m_savedProgram = NumberText::leadingWholeNumber(fields.Value(1));
        if (m_savedProgram >= 0 && m_savedProgram < m_cboProgram->count())
            m_cboProgram->setCurrentIndex(m_savedProgram);
    } else if (word == u"Package") {
        applyPackage(isActive, trimmed, fields.Value(1));
    } else if (word == u"Insert" || word == u"DeleteID" || word == u"DeleteTime" || word == u"EditID"
               || word == u"EditTime") {
        applyEdit(isActive, word, trimmed);
    }
    m_applying = false;
}

// Each serial number is applied once; a second record with the same key adds nothing. The check is
// on the key and not on lines, because onNewPackage has already put the line there when the host
// hands its own record back.
void ctlRTR2Control::applyPackage(bool isActive, const QString& trimmed, const QString& key)
{
    if (!m_data->packages.contains(key)) {
        auto package = std::make_shared<clsPackageData>();
        m_data->packages.insert(key, package);
        package->setSerialNumber(NumberText::leadingWholeNumber(key));
        // Replayed records raise the counter too: after serials 1 to 40 have been applied, the
        // next new finish goes out as 41.
        m_data->highestSerial = std::max(m_data->highestSerial, package->SerialNumber());
        // The line keeps its own commas: everything after the second one.
        const qsizetype first = trimmed.indexOf(u',');
        // Example: in "Package,12,a,b" the commas found are at 7 and 10, and the line is "a,b".
        // With fewer than two commas the line is empty.
        const qsizetype second = first < 0 ? -1 : trimmed.indexOf(u',', first + 1);
        const QString line = second < 0 ? QString() : trimmed.mid(second + 1);
        m_data->lines.insert(line);
        // A line that does not parse stays listed, so a second copy of the
        // record is skipped, and goes into no bunch.
        if (!package->setPackageData(line))
            return;
        // A package of this type goes into no bunch itself; it ends the newest one and opens the
        // next.
        if (package->PackageType() == u"D") {
            StartNewBunch(package->SerialNumber());
            const int closed = m_data->latest()->BunchNo() - 1;
            // The view follows to the new bunch only if it showed the one just closed and that one
            // needs no correction. Example: bunch 3 closes with list position 2 selected, 2 + 1 is
            // 3, so position 3, bunch 4, is selected. An irregular bunch stays in view for
            // editing.
            if (m_cboBanch->currentIndex() + 1 == closed && m_data->shown && m_data->shown->IsRegular()) {
                m_cboBanch->setCurrentIndex(m_cboBanch->currentIndex() + 1);
                m_data->shown = m_data->latest();
            }
        } else {
            QString memo;
            // The host fills in the memo during the signal; if no slot does, it stays empty.
            emit GetMemo(package->StartNo(), memo);
            m_data->latest()->AddPackage(isActive, package, memo);
        }
    }
    m_latestViewDirty = true;
    if (m_data->shown == m_data->latest())
        m_editViewDirty = true;
}

// Edits one row of one bunch. If the bunch or row is no number, the bunch does not exist, or the
// bunch refuses the edit, the grids are not marked for redrawing.
void ctlRTR2Control::applyEdit(bool isActive, const QString& word, const QString& trimmed)
{
    CclsSplit fields;
    fields.setExpression(Comma, trimmed);
    // A bunch number must be a number: "1x" names no bunch.
    const std::optional<qint32> bunchNo = NumberText::toWholeNumber(fields.Value(1));
    const std::optional<qint32> row = NumberText::toWholeNumber(fields.Value(2));
    clsBunchData* bunch = bunchNo ? m_data->bunch(*bunchNo) : nullptr;
    if (!bunch || !row)
        return;
    Status done;
    if (word == u"Insert") {
        done = bunch->InsertRecord(isActive, *row);
    } else if (word == u"DeleteID") {
        done = bunch->DeleteID(isActive, *row);
    } else if (word == u"DeleteTime") {
        done = bunch->DeleteTime(isActive, *row);
    } else if (word == u"EditID") {
        QString memo;
        // A changed number may belong to another memo, so the host is asked again, as for a new
        // package.
        emit GetMemo(fields.Value(3), memo);
        done = bunch->EditID(isActive, *row, fields.Value(3), memo);
    } else {
        done = bunch->EditTime(isActive, *row, fields.Value(3));
    }
    if (!done)
        return;
    // Two separate tests, as the newest bunch may also be the one shown, and then both grids need
    // new rows.
    if (bunch == m_data->latest())
        m_latestViewDirty = true;
    if (bunch == m_data->shown)
        m_editViewDirty = true;
}

// Bunches are numbered from 1 without gaps, so the newest number is also the count.
int ctlRTR2Control::BunchCount() const
{
    const clsBunchData* latest = m_data->latest();
    return latest ? latest->BunchNo() : 0;
}

int ctlRTR2Control::RecordCount(int bunchIndex) const
{
    const clsBunchData* bunch = m_data->bunch(bunchIndex);
    return bunch ? bunch->RecordCount() : 0;
}

// Both indexes are those of the bunch and its records. If there is no such record, isRegular
// becomes false and the two texts keep what the caller put in them.
void ctlRTR2Control::GetRecordData(int bunchIndex, int recordIndex, bool& isRegular, QString& idData,
                                   QString& timeData) const
{
    isRegular = false;
    const clsBunchData* bunch = m_data->bunch(bunchIndex);
    const std::optional<clsRecordData> record = bunch ? bunch->RecordData(recordIndex) : std::nullopt;
    if (!record)
        return;
    // One irregular half, number or time, makes the whole record irregular.
    isRegular = record->IDData->IsRegular() && record->TimeData->IsRegular();
    idData = record->IDData->Value();
    timeData = dateTimeText(record->TimeData->Value());
}

int ctlRTR2Control::shownBunchNo() const
{
    return m_data->shown ? m_data->shown->BunchNo() : 0;
}

// Views -----------------------------------------------------------------

void ctlRTR2Control::RefreshView()
{
    // FillGrid clears the flag of the grid it fills, so a second call without changes between
    // redraws neither grid. The buttons are brought up to date in any case.
    if (m_latestViewDirty)
        FillGrid(m_grdLatest);
    if (m_editViewDirty)
        FillGrid(m_grdEdit);
    UpdateNeedEditButton();
}

// Replaces all rows of one grid from its bunch, or empties it when there is none. Both grids share
// this code, and the pointer passed decides which bunch, model and flag belong together.
void ctlRTR2Control::FillGrid(QTableView* grid)
{
    const bool latest = grid == m_grdLatest;
    const clsBunchData* bunch = latest ? m_data->latest() : m_data->shown;
    RTR2GridModel* model = latest ? m_latestModel : m_editModel;

    grid->setUpdatesEnabled(false);
    // Noted before the rows are replaced, so that the edit grid can return to the cell the
    // operator was on.
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const int column = current.isValid() ? current.column() : -1;

    QList<RTR2GridModel::Row> rows;
    const int count = bunch ? bunch->RecordCount() : 0;
    // Records count from 1 up to RecordCount, so each one asked for exists and is read without a
    // check.
    for (int i = 1; i <= count; ++i) {
        const std::optional<clsRecordData> record = bunch->RecordData(i);
        RTR2GridModel::Row line;
        line.id = record->IDData->Value();
        line.idRegular = record->IDData->IsRegular();
        line.time = record->TimeData->ToString();
        line.timeRegular = record->TimeData->IsRegular();
        line.memo = record->IDData->Memo();
        rows.append(line);
    }
    model->setRows(rows);

    if (latest) {
        // The newest rows stay in view as the bunch grows.
        const int lastRow = model->rowCount() - 1;
        if (model->rowCount() + 1 > LatestRowsInView) {
            grid->setCurrentIndex(model->index(lastRow, 0));
            // A scroll bar cuts a value down to its present range, so the layout must take in the
            // new rows before the position is set.
            grid->doItemsLayout();
            // Example: with 20 rows lastRow is 19, and 19 + 1 - 14 - 1 gives 5, so rows 5 to 19,
            // fifteen of them, are in view.
            grid->verticalScrollBar()->setValue(lastRow + 1 - (LatestRowsInView - 1) - 1);
        }
    } else if (row >= 0 && row < model->rowCount() && column < model->columnCount()) {
        // The old cell is chosen again only if it still exists; a shorter bunch leaves the choice
        // alone.
        grid->setCurrentIndex(model->index(row, column));
    }
    grid->setUpdatesEnabled(true);
    if (latest)
        m_latestViewDirty = false;
    else
        m_editViewDirty = false;
}

// Looks for the lowest-numbered bunch with something to correct, so the button leads through them
// from the oldest on. Its number is kept in m_needEditTag for the click.
void ctlRTR2Control::UpdateNeedEditButton()
{
    const clsBunchData* irregular = nullptr;
    for (const auto& bunch : m_data->bunches)
        if (!bunch->IsRegular()) {
            irregular = bunch.get();
            break;
        }
    if (irregular) {
        m_cmdNeedEdit->setEnabled(true);
        paintButton(m_cmdNeedEdit, NeedEditColor);
        m_needEditTag = irregular->BunchNo();
    } else if (m_cmdNeedEdit->isEnabled()) {
        paintButton(m_cmdNeedEdit, ButtonColor);
        m_cmdNeedEdit->setEnabled(false);
    }
    // Off when the last bunch is selected, as there is none after it.
    m_cmdNextBunch->setEnabled(m_cboBanch->currentIndex() < m_cboBanch->count() - 1);
}

// These three count the header as row 0, so the first data row is 1 and the header adds one to the
// total. gridCurrentRow gives 0 when no cell is chosen.
int ctlRTR2Control::gridRows(const QTableView* grid) const
{
    return grid->model()->rowCount() + 1;
}

int ctlRTR2Control::gridTopRow(const QTableView* grid) const
{
    return grid->verticalScrollBar()->value() + 1;
}

int ctlRTR2Control::gridCurrentRow(const QTableView* grid) const
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

// Runs for the operator's choice and for changes made by code. With m_busy set it does nothing, as
// the caller sets the shown bunch itself; with m_applying set it switches the bunch but leaves the
// drawing to RefreshView.
void ctlRTR2Control::onBunchChosen(int index)
{
    if (m_busy)
        return;
    // An index of -1, nothing selected, becomes bunch 0 and so null, which empties the edit grid.
    m_data->shown = m_data->bunch(index + 1);
    m_editViewDirty = true;
    if (m_applying)
        return;
    FillGrid(m_grdEdit);
    UpdateNeedEditButton();
}

// The row counts from 1, as in gridCurrentRow. A row the grid lacks moves only the focus.
void ctlRTR2Control::moveToEdit(int row, int column)
{
    m_grdEdit->setFocus();
    const QModelIndex cell = m_editModel->index(row - 1, column);
    if (cell.isValid())
        m_grdEdit->setCurrentIndex(cell);
}

void ctlRTR2Control::cmdNeedEdit_Click()
{
    if (m_needEditTag < 1 || m_needEditTag > m_cboBanch->count())
        return;
    // The change of selection fills the edit grid through onBunchChosen before this returns, so
    // the cell is then chosen among the new rows. If the bunch is already selected, only the cell
    // moves.
    m_cboBanch->setCurrentIndex(m_needEditTag - 1);
    moveToEdit(1, 0);
}

void ctlRTR2Control::cmdNextBunch_Click()
{
    if (m_cboBanch->currentIndex() < m_cboBanch->count() - 1)
        m_cboBanch->setCurrentIndex(m_cboBanch->currentIndex() + 1);
    m_grdEdit->setFocus();
}

// Reader ----------------------------------------------------------------

void ctlRTR2Control::onNewPackage(const QString& newValue, int)
{
    // Shown for repeated lines too, so the operator can see that polling goes on.
    m_lblComm->setText(newValue);
    // A line already sent or applied is the same finish polled again (a
    // reader that lost an acknowledgement, or one continued after a
    // restart): it is not sent twice. Any other line is a new finish; it is
    // sent under a number no package holds yet, as the reader acknowledges
    // it only once this returns and then forgets it.
    if (m_data->lines.contains(newValue))
        return;
    const int serial = ++m_data->highestSerial;
    // Recorded before the signal, so the same line polled again is dropped even before its record
    // has come back through InputData.
    m_data->lines.insert(newValue);
    emit OutputData(QStringLiteral("Package,") + QString::number(serial) + Comma + newValue);
}

void ctlRTR2Control::onConnectButton(bool& cancel)
{
    // This runs before the button acts, so a connected reader means the operator wants to
    // disconnect; any answer but OK keeps the link.
    if (m_ctlReader->IsConnected()) {
        const auto answer = QMessageBox::question(this, QStringLiteral("切断"), QStringLiteral("ＲＴＲ２との通信を終了します"),
                                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok)
            cancel = true;
        return;
    }
    if (m_data->packages.isEmpty())
        return;
    const auto answer =
        QMessageBox::question(this, QStringLiteral("接続"),
                              QStringLiteral("前回の処理を継続しますか？ （通常は、はいを選択してください）"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::No) {
        ClearAllData(true);
        // ClearAllData leaves the buttons alone, so one still marking an irregular bunch of the
        // old run is reset here.
        UpdateNeedEditButton();
        m_cboProgram->setEnabled(false);
        // The clearing goes out before the program, so that records replayed in this order start
        // from empty lists and then choose the program.
        emit OutputData(QStringLiteral("Clear"));
        emit OutputData(QStringLiteral("Program,") + QString::number(m_cboProgram->currentIndex()));
    } else {
        if (m_savedProgram >= 0 && m_savedProgram < m_cboProgram->count())
            m_cboProgram->setCurrentIndex(m_savedProgram);
        m_cboProgram->setEnabled(false);
    }
}

void ctlRTR2Control::showError(const QString& message)
{
    // The time comes from the source set through setTimeSource if there is one, else from the
    // program clock; an empty function brings the program clock back.
    const QTime now = m_timeSource ? m_timeSource() : ProgramClock::now().time();
    m_lblError->setText(u'[' + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + message);
}

void ctlRTR2Control::setTimeSource(std::function<QTime()> source)
{
    m_timeSource = std::move(source);
}

QString ctlRTR2Control::errorText() const
{
    return m_lblError->text();
}

QString ctlRTR2Control::commText() const
{
    return m_lblComm->text();
}

QString ctlRTR2Control::latestBunchText() const
{
    return m_lblLatestBunch->text();
}

// Properties ------------------------------------------------------------

QColor ctlRTR2Control::BackColor() const
{
    return m_backColor;
}

// Passes the colour on to the reader and the clock, so both must exist before the first call. No
// change is reported while m_busy is set, as in ReadProperties, because loading stored values is
// no change by the user.
void ctlRTR2Control::setBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    m_ctlReader->setBackColor(color);
    m_ctlClock->setBackColor(color);
    if (!m_busy)
        emit propertyChanged(QStringLiteral("BackColor"));
}

int ctlRTR2Control::ComPort() const
{
    return m_ctlReader->ComPort();
}

void ctlRTR2Control::setComPort(int value)
{
    m_ctlReader->setComPort(value);
    emit propertyChanged(QStringLiteral("ComPort"));
}

int ctlRTR2Control::Interval() const
{
    return m_ctlReader->Interval();
}

void ctlRTR2Control::setInterval(int value)
{
    m_ctlReader->setInterval(value);
    emit propertyChanged(QStringLiteral("Interval"));
}

int ctlRTR2Control::Program() const
{
    return m_cboProgram->currentIndex();
}

// A number outside the list leaves the selection as it is; the signal is raised either way.
void ctlRTR2Control::setProgram(int value)
{
    if (value >= 0 && value < m_cboProgram->count())
        m_cboProgram->setCurrentIndex(value);
    emit propertyChanged(QStringLiteral("Program"));
}

void ctlRTR2Control::ReadProperties(const StoredProperties& values)
{
    m_busy = true;
    setBackColor(values.BackColor);
    // Starts from the reader's present values, so that those this control does not store pass
    // through ReadProperties unchanged.
    ctlRod2Azo::StoredProperties reader = m_ctlReader->WriteProperties();
    reader.BackColor = values.BackColor;
    reader.ComPort = values.ComPort;
    reader.Interval = values.Interval;
    m_ctlReader->ReadProperties(reader);
    // A stored program the list does not have is skipped, and the present selection stays.
    if (values.Program >= 0 && values.Program < m_cboProgram->count())
        m_cboProgram->setCurrentIndex(values.Program);
    m_busy = false;
}

ctlRTR2Control::StoredProperties ctlRTR2Control::WriteProperties() const
{
    StoredProperties values;
    values.BackColor = m_backColor;
    values.ComPort = m_ctlReader->ComPort();
    values.Interval = m_ctlReader->Interval();
    values.Program = m_cboProgram->currentIndex();
    return values;
}
