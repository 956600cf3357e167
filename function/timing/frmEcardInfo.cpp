/*
 * Shows one runner's stored card read as a table and hands the same read on as a backup label.
 * DataSet does the work: it finds the runner, parses the stored log, runs the course check and
 * builds a fresh EcardReadModel whose class columns are filled by classCell. Where a step fails it
 * stops early with a message or the raw log in place of the grid. The checker is used twice, for
 * the result in the summary line and for the label image, which waits in m_label until
 * Command2_Click opens it. The layout is done by hand in resizeEvent.
 */
#include "frmEcardInfo.h"

#include "clsEcardControl.h"
#include "frmBackupLabel.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/ecard/clsBackupLabel.h>
#include <data/ecard/clsEcardPenaChecker.h>
#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>

#include <QAbstractTableModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

#include <stdexcept>

namespace {

using basCommonGeneral::TwipsRect;
using basCommonGeneral::TwipsToPixels;

// The records of one card: code, card time and time of day, and for each
// e-card class the course positions the code stands for.
class EcardReadModel : public QAbstractTableModel {
public:
    // FixedColumns is the number of columns before the class columns, not a column of its own.
    // Class i, counted from 0, is at column FixedColumns + i, so a new fixed column must go in
    // front of it.
    enum Column { ColNumber, ColElapsed, ColClock, FixedColumns };

    // classCells runs parallel to the model's class names. It may be shorter or empty; the missing
    // cells then read as blank.
    struct Row {
        QString number;
        QString elapsed;
        QString clock;
        QStringList classCells;
    };

    // Names and rows are moved in and not changed afterwards, so the model needs no reset signals.
    // New data means a new model.
    EcardReadModel(QStringList classNames, QVector<Row> rows, QObject* parent)
        : QAbstractTableModel(parent), m_classNames(std::move(classNames)), m_rows(std::move(rows))
    {
    }

    // A table has no children, so a valid parent gives 0 here and in columnCount.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : FixedColumns + int(m_classNames.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::TextAlignmentRole && index.column() >= FixedColumns)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const Row& row = m_rows[index.row()];
        switch (index.column()) {
        case ColNumber: return row.number;
        case ColElapsed: return row.elapsed;
        case ColClock: return row.clock;
        // value() gives an empty string past the end of the list, which is what leaves the class
        // cells blank in the row of the reading unit.
        default: return row.classCells.value(index.column() - FixedColumns);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::TextAlignmentRole && section >= FixedColumns)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (section) {
        case ColNumber: return QStringLiteral("番号");
        case ColElapsed: return QStringLiteral("経過時間");
        case ColClock: return QStringLiteral("通過時刻");
        default: return m_classNames.value(section - FixedColumns);
        }
    }

private:
    QStringList m_classNames;
    QVector<Row> m_rows;
};

// What a code stands for in a class: "△" for the start record, a blank and
// the position for every position and alternative that accepts it, "◎" for
// a punching finish unit.
QString classCell(const EcardCourseSettings& settings, qint32 classIndex, qint32 code)
{
    if (code == 0)
        return QStringLiteral("△");
    QString cell;
    // Positions and their alternatives are both counted from 1. A code accepted at positions 2 and
    // 7 gives " 2 7"; one accepted nowhere leaves the cell empty.
    const qint32 count = settings.EcardControlCount(classIndex);
    for (qint32 post = 1; post <= count; ++post)
        for (qint32 a = 1; a <= settings.EcardUnitCountValue(classIndex, post); ++a)
            if (settings.EcardUnitNumberValue(classIndex, post, a) == code)
                cell += u' ' + QString::number(post);
    // Comes after the positions because a finish unit replaces whatever was gathered: a code that
    // is also accepted at position 7 shows just the finish mark.
    if (settings.IsPunchingFinish(classIndex)) {
        const qint32 finishes = settings.EcardUnitCountValue(classIndex, EcardCourseSettings::FinishPost);
        for (qint32 a = 1; a <= finishes; ++a)
            if (settings.EcardUnitNumberValue(classIndex, EcardCourseSettings::FinishPost, a) == code)
                cell = QStringLiteral("◎");
    }
    return cell;
}

} // namespace

