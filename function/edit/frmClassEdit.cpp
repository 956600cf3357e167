/*
 * Edits seven numeric settings of a class and sends those that differ from what was shown. DataSet
 * turns the class into texts with ClassEditTexts and keeps them in m_shown; on OK, ClassEditFields
 * compares the typed texts with them and yields an empty field for an unchanged box, a number for
 * a changed one, or a refusal. Both functions work without the window, on plain string lists in
 * the order of the Box enum. The class is looked up again on OK, since it may no longer exist by
 * then.
 */
#include "frmClassEdit.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// This order is shared by the text list, the edit boxes, their labels and the fields of the sent
// record. Moving an entry here means moving it in all of them.
enum Box { PrizeCountBox, ControlCountBox, CapacityBox, PrizePercentBox, LimitPercentBox, LimitMinutesBox, ShiftBox };

// The shortest plain decimal that reads back as the same number: 12.5, 150.
template <typename Number>
QString plainDecimal(Number value)
{
    // The template keeps the number's own type: a float 12.1 prints as 12.1, while the same value
    // widened to double first would print as 12.100000381469727. The buffer is ample, as the
    // shortest fixed form of a double stays below 330 characters.
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return QString::number(double(value), 'f', 0);
    return QString::fromLatin1(buffer, end - buffer);
}

QString nonZero(const QString& text, bool zero)
{
    // A zero setting is shown as an empty box. Leaving that box empty then counts as unchanged.
    return zero ? QString() : text;
}

} // namespace

QStringList ClassEditTexts(const clsClassData& c)
{
    // Full days are dropped, then the sign, then the seconds below a minute: 5430 seconds become
    // 90 minutes, and 90000 seconds become 60.
    const qint64 limitSeconds = c.LimitTime().truncatedSeconds() % 86400;
    const qint64 limitMinutes = (limitSeconds < 0 ? -limitSeconds : limitSeconds) / 60;
    const qint64 shiftSeconds = c.ShiftTime().truncatedSeconds();
    // The sign is taken off before the division and put back as text, so -630 seconds show as -10.
    // A shift of -30 seconds has no full minute and shows as an empty box, not as -0.
    const qint64 shiftMinutes = (shiftSeconds < 0 ? -shiftSeconds : shiftSeconds) % 86400 / 60;
    return {
        nonZero(QString::number(c.PrizeCount()), c.PrizeCount() == 0),
        nonZero(QString::number(c.ControlCount()), c.ControlCount() == 0),
        nonZero(QString::number(c.CapacityCount()), c.CapacityCount() == 0),
        nonZero(plainDecimal(c.PrizePercent()), c.PrizePercent() == 0),
        nonZero(plainDecimal(c.LimitPercent()), c.LimitPercent() == 0),
        nonZero(QString::number(limitMinutes), limitMinutes == 0),
        nonZero((shiftSeconds < 0 ? QStringLiteral("-") : QString()) + QString::number(shiftMinutes), shiftMinutes == 0),
    };
}

std::optional<ClassEditChange> ClassEditFields(const QStringList& shown, const QStringList& typed)
{
    ClassEditChange change;
    bool changed = false;
    for (int box = 0; box < 7; ++box) {
        // Both width and outer spaces are evened out before the comparison, so retyping 12 in
        // full-width digits is no change.
        const QString text = CbasGeneral::Trim(CbasGeneral::ToHalfWidth(typed.value(box)));
        if (text == shown.value(box)) {
            change.fields << QString();
            continue;
        }
        // A box that was cleared also arrives here. It is sent as the number read from the empty
        // text and not as an empty field, since that would mean unchanged.
        changed = true;
        if (box == PrizePercentBox || box == LimitPercentBox) {
            change.fields << plainDecimal(NumberText::leadingNumber(text));
            continue;
        }
        const qint32 value = NumberText::leadingWholeNumber(text);
        // Each station turns the minutes into a 16-bit value; one outside
        // that range would fail to apply everywhere.
        if ((box == LimitMinutesBox || box == ShiftBox)
            && (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()))
            change.refusal = QStringLiteral("分は -32768 から 32767 の範囲で入力して下さい");
        // A refused value is still appended, so the list has seven fields in every case and
        // positions stay aligned. The caller must look at the refusal before it uses them.
        change.fields << QString::number(value);
    }
    if (!changed)
        return std::nullopt;
    return change;
}

