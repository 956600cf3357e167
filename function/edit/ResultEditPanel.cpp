/*
 * Builds the correction panel and keeps its boxes in step with one runner's data. fill() writes
 * the runner's values and remembers the value and addition texts, against which changedValue() and
 * changedAdditionText() later compare. preview() shows the result the typed texts would give, and
 * applyPinchRule() ties the reference and substitute boxes together. These writes happen under an
 * Updating guard, so the edit signals are emitted only for changes made outside one.
 */
#include "ResultEditPanel.h"

#include "RunnerChangeWindow.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsResultMatrix.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

ResultEditPanel::ResultEditPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picData"));
    // Read-only boxes also refuse the focus, so Tab and clicks pass them by.
    auto box = [this](const QString& name, bool readOnly) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(readOnly);
        if (readOnly)
            edit->setFocusPolicy(Qt::NoFocus);
        return edit;
    };
    txtResult = box(QStringLiteral("txtResult"), false);
    txtChikoku = box(QStringLiteral("txtChikoku"), false);
    txtPinchRunner = box(QStringLiteral("txtPinchRunner"), false);
    txtShozoku = box(QStringLiteral("txtShozoku"), false);
    for (int i = 2; i <= 6; ++i)
        txtData[i] = box(QStringLiteral("txtData%1").arg(i), true);
    txtData[4]->setAlignment(Qt::AlignRight);
    // Typed texts go into records, which have no escaping.
    for (QLineEdit* edit : {txtResult, txtChikoku, txtPinchRunner, txtShozoku})
        basCommonGeneral::installKeyFilter(edit);
    for (QLineEdit* edit : {txtResult, txtPinchRunner, txtShozoku})
        RunnerChangeWindow::selectAllOnFocus(edit);
    chkReferResult = new QCheckBox(QStringLiteral("参考記録"), this);
    chkReferResult->setObjectName(QStringLiteral("chkReferResult"));
    chkPinchRunner = new QCheckBox(QStringLiteral("代走"), this);
    chkPinchRunner->setObjectName(QStringLiteral("chkPinchRunner"));

    grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("記録変更")), 0, 0);
    grid->addWidget(txtResult, 0, 1);
    grid->addWidget(label(QStringLiteral("→ 記録")), 0, 2);
    grid->addWidget(txtData[4], 0, 3);
    grid->addWidget(label(QStringLiteral("スタート時刻")), 1, 0);
    grid->addWidget(txtData[5], 1, 1);
    grid->addWidget(label(QStringLiteral("競技時間")), 2, 0);
    grid->addWidget(txtData[2], 2, 1);
    grid->addWidget(label(QStringLiteral("ゴール時刻")), 3, 0);
    grid->addWidget(txtData[3], 3, 1);
    grid->addWidget(label(QStringLiteral("記録加算")), 4, 0);
    grid->addWidget(txtChikoku, 4, 1);
    grid->addWidget(chkReferResult, 5, 0);
    grid->addWidget(chkPinchRunner, 5, 1);
    grid->addWidget(txtData[6], 6, 0);
    grid->addWidget(label(QStringLiteral("→")), 6, 1);
    grid->addWidget(txtPinchRunner, 6, 2);
    grid->addWidget(label(QStringLiteral("所属")), 7, 0);
    grid->addWidget(txtShozoku, 7, 1, 1, 2);

    // textChanged fires for setText() as well as for typing, so the flag, read at the moment of
    // the change, tells the two apart.
    for (QLineEdit* edit : {txtResult, txtChikoku})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!m_updating)
                emit valuesEdited();
        });
    for (QLineEdit* edit : {txtPinchRunner, txtShozoku})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!m_updating)
                emit namesEdited();
        });
}

