/*
 * The dialog that prints labels: the operator picks a label type, a paper layout, a range of
 * runners and a printer. Load fills the controls each time the hidden window is shown. The paper
 * list, the eight boxes and the preset file are kept in step by paperChosen, boxEdited,
 * registerStep and deleteStep, while typeChosen and rangeChosen govern the range options.
 * printStep reads everything back from the controls, checks the paper, asks for confirmation and
 * hands the job to basPrintLabel. Printing uses the boxes, never the preset itself.
 */
#include "frmLabelPrint.h"

#include "PrintJobParts.h"
#include "PrinterChoice.h"
#include "basPrintLabel.h"

#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsOpenDatabase.h>
#include <function/facade/basStandardFunction.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Custom = QStringLiteral("カスタム");
const QString BadPaper = QStringLiteral("用紙設定に誤りがあります");

} // namespace

frmLabelPrint::frmLabelPrint(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmLabelPrint"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));

    auto* fraPaper = new QGroupBox(QStringLiteral("用紙設定"), this);
    m_cboPaper = new QComboBox(fraPaper);
    m_cboPaper->setObjectName(QStringLiteral("cboPaper"));
    m_command3 = new QPushButton(QStringLiteral("この設定を登録"), fraPaper);
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command4 = new QPushButton(QStringLiteral("削除"), fraPaper);
    m_command4->setObjectName(QStringLiteral("Command4"));
    m_chkPaper = new QCheckBox(QStringLiteral("枠線を印刷"), fraPaper);
    m_chkPaper->setObjectName(QStringLiteral("chkPaper"));
    auto* paperLayout = new QGridLayout(fraPaper);
    paperLayout->addWidget(m_cboPaper, 0, 0, 1, 6);
    paperLayout->addWidget(m_command3, 1, 0, 1, 3);
    paperLayout->addWidget(m_command4, 1, 3, 1, 3);
    struct BoxCaption {
        const char* group;
        const char* before;
        const char* after;
    };
    // In the order of LabelPaper's values: box i is read from and written to values[i], so moving
    // an entry here would swap meanings.
    const BoxCaption captions[LabelPaper::ValueCount] = {
        {"ラベル枚数", "横", "列"}, {"ラベル枚数", "縦", "行"}, {"ラベルサイズ", "横", "mm"},
        {"ラベルサイズ", "縦", "mm"}, {"余白", "上", "mm"},       {"余白", "左", "mm"},
        {"余白", "下", "mm"},       {"余白", "右", "mm"}};
    // Each new group first takes a heading row, then its boxes go two to a row. Boxes 0 and 1 have
    // their heading in row 2 and stand in row 3, boxes 2 and 3 follow in row 5, the four margins
    // in rows 7 and 8, and the tick box lands in row 9.
    int layoutRow = 2;
    for (int i = 0; i < LabelPaper::ValueCount; ++i) {
        if (i % 2 == 0 && (i == 0 || qstrcmp(captions[i].group, captions[i - 1].group) != 0))
            paperLayout->addWidget(new QLabel(QString::fromUtf8(captions[i].group), fraPaper), layoutRow++, 0, 1, 6);
        m_txtPaper[i] = new QLineEdit(fraPaper);
        m_txtPaper[i]->setObjectName(QStringLiteral("txtPaper%1").arg(i));
        // Lets eventFilter select the box's text when it gets the focus.
        m_txtPaper[i]->installEventFilter(this);
        const int column = (i % 2) * 3;
        paperLayout->addWidget(new QLabel(QString::fromUtf8(captions[i].before), fraPaper), layoutRow, column);
        paperLayout->addWidget(m_txtPaper[i], layoutRow, column + 1);
        paperLayout->addWidget(new QLabel(QString::fromUtf8(captions[i].after), fraPaper), layoutRow, column + 2);
        if (i % 2 == 1)
            ++layoutRow;
        // textEdited is emitted for the operator's typing only, not for setText, so filling the
        // boxes from a preset does not count as an edit.
        connect(m_txtPaper[i], &QLineEdit::textEdited, this, &frmLabelPrint::boxEdited);
    }
    paperLayout->addWidget(m_chkPaper, layoutRow, 2, 1, 4);

    auto* fraRange = new QGroupBox(QStringLiteral("印刷範囲"), this);
    const char* options[] = {"全てのクラス", "全てのＣＣ使用クラス", "一部のクラス", "特定の人"};
    // The button's index is later cast to basPrintLabel::Range, so the options must stay in that
    // enum's order.
    for (int i = 0; i < 4; ++i) {
        m_optRange[i] = new QRadioButton(QString::fromUtf8(options[i]), fraRange);
        m_optRange[i]->setObjectName(QStringLiteral("optRange%1").arg(i));
        // Changing the option emits toggled twice, for the button going off and the one going on.
        // rangeChosen only reads the present state, so the second call settles it.
        connect(m_optRange[i], &QRadioButton::toggled, this, &frmLabelPrint::rangeChosen);
    }
    m_lstRange = new QListWidget(fraRange);
    m_lstRange->setObjectName(QStringLiteral("lstRange"));
    // A gap around each class, so the rows' tick boxes never touch.
    m_lstRange->setSpacing(2);
    m_txtRange = new QLineEdit(fraRange);
    m_txtRange->setObjectName(QStringLiteral("txtRange"));
    m_lblRange = new QLabel(fraRange);
    m_lblRange->setObjectName(QStringLiteral("lblRange"));
    m_lblRange->setStyleSheet(QStringLiteral("color: #008000;"));
    auto* rangeLayout = new QVBoxLayout(fraRange);
    rangeLayout->addWidget(m_optRange[0]);
    rangeLayout->addWidget(m_optRange[1]);
    rangeLayout->addWidget(m_optRange[2]);
    rangeLayout->addWidget(m_lstRange);
    rangeLayout->addWidget(m_optRange[3]);
    rangeLayout->addWidget(m_txtRange);
    rangeLayout->addWidget(m_lblRange);

    m_cboPrinter = new QComboBox(this);
    m_cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    m_chkUseHeap = new QCheckBox(QStringLiteral("ヒート名で出力"), this);
    m_chkUseHeap->setObjectName(QStringLiteral("chkUseHeap"));
    auto* command1 = new QPushButton(QStringLiteral("印刷"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setDefault(true);
    auto* command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    command2->setObjectName(QStringLiteral("Command2"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ラベル用途"), this));
    top->addWidget(m_cboType, 1);
    auto* frames = new QHBoxLayout;
    frames->addWidget(fraPaper);
    frames->addWidget(fraRange);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("プリンタ"), this));
    printerRow->addWidget(m_cboPrinter, 1);
    printerRow->addWidget(m_chkUseHeap);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    buttons->addWidget(command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(frames);
    layout->addLayout(printerRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated comes only from the operator's choice. Code that sets an index itself must call
    // typeChosen or paperChosen afterwards, as Load does.
    connect(m_cboType, &QComboBox::activated, this, &frmLabelPrint::typeChosen);
    connect(m_cboPaper, &QComboBox::activated, this, &frmLabelPrint::paperChosen);
    connect(m_txtRange, &QLineEdit::textChanged, this, &frmLabelPrint::previewSearch);
    connect(m_command3, &QPushButton::clicked, this, [this] { runHandler([this] { registerStep(); }); });
    connect(m_command4, &QPushButton::clicked, this, [this] { runHandler([this] { deleteStep(); }); });
    connect(command1, &QPushButton::clicked, this, [this] { runHandler([this] { printStep(); }); });
    connect(command2, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// The device given to the window wins; otherwise the program's current printer is looked up anew
// on each call.
PrintDevice& frmLabelPrint::device() const
{
    return m_device ? *m_device : CbasPrinter::CurrentPrinter();
}

void frmLabelPrint::showWindow()
{
    // A window already open is only brought to the front, so what the operator has entered stays.
    if (!isVisible())
        Load();
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    raise();
    activateWindow();
    // Load has filled the list by now, so an empty one means there is no printer to offer. The
    // window closes before the message appears.
    if (m_cboPrinter->count() == 0) {
        close();
        m_refs.raiseError(PrinterChoice::NoPrinter);
    }
}

void frmLabelPrint::Load()
{
    // While this is set, boxEdited ignores changes to the boxes.
    m_loading = true;
    const clsMainData* data = m_refs.mainData;
    m_chkUseHeap->setVisible(data && data->IsDifferentHeatExist());
    m_chkUseHeap->setChecked(false);

    m_readPath = LabelPresetFile::ReadablePath(m_refs.programFolder);
    LabelPresetFile::Contents contents = LabelPresetFile::Read(m_readPath);
    m_presets = contents.presets;
    // Content that Read hands over apart from the presets. It is passed back to every Rewrite, so
    // that rewriting the file does not lose it.
    m_beyond = contents.beyond;

    m_cboType->clear();
    const char* types[] = {"ＣＣ加工(ＧＳＹＳ用チェックサムつき)", "ＣＣ加工", "ゼッケン封筒(既申込者分)",
                           "ゼッケン封筒(当日受付用)"};
    // The row's data is the label type that printStep casts to basPrintLabel::LabelType, so the
    // texts must follow that enum.
    for (int i = 0; i < 4; ++i)
        m_cboType->addItem(QString::fromUtf8(types[i]), i);
    m_cboType->setCurrentIndex(basPrintLabel::Cc);
    typeChosen(basPrintLabel::Cc);

    // Default values first: without any preset the custom row is chosen, which fills nothing, and
    // these stay in the boxes.
    fillBoxes(LabelPaper());
    m_cboPaper->clear();
    m_cboPaper->addItem(Custom, 0);
    // A row's data is the preset's place in m_presets plus one, because 0 marks the custom row.
    for (int i = 0; i < m_presets.size(); ++i)
        m_cboPaper->addItem(m_presets.at(i).name, i + 1);
    m_cboPaper->setCurrentIndex(m_presets.isEmpty() ? 0 : 1);
    paperChosen(m_cboPaper->currentIndex());

    m_lstRange->clear();
    if (data) {
        for (qint32 index = 1; index <= data->ClassCount(mdcAll); ++index) {
            const auto classData = data->ClassData(index);
            if (!classData)
                continue;
            auto* item = new QListWidgetItem(classData->ClassName(), m_lstRange);
            // The class index is kept with the row, since skipped classes would make row numbers
            // and indexes drift apart.
            item->setData(Qt::UserRole, index);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_txtRange->clear();

    PrinterChoice::FillPrinterList(*m_cboPrinter, device());
    m_loading = false;
}

void frmLabelPrint::fillBoxes(const LabelPaper& paper)
{
    // The flag is restored, not cleared: Load calls this with the flag already set and needs it to
    // stay set afterwards.
    const bool loading = m_loading;
    m_loading = true;
    for (int i = 0; i < LabelPaper::ValueCount; ++i)
        m_txtPaper[i]->setText(LabelPresetFile::BoxText(LabelPaper::Value(i), paper.values[i]));
    m_loading = loading;
}

// Takes the leading number of each box and judges nothing; printStep tests the result with
// isValid.
LabelPaper frmLabelPrint::boxPaper() const
{
    LabelPaper paper;
    for (int i = 0; i < LabelPaper::ValueCount; ++i)
        paper.values[i] = float(NumberText::leadingNumber(m_txtPaper[i]->text()));
    return paper;
}

// Each change of type resets the range: the two CC types go to the CC classes, the envelopes to
// all classes. This happens before the person option is disabled, so that option cannot stay
// chosen while greyed out.
void frmLabelPrint::typeChosen(int row)
{
    const int type = m_cboType->itemData(row).toInt();
    const bool runners = type != basPrintLabel::EnvelopeOpen;
    m_optRange[type == basPrintLabel::CcWithGsys || type == basPrintLabel::Cc ? basPrintLabel::CcClasses
                                                                              : basPrintLabel::AllClasses]
        ->setChecked(true);
    m_optRange[basPrintLabel::Person]->setEnabled(runners);
    // Called directly, because toggled is not emitted when the wanted option was already checked.
    rangeChosen();
}

void frmLabelPrint::rangeChosen()
{
    const bool some = m_optRange[basPrintLabel::SomeClasses]->isChecked();
    const bool person = m_optRange[basPrintLabel::Person]->isChecked();
    m_lstRange->setEnabled(some);
    m_txtRange->setEnabled(person);
    m_lblRange->setVisible(person);
}

void frmLabelPrint::paperChosen(int row)
{
    const int number = m_cboPaper->itemData(row).toInt();
    // The custom row has number 0 and leaves the boxes alone, so switching to it keeps the last
    // values as a starting point.
    if (number > 0 && number <= m_presets.size())
        fillBoxes(m_presets.at(number - 1).paper);
    // Only the custom paper can be registered and only a preset deleted.
    m_command3->setEnabled(number == 0);
    m_command4->setEnabled(number > 0);
}

void frmLabelPrint::boxEdited()
{
    // On the custom row there is nothing to switch, and edits go on without further effect.
    if (m_loading || m_cboPaper->currentData().toInt() == 0)
        return;
    // The boxes keep the edit: the paper is now the operator's own.
    m_cboPaper->setCurrentIndex(0);
    paperChosen(0);
}

bool frmLabelPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            // After the focus change, or the click that brought it would
            // put the cursor back.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    // The event is passed on, not consumed, so the box still takes the focus in the normal way.
    return FunctionWindow::eventFilter(watched, event);
}

void frmLabelPrint::previewSearch()
{
    if (!m_refs.mainData)
        return;
    m_lblRange->setText(basPrintLabel::PreviewText(*m_refs.mainData, m_txtRange->text()));
}

// Goes by the rows of the list, not by m_presets: a deleted preset loses its row but keeps its
// place in m_presets, so that the numbers held by the other rows stay right.
QList<LabelPreset> frmLabelPrint::listedPresets() const
{
    QList<LabelPreset> out;
    for (int row = 1; row < m_cboPaper->count(); ++row) {
        const int number = m_cboPaper->itemData(row).toInt();
        if (number > 0 && number <= m_presets.size())
            out << m_presets.at(number - 1);
    }
    return out;
}

void frmLabelPrint::registerStep()
{
    if (m_cboPaper->currentData().toInt() != 0 || !m_refs.inputBox)
        return;
    const std::optional<QString> answer = m_refs.inputBox(this, QStringLiteral("用紙名を入力して下さい。"), QString());
    // Asked after the input box returns, because the window's state may have changed while it was
    // open. A cancelled box gives no answer and ends the step.
    if (closeHeld() || !answer)
        return;
    const QString name = answer->trimmed();
    if (name.isEmpty())
        return;
    LabelPreset preset{name, boxPaper()};
    // The line holds the values as the boxes show them once it is chosen.
    QString line = LabelPresetFile::EscapeName(name);
    for (int i = 0; i < LabelPaper::ValueCount; ++i)
        line += u',' + LabelPresetFile::BoxText(LabelPaper::Value(i), preset.paper.values[i]);
    // Read back from the finished line, so that the preset in memory equals what the next Load
    // will get from the file.
    preset = LabelPresetFile::ParseLine(line);

    const QString path = LabelPresetFile::WritablePath();
    // Presets read from beside the program move to the writable file whole.
    const Status written = m_readPath == path
        ? LabelPresetFile::Append(path, line)
        : LabelPresetFile::Rewrite(path, listedPresets(), QStringList(m_beyond) << line);
    // Neither the list nor m_presets has been touched yet, so after a failed write the window
    // still matches the file.
    if (!written) {
        m_refs.raiseError(written.error());
        return;
    }
    // From now on the presets live in the writable file, and the next registration only appends to
    // it.
    m_readPath = path;
    m_presets << preset;
    // The size after the append is the new preset's number: as the fourth entry it sits at index 3
    // and its row holds 4.
    m_cboPaper->addItem(preset.name, int(m_presets.size()));
    m_cboPaper->setCurrentIndex(m_cboPaper->count() - 1);
    paperChosen(m_cboPaper->currentIndex());
}

void frmLabelPrint::deleteStep()
{
    const int row = m_cboPaper->currentIndex();
    // Row 0 is the custom paper, which has no line in the file; -1 means no row is current.
    if (row <= 0)
        return;
    QList<LabelPreset> remaining;
    for (int r = 1; r < m_cboPaper->count(); ++r) {
        const int number = m_cboPaper->itemData(r).toInt();
        if (r != row && number > 0 && number <= m_presets.size())
            remaining << m_presets.at(number - 1);
    }
    const QString path = LabelPresetFile::WritablePath();
    // The row goes only after the file was written, so a failed write leaves the preset in the
    // list.
    if (const Status written = LabelPresetFile::Rewrite(path, remaining, m_beyond); !written) {
        m_refs.raiseError(written.error());
        return;
    }
    m_readPath = path;
    // The custom row is made current before the removal, or the combo box would pick another row
    // by itself. The boxes keep the deleted preset's values.
    m_cboPaper->setCurrentIndex(0);
    paperChosen(0);
    m_cboPaper->removeItem(row);
}

void frmLabelPrint::printStep()
{
    if (!m_refs.mainData || !m_refs.openData)
        return;
    const LabelPaper paper = boxPaper();
    // Tested before the overlaps, so that those are only worked out for a valid paper.
    if (!paper.isValid()) {
        m_refs.raiseError(BadPaper);
        return;
    }
    if (const QStringList overlaps = paper.overlapMessages(); !overlaps.isEmpty()) {
        if (m_refs.errors) {
            // Collected, so that both directions are told in one window.
            m_refs.errors->setStockItem(true);
            for (const QString& message : overlaps)
                m_refs.errors->RaiseError(message, VEZUVU_ERROR_PRIVATE);
            m_refs.errors->ErrorCheck();
        }
        // An overlap stops the print even when there is no error system to tell of it.
        return;
    }
    QList<qint32> classes;
    // Ticks are gathered whatever the range is, as they outlast the list being disabled. SelectIDs
    // receives the range along with them.
    for (int i = 0; i < m_lstRange->count(); ++i)
        if (m_lstRange->item(i)->checkState() == Qt::Checked)
            classes << m_lstRange->item(i)->data(Qt::UserRole).toInt();
    int range = basPrintLabel::AllClasses;
    for (int i = 0; i < 4; ++i)
        if (m_optRange[i]->isChecked())
            range = i;
    const auto type = basPrintLabel::LabelType(m_cboType->currentData().toInt());
    const QList<qint32> ids = basPrintLabel::SelectIDs(*m_refs.mainData, *m_refs.openData, type,
                                                       basPrintLabel::Range(range), classes, m_txtRange->text());
    // An empty selection ends the step without a message and leaves the window open for another
    // choice.
    if (ids.isEmpty())
        return;
    const int sheets = basPrintLabel::SheetCount(paper, int(ids.size()));
    const QString question = QString::number(ids.size()) + QStringLiteral("人 のデータをラベル用紙 ")
        + QString::number(sheets) + QStringLiteral("枚 に印刷します。\r\nよろしいですか？");
    // Without a message box there is no consent, so nothing is printed. closeHeld comes last,
    // because it must be asked after the operator has answered.
    if (!m_refs.messageBox
        || m_refs.messageBox(this, QMessageBox::Information, Caption, question,
                             QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok
        || closeHeld())
        return;

    basCommonGeneral::SetWaitCursor(true, this);
    // A printer no longer installed leaves the job on the current one.
    if (m_cboPrinter->currentIndex() >= 0)
        device().selectPrinter(m_cboPrinter->currentText());
    const Status printed = basPrintLabel::PrintLabels(*m_refs.mainData, *m_refs.openData, device(), paper, type,
                                                      ids, m_chkPaper->isChecked(), m_chkUseHeap->isChecked());
    // Reset before a failure is reported, so the message does not appear under the wait cursor.
    basCommonGeneral::SetWaitCursor(false, this);
    if (!printed)
        m_refs.raiseError(PrintJobParts::failureText(printed));
    // The window closes after a failed print as well; cancelling the question above leaves it
    // open.
    close();
}
