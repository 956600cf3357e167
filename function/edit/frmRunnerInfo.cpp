/*
 * Shows one runner's result, entry data, laps and options, and passes every wish to change them on
 * to other windows. DataSet stores the ID, fills and shows the window; each data refresh runs fill
 * again, which closes the window once the runner is gone. Buttons, menus, boxes and option rows
 * mostly end in the requested signal, which the constructor connects to the facade. The result,
 * entry, class and lap editors and the absence go through closeAndOpen, which closes this window
 * first, while options, e-card information and printing leave it open.
 */
#include "frmRunnerInfo.h"

#include "frmRunnerDetail.h"

#include <common/CbasGeneral.h>
#include <common/print/PrintFont.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Stands in the grid for a missing value. Row keys are built from the real value, so this text
// does not reach the option editor.
const QString EmptyValue = QStringLiteral("<empty> ");

// Index, caption and grid place (row, column) of the field boxes; each
// label stands above its box.
struct FieldLayout {
    int index;
    const char16_t* caption;
    int row;
    int column;
};

// Rows go up in twos because each label takes the given row and its box the one below. An index
// that fill writes to must be listed here, or its entry in m_txtData has no box.
constexpr FieldLayout Fields[] = {
    {0, u"記録", 0, 0},         {1, u"スタート時刻", 0, 1}, {2, u"ゴール時刻", 0, 2},
    {7, u"確定", 0, 3},         {8, u"順位", 0, 4},         {3, u"クラス", 2, 0},
    {4, u"所属", 2, 1},         {5, u"ふりがな", 2, 2},     {6, u"年齢", 2, 3},
    {9, u"Ｅカード番号", 2, 4}, {14, u"代走変更前氏名", 4, 0}, {15, u"代走変更前所属", 4, 1},
};

// The label of box 14 is label 15 and the other way round: what matters is
// that both open the result editor.
int labelIndexOf(int boxIndex)
{
    if (boxIndex == 14)
        return 15;
    if (boxIndex == 15)
        return 14;
    return boxIndex;
}

// Set on every label and box of a field; eventFilter reads it to learn which field was
// double-clicked.
const char* const IndexProperty = "fieldIndex";

} // namespace

RunnerOptionModel::RunnerOptionModel(QObject* parent) : QAbstractTableModel(parent) {}

// Builds the rows aside: seed, next runner, then the options in the order of the data's option
// list. The view is told only once the new rows are complete.
void RunnerOptionModel::refill(const clsMainData& mainData, const clsRunnerData& runner)
{
    QList<Row> rows;
    // The caller decides what counts as empty, since a next runner of 0 is a text but no value.
    // The key goes in unchanged either way.
    auto add = [&rows](const QString& caption, const QString& value, bool empty, const QString& key) {
        rows.append(Row{caption, empty ? EmptyValue : value, key});
    };
    add(QStringLiteral("シード"), runner.Seed(), runner.Seed().isEmpty(),
        QStringLiteral("SEED,,シード,") + runner.Seed());
    const QString next = QString::number(runner.NextRunnerID());
    // A key is kind, item, caption and value joined by commas; this kind has no item, hence the
    // two commas in a row. Next runner 12 gives "NEXT_RUNNER,,次走者ＩＤ,12", while 0 shows as empty
    // but still ends the key in 0.
    add(QStringLiteral("次走者ＩＤ"), next, runner.NextRunnerID() == 0, QStringLiteral("NEXT_RUNNER,,次走者ＩＤ,") + next);
    const Collection<QString>& keys = mainData.RunnerOptionList();
    // Collection positions start at 1, so the loop runs up to and including the count.
    for (int position = 1; position <= keys.count(); ++position) {
        const QString& optionKey = keys.item(position);
        const QString caption =
            CbasGeneral::GetCollectionItem(optionKey, mainData.RunnerOptionCaptionList(), QString());
        const QString value = CbasGeneral::GetCollectionItem(optionKey, runner.OptionDataValue(), QString());
        // An option with key A, caption B and value 5 becomes "OPTION,A,B,5". With no value the
        // key ends in a comma.
        add(caption, value, value.isEmpty(),
            QStringLiteral("OPTION,") + optionKey + u',' + caption + u',' + value);
    }
    // A reset is needed only when the number of rows changes. Otherwise dataChanged is enough, and
    // the view keeps its selection and scroll position through a refresh.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    m_rows = rows;
    // With no rows there is no last index to name, so the signal is left out.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

// A row outside the table gives an empty key instead of failing.
QString RunnerOptionModel::key(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).key : QString();
}

int RunnerOptionModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RunnerOptionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunnerOptionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const Row& row = m_rows.at(index.row());
    // An unset value already carries its placeholder in the row, so no case for it is needed here.
    if (role == Qt::DisplayRole)
        return index.column() == ColumnCaption ? row.caption : row.value;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (index.column() == ColumnCaption ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
    return {};
}

QVariant RunnerOptionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount) {
        if (role == Qt::DisplayRole)
            return section == ColumnCaption ? QStringLiteral("項目") : QStringLiteral("値");
        // Centred: a header draws a text it puts at its left two pixels
        // from the rule before it.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    // Row headers and all other roles are left to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

frmRunnerInfo::frmRunnerInfo(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmRunnerInfo"));
    setWindowTitle(QStringLiteral("競技者情報"));

    auto* menuBar = new QMenuBar(this);
    QMenu* printMenu = menuBar->addMenu(QStringLiteral("印刷(&P)"));
    QAction* mnuLap = printMenu->addAction(QStringLiteral("ラップ表(&L)"));
    mnuLap->setObjectName(QStringLiteral("mnuLap"));
    QAction* mnuPenaReport = printMenu->addAction(QStringLiteral("ペナレポート(&P)"));
    mnuPenaReport->setObjectName(QStringLiteral("mnuPenaReport"));
    QMenu* viewMenu = menuBar->addMenu(QStringLiteral("表示(&V)"));
    QAction* mnuEcardInfo = viewMenu->addAction(QStringLiteral("Ｅカード情報(&E)"));
    mnuEcardInfo->setObjectName(QStringLiteral("mnuEcardInfo"));
    QAction* mnuResult = viewMenu->addAction(QStringLiteral("記録詳細情報(&R)"));
    mnuResult->setObjectName(QStringLiteral("mnuResult"));

    m_lblRunnerName = new QLabel(this);
    m_lblRunnerName->setObjectName(QStringLiteral("lblRunnerName"));
    QFont header = m_lblRunnerName->font();
    header.setPointSizeF(14.25);
    header.setBold(true);
    m_lblRunnerName->setFont(header);

    auto* fields = new QGridLayout;
    // Label and box both carry a field index and both have the filter installed, so a double click
    // on either opens the same editor. The filter is needed because neither class has a
    // double-click signal.
    for (const FieldLayout& field : Fields) {
        auto* label = new QLabel(QString::fromUtf16(field.caption), this);
        const int labelIndex = labelIndexOf(field.index);
        label->setObjectName(QStringLiteral("lblTitle%1").arg(labelIndex));
        label->setProperty(IndexProperty, labelIndex);
        label->installEventFilter(this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtData%1").arg(field.index));
        box->setReadOnly(true);
        box->setProperty(IndexProperty, field.index);
        box->installEventFilter(this);
        m_txtData[field.index] = box;
        fields->addWidget(label, field.row, field.column);
        fields->addWidget(box, field.row + 1, field.column);
    }

    // Characters of equal width keep the lap captions and times in line below each other.
    const QFont fixed = PrintFontTable::fixedPitchScreenFont();
    auto* lapTitle = new QLabel(QStringLiteral("ラップデータ"), this);
    m_lstLap = new QListWidget(this);
    m_lstLap->setObjectName(QStringLiteral("lstLap"));
    m_lstLap->setFont(fixed);

    auto* optionTitle = new QLabel(QStringLiteral("その他のデータ"), this);
    m_optionModel = new RunnerOptionModel(this);
    m_grdOption = new QTableView(this);
    m_grdOption->setObjectName(QStringLiteral("grdOption"));
    m_grdOption->setModel(m_optionModel);
    m_grdOption->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdOption->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdOption->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdOption->verticalHeader()->hide();
    // The column widths can be set only after setModel, since the header has no columns before
    // that.
    for (int column = 0; column < RunnerOptionModel::ColumnCount; ++column)
        m_grdOption->setColumnWidth(column, basCommonGeneral::TwipsToPixels(900));
    auto* optionHint = new QLabel(QStringLiteral("ダブルクリックで変更可能"), this);

    auto* lists = new QGridLayout;
    lists->addWidget(lapTitle, 0, 0);
    // Spans two rows, so the lap list is as tall as the option grid and its hint together.
    lists->addWidget(m_lstLap, 1, 0, 2, 1);
    lists->addWidget(optionTitle, 0, 1);
    lists->addWidget(m_grdOption, 1, 1);
    lists->addWidget(optionHint, 2, 1);

    m_lblEcardCaution = new QLabel(
        QStringLiteral("「ゴール時刻」は計算値（正規スタート時刻＋記録）です。　リフトアップパンチングフィニッシュ運用時は"
                       "遅刻者に対して遅刻時間を記録に加算する必要があります。"),
        this);
    m_lblEcardCaution->setObjectName(QStringLiteral("lblEcardCaution"));
    m_lblEcardCaution->setWordWrap(true);
    m_lblEcardCaution->setStyleSheet(QStringLiteral("color: red;"));
    // Shown by fill only for a runner with irregular data.
    m_lblEcardCaution->hide();

    // Name and action of each button, left to right.
    const std::pair<const char*, const char16_t*> buttonSpecs[] = {
        {"cmdEcard", u"Ｅカード情報"},    {"cmdLapEdit", u"ラップ編集"},     {"cmdEdit", u"記録変更・代走"},
        {"cmdAbsent", u"欠席処理"},       {"cmdChangeEntry", u"申込修正"},   {"cmdChangeEcard", u"Ｅカード変更"},
        {"cmdClose", u"閉じる"},
    };
    auto* buttons = new QHBoxLayout;
    // Buttons by object name, for the connections below. A name there has to match one in the
    // table above, or the lookup gives null and the button stays without effect.
    QHash<QString, QPushButton*> made;
    for (const auto& [name, caption] : buttonSpecs) {
        auto* button = new QPushButton(QString::fromUtf16(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
        made.insert(button->objectName(), button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_lblRunnerName);
    layout->addLayout(fields);
    layout->addLayout(lists, 1);
    layout->addWidget(m_lblEcardCaution);
    layout->addLayout(buttons);
    resize(basCommonGeneral::TwipsToPixels(9000), basCommonGeneral::TwipsToPixels(6600));

    auto button = [&made](const char* name) { return made.value(QString::fromLatin1(name)); };
    connect(button("cmdEcard"), &QPushButton::clicked, this, &frmRunnerInfo::showEcardInfo);
    connect(button("cmdLapEdit"), &QPushButton::clicked, this, [this] { closeAndOpen(Request::RunnerLapEdit); });
    connect(button("cmdEdit"), &QPushButton::clicked, this, [this] { closeAndOpen(Request::RunnerEdit); });
    connect(button("cmdAbsent"), &QPushButton::clicked, this, [this] { closeAndOpen(Request::RunnerAbsent); });
    connect(button("cmdChangeEntry"), &QPushButton::clicked, this, [this] { closeAndOpen(Request::RunnerEntryEdit); });
    connect(button("cmdChangeEcard"), &QPushButton::clicked, this, [this] { closeAndOpen(Request::RunnerClassEdit); });
    connect(button("cmdClose"), &QPushButton::clicked, this, &QWidget::close);
    connect(mnuEcardInfo, &QAction::triggered, this, &frmRunnerInfo::showEcardInfo);
    connect(mnuResult, &QAction::triggered, this, &frmRunnerInfo::showDetail);
    connect(mnuLap, &QAction::triggered, this, [this] { emit requested(Request::PersonalLap, m_id, QString()); });
    connect(mnuPenaReport, &QAction::triggered, this,
            [this] { emit requested(Request::PenaReport, m_id, QString()); });
    // Without a facade the signal is still emitted but nothing opens. The facade is the context
    // object, so the connection ends with it, and the lambda does not hold this window, which may
    // be closing when the request arrives.
    if (clsVezuvuStandardFunction* facade = refs.facade)
        connect(this, &frmRunnerInfo::requested, facade, [facade](Request request, qint32 id, const QString& key) {
            // There is no default case, so a new request does nothing until it gets a line here.
            // Only the option request uses the key.
            switch (request) {
            case Request::RunnerEdit: facade->ShowRunnerEdit(id); break;
            case Request::RunnerAbsent: facade->RunnerAbsent(id); break;
            case Request::RunnerLapEdit: facade->ShowRunnerLapEdit(id); break;
            case Request::RunnerEntryEdit: facade->ShowRunnerEntryEdit(id); break;
            case Request::RunnerClassEdit: facade->ShowRunnerClassEdit(id); break;
            case Request::EcardInfomation: facade->ShowEcardInfomation(id); break;
            case Request::RunnerOption: facade->ShowRunnerOption(id, key); break;
            case Request::PersonalLap: facade->PrintPersonalLap(id); break;
            case Request::PenaReport: facade->PrintPenaReport(id); break;
            }
        });
    connect(m_grdOption, &QTableView::doubleClicked, this, &frmRunnerInfo::optionDoubleClicked);
    // Every refresh of the data refills the window, whichever runner it concerned.
    if (refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataRefresh, this, &frmRunnerInfo::RefreshData);
}

void frmRunnerInfo::DataSet(qint32 id)
{
    m_id = id;
    // An unknown ID is caught before the window has been shown, so the object is simply deleted
    // once control is back in the event loop.
    if (!m_refs.mainData || !m_refs.mainData->IsIDExist(id)) {
        deleteLater();
        return;
    }
    if (!fill())
        return;
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    // Comes after ShowForm so that the cascaded position is the one that stays.
    place();
}

void frmRunnerInfo::RefreshData()
{
    fill();
}

// Returns false after closing the window when there are no data or the runner is gone, which
// DataSet takes as the sign not to show it.
bool frmRunnerInfo::fill()
{
    const clsMainData* mainData = m_refs.mainData;
    if (!mainData || !mainData->IsIDExist(m_id)) {
        close();
        return false;
    }
    // The shared pointer is held until the end, so the reference taken from it stays valid
    // throughout.
    const std::shared_ptr<clsRunnerData> runnerData = mainData->RunnerData(m_id);
    const clsRunnerData& runner = *runnerData;
    auto field = [&](int n) { return basCommonData::FormatRunnerField(*mainData, runner, n); };

    setWindowTitle(runner.Namae() + QStringLiteral(" - 競技者情報ウインドウ"));
    // The ID is padded with zeros to three digits: 7 becomes (007), while 1234 is shown in full.
    m_lblRunnerName->setText(u'(' + QStringLiteral("%1").arg(m_id, 3, 10, QLatin1Char('0')) + QStringLiteral(") ")
                             + runner.Namae());
    m_txtData[FieldResult]->setText(field(5));
    m_txtData[FieldStart]->setText(CbasGeneral::FormatTime(runner.StartTime(), QStringLiteral("hh:nn:ss")));
    m_txtData[FieldGoal]->setText(field(17));
    m_txtData[FieldClass]->setText(runner.ClassName());
    m_txtData[FieldShozoku]->setText(runner.Shozoku());
    m_txtData[FieldFurigana]->setText(runner.Furigana());
    m_txtData[FieldAge]->setText(field(6));
    m_txtData[FieldMark]->setText(field(16));
    m_txtData[FieldRank]->setText(field(0));
    // Card number 0 means no card and leaves the box empty rather than showing a zero.
    m_txtData[FieldEcard]->setText(runner.EcardNum() == 0 ? QString() : QString::number(runner.EcardNum()));
    // The entered name and affiliation matter only when a substitute runs. In all other cases both
    // boxes are cleared, which also removes what an earlier fill put there.
    m_txtData[FieldEntryNamae]->setText(runner.PinchRunner() ? runner.EntryNamae() : QString());
    m_txtData[FieldEntryShozoku]->setText(runner.PinchRunner() ? runner.EntryShozoku() : QString());

    fillLaps(*mainData);
    m_lblEcardCaution->setVisible(runner.ResultMatrix().IrregularData());
    m_optionModel->refill(*mainData, runner);
    // Follows the refill, because the widths are taken from the contents now in the grid.
    ColumnWidth::WidenToContents(*m_grdOption);
    return true;
}

void frmRunnerInfo::fillLaps(const clsMainData& mainData)
{
    m_lstLap->clear();
    if (!mainData.IsLapDataExist(m_id)) {
        m_lstLap->addItem(QStringLiteral("ラップデータは"));
        m_lstLap->addItem(QStringLiteral("ありません"));
        return;
    }
    const std::shared_ptr<clsLapData> lap = mainData.LapData(m_id);
    // There is one leg more than there are controls, so the count is held to MaxLegs - 1 to keep
    // the last leg within range. With 10 controls legs 1 to 11 are listed, with 0 just one.
    const int controls = std::clamp(lap->ControlCount(), 0, clsLapData::MaxLegs - 1);
    QStringList lines;
    for (int leg = 1; leg <= controls + 1; ++leg)
        lines << basCommonData::LegCaption(controls, leg, 0) + u' '
                + basCommonData::FormatLapCell(lap->LapTime(leg), 0);
    m_lstLap->addItems(lines);
}

// Moves this window one step from the lowest of the others; with none visible it stays where
// ShowForm left it.
void frmRunnerInfo::place()
{
    // The lowest of the other runner windows gives the place, so that new
    // windows cascade down and to the right.
    const frmRunnerInfo* lowest = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<frmRunnerInfo*>(widget);
        // Skips windows that are closed but not yet deleted, as well as this one, which is already
        // visible by now.
        if (!other || other == this || !other->isVisible())
            continue;
        if (!lowest || other->y() > lowest->y())
            lowest = other;
    }
    // A window at the very top edge gives no cascade either.
    if (!lowest || lowest->y() == 0)
        return;
    const int step = basCommonGeneral::TwipsToPixels(300);
    // With a step of 20 pixels, a lowest window at 100, 80 puts this one at 120, 100.
    move(lowest->x() + step, lowest->y() + step);
}

void frmRunnerInfo::closeAndOpen(Request request)
{
    // Deleted later, so the request still goes out from this window.
    close();
    emit requested(request, m_id, QString());
}

// Result, goal and the entry data of a substituted runner lead to the result editor, the personal
// data and start time to the entry editor, class and card to the class editor. Mark and rank are
// in no case, so a double click on them does nothing.
void frmRunnerInfo::fieldDoubleClicked(int index)
{
    switch (index) {
    case FieldResult:
    case FieldGoal:
    case FieldEntryNamae:
    case FieldEntryShozoku:
        closeAndOpen(Request::RunnerEdit);
        break;
    case FieldStart:
    case FieldShozoku:
    case FieldFurigana:
    case FieldAge:
        closeAndOpen(Request::RunnerEntryEdit);
        break;
    case FieldClass:
    case FieldEcard:
        closeAndOpen(Request::RunnerClassEdit);
        break;
    default:
        break;
    }
}

bool frmRunnerInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QVariant index = watched->property(IndexProperty);
        // Tests whether the property exists and not its value, since 0 is the index of the result
        // box. Returning true keeps the line edit from selecting the word under the mouse.
        if (index.isValid()) {
            fieldDoubleClicked(index.toInt());
            return true;
        }
    }
    return FunctionWindow::eventFilter(watched, event);
}

// Shared by the button and the menu entry. The runner is checked again, and one without a card
// sends no request.
void frmRunnerInfo::showEcardInfo()
{
    const clsMainData* mainData = m_refs.mainData;
    if (!mainData || !mainData->IsIDExist(m_id)) {
        close();
        return;
    }
    if (mainData->RunnerData(m_id)->EcardNum() != 0)
        emit requested(Request::EcardInfomation, m_id, QString());
}

void frmRunnerInfo::optionDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The click may have landed in the value column, so the caption is fetched from its own column
    // of that row. A row without a caption is not offered for editing.
    const QModelIndex caption = m_optionModel->index(index.row(), RunnerOptionModel::ColumnCaption);
    if (m_optionModel->data(caption).toString().isEmpty())
        return;
    emit requested(Request::RunnerOption, m_id, m_optionModel->key(index.row()));
}

void frmRunnerInfo::showDetail()
{
    // Opened directly and not through the requested signal, so it works without a facade. It is
    // filled before it is shown, and this window stays open beside it.
    auto* detail = new frmRunnerDetail(m_refs);
    detail->DataSet(m_id);
    basCommonGeneral::ShowForm(detail, 0, this);
}