void ResultEditPanel::fill(const clsMainData& data, const clsRunnerData& runner)
{
    // Saved before the guard below sets the flag. If the caller already holds an Updating, the
    // rule is not applied at the end, and the enabled states and the entry name stay as they were.
    const bool wasUpdating = m_updating;
    {
        Updating updating(*this);
        txtData[2]->setText(basCommonData::FormatRunnerField(data, runner, 11));
        txtData[3]->setText(basCommonData::FormatRunnerField(data, runner, 18));
        m_filledAddition = basCommonData::FormatRunnerField(data, runner, 19);
        txtChikoku->setText(m_filledAddition);
        // A results-centre goal time shows as the record it gives.
        m_filledValue = basCommonData::FormatRunnerField(data, runner, 13);
        txtResult->setText(m_filledValue);
        txtData[4]->setText(basCommonData::FormatRunnerField(data, runner, 10));
        txtData[5]->setText(CbasGeneral::FormatTime(runner.StartTime(), QStringLiteral("hh:nn:ss")));
        // For a substitute the reference box is not set here; applyPinchRule() ticks it.
        if (runner.PinchRunner()) {
            chkPinchRunner->setChecked(true);
            txtPinchRunner->setText(runner.Namae());
        } else {
            chkPinchRunner->setChecked(false);
            txtPinchRunner->clear();
            chkReferResult->setChecked(runner.ReferRecord());
        }
    }
    if (!wasUpdating)
        applyPinchRule(&runner);
}

void ResultEditPanel::applyPinchRule(const clsRunnerData* runner)
{
    // The guard restores the earlier state instead of clearing it, so a guard held by the caller
    // stays in force after this one ends.
    Updating updating(*this);
    // The names are emptied on every call, including typed ones. They come back only when the
    // substitute box is ticked and a runner is given.
    txtData[6]->clear();
    txtPinchRunner->clear();
    txtShozoku->clear();
    if (chkPinchRunner->isChecked()) {
        txtPinchRunner->setEnabled(true);
        txtShozoku->setEnabled(true);
        chkReferResult->setChecked(true);
        chkReferResult->setEnabled(false);
        chkPinchRunner->setEnabled(true);
        if (runner) {
            txtData[6]->setText(runner->EntryNamae());
            txtPinchRunner->setText(runner->Namae());
            txtShozoku->setText(runner->Shozoku());
        }
    } else {
        txtPinchRunner->setEnabled(false);
        txtShozoku->setEnabled(false);
        chkReferResult->setEnabled(true);
        // Unticking the substitute leaves the reference tick in place here. The substitute box
        // then stays locked until that tick is removed and the rule is applied again.
        chkPinchRunner->setEnabled(!chkReferResult->isChecked());
    }
}

void ResultEditPanel::preview(const clsRunnerData* runner)
{
    // Without a runner the result shown before stays.
    if (!runner)
        return;
    QString resultValue;
    QString generated;
    TimeValue goal;
    TimeValue record;
    TimeValue modify;
    // Tries the two texts against the runner's result matrix. Only the generated text is used; the
    // other outputs are dropped.
    runner->ResultMatrix().NewKsenValueTest(valueText(), CbasGeneral::ToHalfWidth(txtChikoku->text()), resultValue,
                                            goal, record, modify, generated);
    Updating updating(*this);
    txtData[4]->setText(generated);
}

QString ResultEditPanel::valueText() const
{
    return CbasGeneral::ToHalfWidth(txtResult->text());
}

std::optional<QString> ResultEditPanel::changedValue() const
{
    const QString value = valueText();
    // Both sides are compared half-width, so a filled "１０" and a typed "10" count as equal. A box
    // that was emptied is a change and gives an empty string, not nullopt.
    if (value == CbasGeneral::ToHalfWidth(m_filledValue))
        return std::nullopt;
    return value;
}

std::optional<QString> ResultEditPanel::changedAdditionText() const
{
    // Compared exactly as shown, without conversion: "５" in place of a filled "5" counts as a
    // change here.
    if (txtChikoku->text() == m_filledAddition)
        return std::nullopt;
    return txtChikoku->text();
}

ResultEditPinch ResultEditPanel::pinchState() const
{
    ResultEditPinch state;
    state.pinch = chkPinchRunner->isChecked();
    state.refer = chkReferResult->isChecked();
    state.name = CbasGeneral::CleanFieldValue(CbasGeneral::Trim(txtPinchRunner->text()));
    state.club = CbasGeneral::CleanFieldValue(CbasGeneral::Trim(txtShozoku->text()));
    return state;
}