frmEcardInfo::frmEcardInfo(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmEcardInfo"));
    setWindowTitle(QStringLiteral("Ｅカード情報"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // Below the margins of the layout the grid would have no size at all.
    setMinimumSize(TwipsToPixels(465 + 1500), TwipsToPixels(1320 + 1500));
    // The window is still hidden, so Qt holds back the resize event until it is shown. By then the
    // child widgets that resizeEvent moves exist.
    resize(TwipsRect(0, 0, 8985, 5355).size());

    // Created first, so that it lies beneath the label, grid, text box and buttons made after it.
    m_shape1 = new QFrame(this);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setAutoFillBackground(true);
    QPalette grey = m_shape1->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_shape1->setPalette(grey);
    m_shape1->setGeometry(TwipsRect(60, 60, 4515, 4695));

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->move(TwipsToPixels(180), TwipsToPixels(180));
    m_grdEcard = new QTableView(this);
    m_grdEcard->setObjectName(QStringLiteral("grdEcard"));
    m_grdEcard->setGeometry(TwipsRect(180, 480, 4275, 3495));
    m_grdEcard->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdEcard->verticalHeader()->hide();
    // Takes nearly the same place as the grid. DataSet hides both and then shows at most one of
    // them.
    m_txtAbnormal = new QPlainTextEdit(this);
    m_txtAbnormal->setObjectName(QStringLiteral("txtAbnormal"));
    m_txtAbnormal->setGeometry(TwipsRect(240, 540, 4155, 3375));
    m_txtAbnormal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtAbnormal->hide();

    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    m_command2 = new QPushButton(QStringLiteral("ラベル確認"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(TwipsRect(360, 4080, 1635, 555));
    m_command2->setFont(font);
    m_command1 = new QPushButton(QStringLiteral("OK"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(TwipsRect(2580, 4080, 1455, 555));
    m_command1->setFont(font);
    m_command1->setDefault(true);
    QPalette green = m_command1->palette();
    green.setColor(QPalette::Button, QColor(0xC0, 0xFF, 0xC0));
    m_command1->setPalette(green);

    connect(m_command1, &QPushButton::clicked, this, &QWidget::close);
    connect(m_command2, &QPushButton::clicked, this, &frmEcardInfo::Command2_Click);
}

// Defined here and not in the header, because the unique_ptr needs the complete clsBackupLabel to
// delete it, and the header just declares that class.
frmEcardInfo::~frmEcardInfo() = default;

QString frmEcardInfo::infoText() const
{
    return m_lblInfo->text();
}

// Starts from an empty state, then passes three exits: no such runner, no read in the REGNLY form,
// and a read that does not parse. Each exit still shows the window, with the label button
// disabled; that button is enabled again at the very end.
void frmEcardInfo::DataSet(qint32 id)
{
    m_label = std::make_unique<clsBackupLabel>();
    m_id = id;
    m_grdEcard->hide();
    m_txtAbnormal->hide();
    m_command2->setEnabled(false);
    const clsMainData* mainData = m_refs.mainData;

    // The label is in no layout, so it has to be sized to its new text by hand before the window
    // appears. Each way out of DataSet goes through here.
    auto show = [this] {
        m_lblInfo->adjustSize();
        basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    };
    // An ID of no runner (deleted meanwhile, or mistyped) reads as no data.
    if (id == 0 || !mainData || !mainData->IsIDExist(id)) {
        m_lblInfo->setText(QStringLiteral("データが見つかりません"));
        show();
        return;
    }
    const auto runner = mainData->RunnerData(id);
    m_ecardNum = runner->EcardNum();
    if (runner->EcardLog().isEmpty() || runner->EcardLogType() != u"REGNLY") {
        m_lblInfo->setText(QStringLiteral("Ｅカードデータはありません"));
        show();
        return;
    }
    clsEcardTagData card;
    card.SetRegnlyFormat(runner->EcardLog());
    // The raw log is shown instead of the grid, so that the operator can still see what was
    // stored. The card number then comes from the runner, as the parsed one cannot be used.
    if (!card.IsValid() || !m_refs.ecardControl) {
        m_lblInfo->setText(QStringLiteral("Ｅカード番号 : ") + QString::number(m_ecardNum));
        m_txtAbnormal->setPlainText(runner->EcardLog());
        m_txtAbnormal->show();
        show();
        return;
    }

    const clsEcardControl& settings = *m_refs.ecardControl;
    clsEcardPenaChecker checker(settings);
    // The checker works on its TagData, so the read has to be set before Execute.
    checker.TagData = card;
    const qint32 classIndex = runner->ClassIndex();
    try {
        checker.Execute(classIndex);
    } catch (const std::out_of_range&) {
        // A runner without a class has no course to check against.
    }

    // Filled in step: entry i of both lists belongs to the same class. The names become the
    // headers and the indexes choose the cells, so an entry added to one list alone would shift
    // the columns.
    QList<qint32> ecardClasses;
    QStringList classNames;
    const qint32 classCount = mainData->ClassCount(mdcAll);
    for (qint32 c = 1; c <= classCount; ++c) {
        const auto classData = mainData->ClassData(c);
        // A class without course positions gets no column. Class indexes start at 1.
        if (classData && settings.EcardControlCount(c) != 0) {
            ecardClasses << c;
            classNames << classData->ClassName();
        }
    }

    QString info = QStringLiteral("クラス : ") + runner->ClassName() + QStringLiteral("    Ｅカード番号 : ")
                   + QString::number(card.EcardNo) + QStringLiteral("    ペナチェック : ") + checker.PenaCheckResult;
    // The number in the read is compared with the one registered for the runner. If 250 was read
    // and the runner is registered with 1234, the line shows 250 and the warning follows.
    if (card.EcardNo != m_ecardNum)
        info += QStringLiteral("     *** 間違ったＥカードが読み込まれてます ***");
    m_lblInfo->setText(info);

    // The index of the reading unit's record is also the number of records to show, as they count
    // from 1. The clamp keeps a value outside the card's record range from reading past it; 0
    // gives an empty grid.
    const int n = std::clamp(card.ReadingUnitPosIndex, 0, int(clsEcardTagData::PunchCount));
    QVector<EcardReadModel::Row> rows;
    for (int b = 1; b <= n; ++b) {
        EcardReadModel::Row row;
        row.number = QString::number(card.ControlNum(b));
        row.elapsed = CbasGeneral::FormatTime(card.ControlTime(b), QStringLiteral("h:nn:ss"));
        // Record times count from the card's activation, so the time of day is the sum of both:
        // activated at 10:00:00 and punched after 0:12:34 gives 10:12:34.
        row.clock = CbasGeneral::FormatTime(card.ActivateTime + card.ControlTime(b), QStringLiteral("hh:nn:ss"));
        // The reading unit's own record, the last one, stands for no position.
        if (b < n)
            for (qint32 c : std::as_const(ecardClasses))
                row.classCells << classCell(settings, c, card.ControlNum(b));
        rows.append(row);
    }
    // A runner without a class has no course to draw from, so m_label then stays as it was
    // constructed.
    if (classIndex >= 1)
        m_label->MakeImage(checker, classIndex);

    // The window is the models' parent, so without this each further DataSet would leave the old
    // model alive until the window goes. A Qt view lets go of a model that is destroyed.
    delete m_model;
    m_model = new EcardReadModel(classNames, rows, this);
    m_grdEcard->setModel(m_model);
    m_grdEcard->setColumnWidth(EcardReadModel::ColNumber, TwipsToPixels(600));
    for (int column = EcardReadModel::FixedColumns; column < m_model->columnCount(); ++column)
        m_grdEcard->setColumnWidth(column, TwipsToPixels(600));
    if (!rows.isEmpty())
        m_grdEcard->setCurrentIndex(m_model->index(0, EcardReadModel::ColElapsed));
    m_grdEcard->show();
    m_command2->setEnabled(true);
    show();
}

// Each click opens a further label window, which deletes itself when closed. The window flag makes
// it a top-level window although it has a parent. Before the first DataSet there is no label yet,
// hence the test.
void frmEcardInfo::Command2_Click()
{
    if (!m_label)
        return;
    auto* window = new frmBackupLabel(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->DataSet(*m_label);
    window->show();
}

void frmEcardInfo::resizeEvent(QResizeEvent* event)
{
    FunctionWindow::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The grid starts 180 twips from the left, so 465 leaves 285 at its right. It starts 480 from
    // the top, so 1320 leaves 840 below it for the buttons, whose upper edge is 735 above the
    // bottom.
    const int gridWidth = std::max(0, w - TwipsToPixels(465));
    const int gridHeight = std::max(0, h - TwipsToPixels(1320));
    m_grdEcard->resize(gridWidth, gridHeight);
    m_txtAbnormal->resize(gridWidth, gridHeight);
    m_shape1->setGeometry(TwipsToPixels(60), TwipsToPixels(60), std::max(0, w - TwipsToPixels(120)),
                          std::max(0, h - TwipsToPixels(120)));
    // The OK button keeps its distance from the right edge and the label button from the left, so
    // the gap between them takes up the change in width.
    m_command1->move(w - m_command1->width() - TwipsToPixels(360), h - TwipsToPixels(735));
    m_command2->move(TwipsToPixels(360), h - TwipsToPixels(735));
}
