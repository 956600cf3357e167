/*
 * Finds runners by a typed number or part of a name and opens the lap editing of the one chosen.
 * Each change of the text runs LapSelectSearch and fills the list anew, every line carrying its
 * runner's ID. Enter in the box, activating a line and the button all end in edit, which hands the
 * ID to the facade and empties the window for the next search.
 */
#include "frmLapSelect.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// The ID travels beside the text, so nothing has to be read back out of the displayed line.
LapSelectLine lineOf(const clsMainData& mainData, const clsRunnerData& runner)
{
    return {runner.ID(), basCommonData::FormatRunnerField(mainData, runner, 2) + u' ' + runner.Namae() + QStringLiteral(" (")
                             + runner.ClassName() + u')'};
}

// Whether the value with its blanks removed contains the text. A value
// without blanks is searched in place: no copy for each runner and keystroke.
bool containsWithoutBlanks(const QString& value, const QString& text)
{
    // U+3000 is the full-width space. The typed text has already lost its blanks, so a name stored
    // as "AB CD" is found by "BC" only once its own blank is removed.
    const bool blank = value.contains(u' ') || value.contains(QChar(0x3000)) || value.contains(QChar(0));
    return blank ? CbasGeneral::RemoveSpaces(value).contains(text) : value.contains(text);
}

} // namespace

QList<LapSelectLine> LapSelectSearch(const clsMainData& mainData, const QString& typed)
{
    QList<LapSelectLine> lines;
    const QString text = CbasGeneral::RemoveSpaces(typed);
    // The length is taken after the blanks are gone, so blanks do not help a single character past
    // the limit. A lone digit finds nobody either.
    if (text.size() < 2)
        return lines;
    if (const std::optional<double> number = NumberText::readNumber(CbasGeneral::ToHalfWidth(text))) {
        // Halves go to the even neighbour: 12.5 names runner 12 and 13.5 names runner 14. The
        // range is checked on the double, because converting one that does not fit into qint32 is
        // undefined in C++.
        const double rounded = NumberText::roundHalfEven(*number);
        if (rounded >= 1 && rounded <= double(std::numeric_limits<qint32>::max())
            && mainData.IsIDExist(qint32(rounded)))
            lines << lineOf(mainData, *mainData.RunnerData(qint32(rounded)));
        // A text that reads as a number ends here even when no runner has that ID; names are not
        // searched for it.
        return lines;
    }
    const RunnerCollection& runners = mainData.Runners();
    // The collection counts from 1, so the last valid index is count() itself.
    for (int i = 1; i <= runners.count(); ++i) {
        const clsRunnerData& runner = *runners.item(i);
        if (containsWithoutBlanks(runner.Namae(), text) || containsWithoutBlanks(runner.Furigana(), text))
            lines << lineOf(mainData, runner);
    }
    return lines;
}

frmLapSelect::frmLapSelect(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmLapSelect"));
    setWindowTitle(Caption);

    // Builds one numbered instruction row. The labels belong to the window, and the returned row
    // passes to the layout it is added to.
    auto stepLabels = [this](const QString& number, const QString& text) {
        auto* row = new QHBoxLayout;
        auto* big = new QLabel(number, this);
        QFont font = big->font();
        font.setPointSize(24);
        font.setBold(true);
        font.setItalic(true);
        big->setFont(font);
        big->setStyleSheet(QStringLiteral("color: #800000;"));
        auto* label = new QLabel(text, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        row->addWidget(big);
        row->addWidget(label, 1);
        return row;
    };

    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    QFont large = m_txtSearch->font();
    large.setPointSize(18);
    m_txtSearch->setFont(large);
    auto* hint1 = new QLabel(QStringLiteral("名前を入力して下さい"), this);
    auto* hint0 = new QLabel(QStringLiteral("名前は全て入力する必要はありません"), this);
    for (QLabel* hint : {hint1, hint0})
        hint->setStyleSheet(QStringLiteral("color: #008080;"));
    m_lstSearch = new QListWidget(this);
    m_lstSearch->setObjectName(QStringLiteral("lstSearch"));
    QFont fixed = m_lstSearch->font();
    // The style hint asks for a fixed-width substitute should the named family not be found.
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFamily(QStringLiteral("monospace"));
    m_lstSearch->setFont(fixed);
    auto* cmbEdit = new QPushButton(QStringLiteral("編集"), this);
    cmbEdit->setObjectName(QStringLiteral("cmbEdit"));
    cmbEdit->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(stepLabels(QStringLiteral("1."), QStringLiteral("ゼッケン番号または名前を入力して下さい。")));
    layout->addWidget(m_txtSearch);
    layout->addWidget(hint1);
    layout->addWidget(hint0);
    layout->addLayout(stepLabels(QStringLiteral("2."), QStringLiteral("自分の名前を選択し、編集ボタンをクリックして下さい。")));
    layout->addWidget(m_lstSearch, 1);
    layout->addWidget(cmbEdit, 0, Qt::AlignRight);
    resize(basCommonGeneral::TwipsToPixels(7000), basCommonGeneral::TwipsToPixels(6000));

    // This also fires when edit clears the box, so the list follows the text without a call of its
    // own.
    connect(m_txtSearch, &QLineEdit::textChanged, this, &frmLapSelect::search);
    // The edit button is the window's default: Enter in the box opens the
    // runner selected.
    connect(m_txtSearch, &QLineEdit::returnPressed, cmbEdit, &QPushButton::click);
    // Goes through the button's click, so every way of opening a runner shares one handler.
    connect(m_lstSearch, &QListWidget::itemActivated, cmbEdit, &QPushButton::click);
    connect(cmbEdit, &QPushButton::clicked, this, [this] { runHandler([this] { edit(); }); });
}

void frmLapSelect::showWindow()
{
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    // The focus is set after showing, so each time the window is brought up the next runner can
    // type at once.
    basCommonGeneral::SafeSetFocus(m_txtSearch);
}

void frmLapSelect::search()
{
    // The list is emptied before the data is tested, so no old lines remain when there is no data.
    m_lstSearch->clear();
    if (!m_refs.mainData)
        return;
    const QList<LapSelectLine> lines = LapSelectSearch(*m_refs.mainData, m_txtSearch->text());
    for (const LapSelectLine& line : lines) {
        auto* item = new QListWidgetItem(line.text, m_lstSearch);
        item->setData(Qt::UserRole, line.id);
    }
    // A single hit is selected at once and Enter opens it. With several hits none is preselected
    // and the user has to choose.
    if (lines.size() == 1)
        m_lstSearch->setCurrentRow(0);
}

void frmLapSelect::edit()
{
    const QListWidgetItem* item = m_lstSearch->currentItem();
    // A list can have a current item that is not selected, so both are tested before its ID is
    // used.
    if (!item || !item->isSelected()) {
        QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("選択されていません"), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // The ID is copied out while the item exists; clearing the list below deletes its items.
    const qint32 id = item->data(Qt::UserRole).toInt();
    basCommonGeneral::SafeSetFocus(m_txtSearch);
    if (m_refs.facade)
        m_refs.facade->ShowRunnerLapEdit(id);
    m_txtSearch->clear();
    m_lstSearch->clear();
}