frmClassEdit::frmClassEdit(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmClassEdit"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lblClassName = new QLabel(this);
    m_lblClassName->setObjectName(QStringLiteral("lblClassName"));
    QFont bold = m_lblClassName->font();
    bold.setBold(true);
    bold.setPointSizeF(14.25);
    m_lblClassName->setFont(bold);

    auto* grid = new QGridLayout;
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"表彰対象数", u""}, {u"ポスト数", u""}, {u"通過人数", u""}, {u"表彰制限時間", u"％"},
        {u"競技制限時間", u"％"}, {u"", u"分"}, {u"スタート時間変更", u"分（早まる場合はマイナス）"},
    };
    for (int i = 0; i < 7; ++i) {
        m_txtData[i] = new QLineEdit(this);
        // The minutes box, number 5, goes to row 4 from column 3 on, beside the percentage in
        // columns 0 to 2. The shift box, number 6, moves up to row 5 so that no empty row remains.
        m_txtData[i]->setObjectName(QStringLiteral("txtData%1").arg(i));
        // The limit's minutes stand on the row of its percentage.
        const int row = i <= LimitPercentBox ? i : i - 1;
        const int column = i == LimitMinutesBox ? 3 : 0;
        if (i != LimitMinutesBox)
            grid->addWidget(new QLabel(QString::fromUtf16(rows[i].first), this), row, column);
        grid->addWidget(m_txtData[i], row, column + 1);
        grid->addWidget(new QLabel(QString::fromUtf16(rows[i].second), this), row, column + 2);
    }

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblClassName);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit* box : m_txtData)
        connect(box, &QLineEdit::returnPressed, cmdOK, &QPushButton::click);
    connect(cmdOK, &QPushButton::clicked, this, [this] { runHandler([this] { okClicked(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

bool frmClassEdit::classExists() const
{
    // A number below 1 is no class, as one above the count is not.
    return m_refs.mainData && m_classIndex >= 1 && m_classIndex <= m_refs.mainData->ClassCount()
        && m_refs.mainData->ClassData(m_classIndex);
}

void frmClassEdit::DataSet(qint32 id)
{
    // The number may carry an offset of 10000000, the same one okClicked adds for the log:
    // 10000003 and 3 both mean class 3. A negative number stays negative and fails classExists.
    m_classIndex = id % 10000000;
    if (!classExists()) {
        close();
        return;
    }
    const std::shared_ptr<clsClassData> c = m_refs.mainData->ClassData(m_classIndex);
    m_lblClassName->setText(c->ClassName());
    // Kept as the baseline for okClicked. It holds the texts and not the class values, so rounding
    // to minutes does not make an untouched box look edited.
    m_shown = ClassEditTexts(*c);
    for (int i = 0; i < 7; ++i)
        m_txtData[i]->setText(m_shown.at(i));
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmClassEdit::okClicked()
{
    if (!classExists()) {
        close();
        return;
    }
    QStringList typed;
    for (QLineEdit* box : m_txtData)
        typed << box->text();
    const std::optional<ClassEditChange> change = ClassEditFields(m_shown, typed);
    // The window stays open with the typed texts, so the operator can correct the number. Nothing
    // has been sent at this point, not even the valid fields.
    if (change && !change->refusal.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, Caption, change->refusal, QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (change) {
        basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
        const QString className = m_refs.mainData->ClassData(m_classIndex)->ClassName();
        clsNetworkSend sender(m_refs.network);
        // The class is identified by name, followed by the seven fields. If only the capacity
        // became 50, they are two empty fields, 50, and four empty fields.
        sender.SendKeyData(QStringLiteral("クラス情報"), clsNetworkSend::JoinValues(QStringList{className} + change->fields));
        sender.SendOperationLog(QString::number(m_classIndex + 10000000),
                                clsNetworkSend::JoinValues({QStringLiteral("【クラス設定】"), className}, QStringLiteral(" ")));
        basCommonGeneral::SetWaitCursor(false, m_refs.mainForm);
    }
    // Without a change the window closes just the same, but sends neither a record nor a log line.
    close();
}
