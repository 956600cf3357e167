/*
 * Shows a runner's class and e-card number for a typed ID and sends the edited pair as one change
 * record. Typing an ID leads to IdChanged, which fills the boxes and remembers the class name and
 * card it found; commitStep later takes the lock, compares the runner with those remembered values
 * and then sends. The class list must be filled by Load before an ID is looked up, because a
 * runner's class is selected by its position in that list. The runner data is read but not written
 * here: the change leaves through sendRecord.
 */
#include "frmChangeClass.h"

#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString ChangeClassCaption = QStringLiteral("クラス・Ｅカード番号変更");

} // namespace

frmChangeClass::frmChangeClass(basStandardFunction& refs, QWidget* parent)
    : RunnerChangeWindow(refs, ActivationCheck::CloseWithoutHandle, parent)
{
    setObjectName(QStringLiteral("frmChangeClass"));
    setWindowTitle(ChangeClassCaption);

    auto* lblTitle = new QLabel(QStringLiteral("ID番号"), this);
    m_picData = new QWidget(this);
    m_picData->setObjectName(QStringLiteral("picData"));
    m_cboClass = new QComboBox(m_picData);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setEditable(false);
    m_lblEcard = new QLabel(QStringLiteral("Ｅカード番号"), m_picData);
    m_lblEcard->setObjectName(QStringLiteral("lblEcard"));
    m_txtEcard = new QLineEdit(m_picData);
    m_txtEcard->setObjectName(QStringLiteral("txtEcard"));
    prepareTextBox(m_txtEcard, true);
    auto* fields = new QGridLayout(m_picData);
    fields->addWidget(new QLabel(QStringLiteral("クラス名"), m_picData), 0, 0);
    fields->addWidget(m_cboClass, 0, 1);
    fields->addWidget(m_lblEcard, 1, 0);
    fields->addWidget(m_txtEcard, 1, 1);
    m_picData->hide();

    auto* note = new QLabel(QStringLiteral("事前申込クラスからオープンクラスへの変更はクラス変更を使用せずに、事前申込クラスを欠席処理"
                                           "してオープンクラスの当日申込みを行ってください。"),
                            this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: teal;"));

    m_cmdOK = new QPushButton(QStringLiteral("変更"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setEnabled(false);
    styleAction(m_cmdOK);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    styleCancel(cmdCancel);
    bindEnter(m_cmdOK);

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lblTitle);
    idRow->addWidget(m_txtID);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(idRow);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_picData);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The fixed size follows the layout's size hint, so the window shrinks and grows as the data
    // block is hidden and shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cboClass, &QComboBox::currentIndexChanged, this, &frmChangeClass::classChosen);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmChangeClass::commit);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmChangeClass::Load()
{
    m_cboClass->clear();
    if (!m_refs.mainData)
        return;
    const qint32 count = m_refs.mainData->ClassCount(mdcAll);
    for (qint32 index = 1; index <= count; ++index) {
        const auto classData = m_refs.mainData->ClassData(index);
        m_cboClass->addItem(classData ? classData->ClassName() : QString(), index);
    }
}

void frmChangeClass::classChosen()
{
    // Clearing the list reports index -1, which has no class to look up.
    if (m_cboClass->currentIndex() < 0 || !m_refs.mainData)
        return;
    const auto classData = m_refs.mainData->ClassData(m_cboClass->currentData().toInt());
    const bool ecard = classData && classData->UseEcard();
    // This visibility also decides what is sent: commitStep reads the card box while it is not
    // hidden and sends "0" otherwise.
    m_lblEcard->setVisible(ecard);
    m_txtEcard->setVisible(ecard);
}

void frmChangeClass::IdChanged()
{
    const std::optional<qint32> id = typedID();
    if (!id) {
        m_cmdOK->setEnabled(false);
        m_lblInfo->clear();
        m_picData->hide();
        return;
    }
    const QString reason = CheckID(*id);
    if (closeHeld())
        return;
    const clsRunnerData* runner = runnerOf(*id);
    // The reason doubles as the text to show. If there is no reason but the runner is missing, the
    // line simply stays blank and OK stays off.
    if (!reason.isEmpty() || !runner) {
        m_cmdOK->setEnabled(false);
        m_lblInfo->setText(reason);
        m_picData->hide();
        return;
    }
    m_lblInfo->setText(summaryLine(*id));
    m_cmdOK->setEnabled(true);
    m_picData->show();
    // These three values are the picture commitStep compares with after locking, so they must be
    // taken from the same runner that fills the boxes.
    m_loadedID = *id;
    m_loadedClass = runner->ClassName();
    m_loadedEcard = runner->EcardNum();
    m_txtEcard->setText(QString::number(runner->EcardNum()));
    // A class index outside the list leaves no class chosen: OK then waits
    // for the operator's choice.
    const qint32 position = runner->ClassIndex() - 1;
    // Class 3 gives position 2. Class 0 gives -1, and class 6 in a list of five gives 5, which
    // equals the count; both end as no selection.
    m_cboClass->setCurrentIndex(position >= 0 && position < m_cboClass->count() ? position : -1);
    // The combo box emits no signal when the index stays the same, as with two runners of one
    // class in a row, so the card row is brought up to date by a direct call.
    classChosen();
}

void frmChangeClass::commit()
{
    handle([this] { commitStep(); });
}

void frmChangeClass::commitStep()
{
    const std::optional<qint32> id = typedID();
    // The ID is checked again because its state may have changed between typing and OK. The index
    // test keeps a runner whose class is not in the list from being sent with an empty class name.
    if (!id || !CheckID(*id).isEmpty() || closeHeld() || m_cboClass->currentIndex() < 0)
        return;
    // The lock comes before the runner is read again; a comparison made without it could be
    // outdated by the time the record goes out.
    if (!commitLock(*id, QString()) || closeHeld())
        return;

    // Sending the shown class and card after another station changed them
    // would undo its change unseen.
    const clsRunnerData* runner = runnerOf(*id);
    // With card 1234 remembered and 5678 now in the data, the commit is refused even if the
    // operator changed only the class, since the record carries both values. The ID test makes
    // sure the remembered values belong to the runner being sent.
    if (!runner || *id != m_loadedID || runner->ClassName() != m_loadedClass || runner->EcardNum() != m_loadedEcard) {
        // The lock is given back first, then the boxes are reloaded, so the message appears over
        // the current values. What the operator had chosen is replaced by this reload.
        m_lock.unlock(*id);
        IdChanged();
        message(QMessageBox::Warning,
                QStringLiteral("他の端末でこの参加者のクラスまたはＥカード番号が変更されました。内容を確認して、もう一度変更してください。"),
                ChangeClassCaption);
        return;
    }

    const QString idText = QString::number(*id);
    const QString className = m_cboClass->currentText();
    // isHidden() tells whether the box itself was hidden by classChosen, whereas isVisible() would
    // also depend on its parents being on screen.
    const QString card = !m_txtEcard->isHidden() ? m_txtEcard->text() : QStringLiteral("0");
    sendRecord(QStringLiteral("クラス・Ｅカード変更"), {idText, className, card});
    sendLog(idText, {QStringLiteral("【クラス・Ｅカード変更】"), u'(' + idText + u')', runner->Namae(), className, card});
    close();
}
