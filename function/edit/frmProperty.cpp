/*
 * Fills a form with the event's header texts and confirmation mode, and sends back the parts that
 * changed. The two parts detect a change differently: an edit of a text box sets m_changed, while
 * the mode is rebuilt as text and compared with the stored one. m_filling keeps load's own writes
 * from counting as edits. accept builds the mode before it creates the sender, because a refused
 * number of seconds must stop the whole step.
 */
#include "frmProperty.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>
#include <system/send/clsNetworkSend.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using CbasGeneral::HmsPattern;

const QString RealTime = QStringLiteral("リアルタイム");
const QString Normal = QStringLiteral("通常");

// These values index m_txtData and follow the order of the captions in the constructor, so the two
// must change together.
enum PropertyBox { BoxName, BoxDate, BoxTerrain, BoxUrl, BoxKeyword };

} // namespace

frmProperty::frmProperty(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmProperty"));
    setWindowTitle(QStringLiteral("プロパティ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* form = new QFormLayout;
    const char16_t* captions[] = {u"競技名称", u"日程", u"テライン", u"ＵＲＬ", u"ファイル名キーワード"};
    for (int i = 0; i < 5; ++i) {
        m_txtData[i] = new QLineEdit(this);
        m_txtData[i]->setObjectName(QStringLiteral("txtData%1").arg(i));
        form->addRow(QString::fromUtf16(captions[i]), m_txtData[i]);
        connect(m_txtData[i], &QLineEdit::textChanged, this, &frmProperty::onTextEdited);
    }
    m_cboRefreshType = new QComboBox(this);
    m_cboRefreshType->setObjectName(QStringLiteral("cboRefreshType"));
    m_cboRefreshInterval = new QComboBox(this);
    m_cboRefreshInterval->setObjectName(QStringLiteral("cboRefreshInterval"));
    m_cboRefreshInterval->setEditable(true);
    m_cboRefreshYuyo = new QComboBox(this);
    m_cboRefreshYuyo->setObjectName(QStringLiteral("cboRefreshYuyo"));
    m_cboRefreshYuyo->setEditable(true);
    form->addRow(QStringLiteral("確定方式"), m_cboRefreshType);
    form->addRow(QStringLiteral("更新間隔"), m_cboRefreshInterval);
    form->addRow(QStringLiteral("確定遅延猶予"), m_cboRefreshYuyo);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(basCommonGeneral::TwipsToPixels(6000), basCommonGeneral::TwipsToPixels(4200));

    connect(m_cboRefreshType, &QComboBox::activated, this, &frmProperty::onRefreshTypeChosen);
    connect(cmdOK, &QPushButton::clicked, this, &frmProperty::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Runs last, as it writes to the boxes and combos made above.
    load();
}

// Puts in default times first and then overwrites them from the stored mode. Without main data the
// defaults stay and the text boxes are not touched.
void frmProperty::load()
{
    m_filling = true;
    m_cboRefreshType->clear();
    m_cboRefreshType->addItem(QStringLiteral("標準"), 0);
    m_cboRefreshType->addItem(RealTime, 1);
    m_cboRefreshInterval->clear();
    m_cboRefreshInterval->addItems({QStringLiteral("15秒"), QStringLiteral("30秒"), QStringLiteral("45秒"),
                                    QStringLiteral("60秒")});
    m_cboRefreshInterval->setCurrentText(QStringLiteral("60秒"));
    m_cboRefreshYuyo->clear();
    m_cboRefreshYuyo->addItems({QStringLiteral("0秒"), QStringLiteral("30秒"), QStringLiteral("60秒"),
                                QStringLiteral("90秒"), QStringLiteral("120秒")});
    m_cboRefreshYuyo->setCurrentText(QStringLiteral("60秒"));

    if (const clsMainData* mainData = m_refs.mainData) {
        m_txtData[BoxName]->setText(mainData->TaikaiName());
        // A zero date is shown as an empty box instead of being formatted as a day.
        m_txtData[BoxDate]->setText(mainData->TaikaiDate().roundedSeconds() == 0
                                        ? QString()
                                        : CbasGeneral::FormatTime(mainData->TaikaiDate(), QStringLiteral("yyyy/mm/dd")));
        m_txtData[BoxTerrain]->setText(mainData->TaikaiTerrain());
        m_txtData[BoxUrl]->setText(mainData->WebPageUrl());
        m_txtData[BoxKeyword]->setText(mainData->FileNameKey());

        // The stored mode is a name, followed for real time by the interval and the delay,
        // separated by commas. value() gives an empty text for a field that is not there, so a
        // short mode does not read past the list.
        const QStringList mode = mainData->RefreshType().split(u',');
        const bool realTime = mode.value(0) == RealTime;
        m_cboRefreshType->setCurrentIndex(realTime ? 1 : 0);
        if (realTime) {
            auto setSeconds = [](QComboBox* combo, const QString& field) {
                // A field that reads as one minute thirty is shown as "90秒"; one that does not
                // read as a time leaves the default of 60 seconds.
                if (const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(field))
                    combo->setCurrentText(QString::number(CbasGeneral::TimeToSeconds(*time)) + QStringLiteral("秒"));
            };
            setSeconds(m_cboRefreshInterval, mode.value(1));
            setSeconds(m_cboRefreshYuyo, mode.value(2));
        }
    }
    // The combo's activated signal comes from the operator's choice and not from setCurrentIndex,
    // so the enabled state is set by hand here.
    onRefreshTypeChosen();
    // The values shown are what OK compares with: an earlier showing's
    // edit, sent already, does not count again.
    m_changed = false;
    m_filling = false;
}

// textChanged also fires for setText, so edits are counted only while load is not filling the
// boxes.
void frmProperty::onTextEdited()
{
    if (!m_filling)
        m_changed = true;
}

// Row 1 is real time, in the order load adds the rows. The two time combos are used for that mode
// alone.
void frmProperty::onRefreshTypeChosen()
{
    const bool realTime = m_cboRefreshType->currentIndex() == 1;
    m_cboRefreshInterval->setEnabled(realTime);
    m_cboRefreshYuyo->setEnabled(realTime);
}

// Reads the number at the start of the text, so "45秒" gives 45, and rounds halves to the even
// neighbour, so 2.5 gives 2. 32767 passes and 32768 is refused. The range is tested before the
// cast because converting a double that does not fit an int is undefined, and isfinite is needed
// because a NaN would pass both comparisons.
std::optional<int> frmProperty::comboSeconds(const QComboBox* combo, const QString& caption)
{
    const double seconds = NumberText::roundHalfEven(NumberText::leadingNumber(combo->currentText()));
    if (!std::isfinite(seconds) || seconds > std::numeric_limits<qint16>::max()
        || seconds < std::numeric_limits<qint16>::min()) {
        m_refs.raiseError(caption + QStringLiteral("は32767秒以下で入力してください"));
        return std::nullopt;
    }
    return int(seconds);
}

void frmProperty::accept()
{
    // Everything is checked before anything is sent.
    QString mode = Normal;
    // A refused time returns with the window still open, so the operator can correct it. In the
    // standard mode the two combos are not read at all.
    if (m_cboRefreshType->currentIndex() == 1) {
        const std::optional<int> interval = comboSeconds(m_cboRefreshInterval, QStringLiteral("更新間隔"));
        if (!interval)
            return;
        const std::optional<int> delay = comboSeconds(m_cboRefreshYuyo, QStringLiteral("確定遅延猶予"));
        if (!delay)
            return;
        mode = RealTime + u',' + CbasGeneral::FormatTime(TimeValue::fromSeconds(*interval), HmsPattern) + u','
            + CbasGeneral::FormatTime(TimeValue::fromSeconds(*delay), HmsPattern);
    }

    clsNetworkSend send(m_refs.network);
    // One edited box is enough to send all five texts, as they travel in a single record.
    if (m_changed) {
        // A date needs its day: a time alone is no event date.
        const std::optional<TimeValue> typed = CbasGeneral::ReadDateTime(m_txtData[BoxDate]->text());
        // A typed "10:30" is 37,800,000 ms, less than the 86,400,000 of one day, so the date goes
        // out empty, as it does for a text that cannot be read.
        const QString date = typed && typed->milliseconds() >= TimeValue::MsPerDay
            ? CbasGeneral::FormatTime(*typed, QStringLiteral("yyyy/mm/dd"))
            : QString();
        // Each text is cleaned on its own, so a "," or ";" typed in it stays
        // inside its field instead of adding a field or a record.
        auto text = [this](int box) { return CbasGeneral::CleanFieldValue(m_txtData[box]->text()); };
        const QString name = text(BoxName);
        const QString terrain = text(BoxTerrain);
        send.SendOperationLog(QString(), QStringLiteral("【大会情報】 ") + name + u',' + date + u',' + terrain);
        // Fields are told apart by their position, so an empty one keeps its comma: no date gives
        // "name,,terrain" and so on.
        send.SendKeyData(QStringLiteral("大会データ"),
                         QStringList{name, date, terrain, text(BoxUrl), text(BoxKeyword)}.join(u','));
    }
    // The comparison is by text, so the times must be formatted in the way the stored mode holds
    // them, or an unchanged mode would be sent again. Without main data there is nothing to
    // compare with and the mode is sent.
    if (!m_refs.mainData || mode != m_refs.mainData->RefreshType()) {
        send.SendOperationLog(QString(), QStringLiteral("【確定方式】 ") + mode);
        send.SendKeyData(QStringLiteral("確定方式"), mode);
    }
    close();
}
