/*
 * Builds a text summary of one class and keeps it on screen in a read-only dialog. ClassInfoText
 * does the reading and formatting without touching a widget, and FillClassInfo copies its three
 * parts into the name label, the text area and the six boxes. DataSet stores the class index
 * first, because a refresh signal and the class editor request both work from that stored index.
 * Opening and refreshing share the same fill, so a class that cannot be read closes the window in
 * either case.
 */
#include "frmClassInfo.h"

#include <common/CbasGeneral.h>
#include <common/print/PrintFont.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString NoSetting = QStringLiteral("設定なし");

// Pads to six byte columns so that the counts and the 人 after them line up from one line to the
// next in the fixed-pitch text area.
QString countText(qint32 count)
{
    return CbasGeneral::AlignByteWidth(QString::number(count), 6, true, true);
}

QString elapsed9(TimeValue value)
{
    return CbasGeneral::AlignByteWidth(basCommonData::FormatElapsedTime(value, true), 9, true, true);
}

// The shortest plain decimal that reads back as the same single-precision
// number: 150, 150.5.
QString percentText(float value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Falls back to QString's general number format if the digits did not fit the buffer, so a
    // percentage always yields some text.
    if (error != std::errc())
        return QString::number(double(value));
    return QString::fromLatin1(buffer, end - buffer);
}

// Full-width digits are turned into half-width ones before parsing. A result that does not read as
// a time gives nothing, and callers must handle that case.
std::optional<TimeValue> resultTime(const QString& result)
{
    return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result));
}

QString clubPart(const clsRunnerData& runner)
{
    const QString club = runner.Shozoku();
    return club.isEmpty() ? QString() : QStringLiteral(" (") + club + u')';
}

// The prize state and the lowest rank still listed as a prize winner.
std::pair<QString, qint32> prizeState(const clsClassData& c)
{
    const RunnerCollection& results = c.ResultOrder();
    const QString fixedNone = QStringLiteral("確定(表彰者なし)");
    const QString fixed = QStringLiteral("確定");
    const QString open = QStringLiteral("未確定");
    // While runners are still out, the state hangs on whoever stands at the last prize place. Once
    // nobody is out, the result list can no longer grow, and the code after this block applies.
    if (c.RunnerCount(mdrNoRet) != 0) {
        // There cannot be more winners than starters: with 3 prize places and 2 starters the
        // deciding position is 2. The result positions count from 1, so item(n) is exactly the
        // last prize place.
        const qint32 n = std::min(c.PrizeCount(), c.RunnerCount(mdrStart));
        if (n <= 0)
            return {fixedNone, 0};
        // Fewer results than prize places means places are still free, so everyone listed so far
        // is shown and the state stays open.
        if (results.count() < n)
            return {open, results.count()};
        const clsRunnerData& last = *results.item(n);
        switch (last.Status()) {
        // A disqualified runner at the last prize place means the places are not all filled by
        // valid results. The scan finds the last position up to n that is not disqualified: with n
        // = 3 and positions 2 and 3 disqualified, a becomes 1. It stays 0 when all of them are
        // disqualified, and then no winner is listed.
        case rdsDISQ: {
            qint32 a = 0;
            for (qint32 i = 1; i <= n; ++i)
                if (results.item(i)->Status() != rdsDISQ)
                    a = i;
            return {open, a};
        }
        case rdsReturn: {
            const std::optional<TimeValue> time = resultTime(last.Result());
            // Without a time the minutes left cannot be worked out.
            if (!time)
                return {open, n};
            // The wait is the distance between this runner's time and the class's KakuteiRecord,
            // taken without its sign. Whole days are dropped and seconds are cut off: a difference
            // of 12 minutes 34 seconds is 754 seconds, and 754 / 60 shows as 12.
            const TimeValue d = *time - c.KakuteiRecord();
            qint64 seconds = d.roundedSeconds();
            if (seconds < 0)
                seconds = -seconds;
            const qint64 minutes = seconds % 86400 / 60;
            return {QStringLiteral("未確定(約") + QString::number(minutes) + QStringLiteral("分後に確定)"), n};
        }
        default:
            return {fixed, n};
        }
    }
    // Nobody is out any more, so the prizes are settled. With 3 places but only 2 results the
    // lowest listed rank is 2.
    if (c.PrizeCount() == 0 || results.isEmpty())
        return {fixedNone, 0};
    return {fixed, std::min(results.count(), c.PrizeCount())};
}

// Works in milliseconds and rounds once at the end: 150 percent of a top time of 1:00:00 is 1.5 *
// 3600000 = 5400000 ms, or 1:30:00.
QString percentLine(float percent, TimeValue top)
{
    const qint64 ms = std::llround(double(percent) / 100.0 * double(top.milliseconds()));
    return QStringLiteral("　　") + percentText(percent) + QStringLiteral("%　　　　　")
        + elapsed9(TimeValue::fromMilliseconds(ms)) + CrLf;
}

// The order of the returned list is the box index used by m_txtData, not the order in which the
// boxes stand on screen. Moving an entry here would put its text under another caption.
QStringList settingTexts(const clsClassData& c)
{
    auto numberOr = [](qint32 value) { return value == 0 ? NoSetting : QString::number(value); };
    const qint32 limitMinutes = CbasGeneral::TimeToMinutes(c.LimitTime());
    // The test uses rounded seconds, so a limit that rounds to zero seconds counts as not set.
    const bool hasLimitTime = c.LimitTime().roundedSeconds() != 0;
    const bool hasLimitPercent = c.LimitPercent() != 0;
    QString limit = NoSetting;
    // With both limits set they are joined in one text, such as 150％ かつ 90分; the two branches
    // below handle one limit alone.
    if (hasLimitPercent && hasLimitTime)
        limit = percentText(c.LimitPercent()) + QStringLiteral("％ かつ ") + QString::number(limitMinutes)
            + QStringLiteral("分");
    else if (hasLimitTime)
        limit = QString::number(limitMinutes) + QStringLiteral("分");
    else if (hasLimitPercent)
        limit = percentText(c.LimitPercent()) + QStringLiteral("％");
    QString shift = NoSetting;
    const qint64 shiftSeconds = c.ShiftTime().roundedSeconds();
    if (shiftSeconds > 0)
        shift = QString::number(CbasGeneral::TimeToMinutes(c.ShiftTime())) + QStringLiteral("分遅発");
    else if (shiftSeconds < 0)
        shift = QString::number(CbasGeneral::TimeToMinutes(-c.ShiftTime())) + QStringLiteral("分早発");
    return {
        numberOr(c.PrizeCount()),
        numberOr(c.ControlCount()),
        limit,
        c.PrizePercent() == 0 ? NoSetting : percentText(c.PrizePercent()) + QStringLiteral("％"),
        numberOr(c.CapacityCount()),
        shift,
    };
}

} // namespace

std::optional<ClassInfoTexts> ClassInfoText(const clsMainData& mainData, qint32 classIndex)
{
    // Class positions count from 1, so 0, negative values and anything above the class count are
    // turned away before the data is asked.
    if (classIndex < 1 || classIndex > mainData.ClassCount(mdcAll))
        return std::nullopt;
    std::shared_ptr<clsClassData> classData;
    // A failed lookup is treated like a class that is gone, so a refresh closes the window and no
    // exception reaches the signal handler.
    try {
        classData = mainData.ClassData(classIndex);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    if (!classData)
        return std::nullopt;
    // The reference is valid only while classData holds the object, so the shared pointer has to
    // stay in scope until the texts are finished.
    const clsClassData& c = *classData;
    const RunnerCollection& results = c.ResultOrder();

    ClassInfoTexts texts;
    texts.className = CbasGeneral::ToFullWidth(c.ClassName());

    const auto [state, a] = prizeState(c);
    QString text = QStringLiteral("【表彰対象者】　　") + state + CrLf;
    // The limit is compared with the rank, not with the number of lines, so two runners sharing
    // rank 3 are both listed when the limit is 3. Leaving at the first higher rank relies on the
    // result order being sorted by rank; entries without a positive rank are passed over and do
    // not end the list.
    for (const auto& runner : results) {
        if (runner->Rank() > a)
            break;
        if (runner->Rank() <= 0)
            continue;
        text += QStringLiteral("　") + basCommonData::FormatRunnerField(mainData, *runner, 1)
            + CbasGeneral::ToFullWidth(basCommonData::FormatRunnerField(mainData, *runner, 12)) + QStringLiteral("位")
            + QStringLiteral("　　　　　") + basCommonData::FormatRunnerField(mainData, *runner, 5) + QStringLiteral("  ")
            + runner->Namae() + clubPart(*runner) + CrLf;
    }
    text += CrLf;

    const QString limitText = c.LimitTime().roundedSeconds() != 0 ? elapsed9(c.LimitTime()) : QString();
    QString percentLines;
    if (!results.isEmpty()) {
        // The percentage limits are measured from the first runner in result order. If that result
        // is not a time, for example, there is no base to multiply and both lines are left out.
        if (const std::optional<TimeValue> top = resultTime(results.item(1)->Result())) {
            if (c.PrizePercent() != 0)
                percentLines += percentLine(c.PrizePercent(), *top);
            if (c.LimitPercent() != 0)
                percentLines += percentLine(c.LimitPercent(), *top);
        }
    }
    // The heading appears when either kind of limit has text. With percentages alone its own line
    // carries no time, and the percentage lines follow below it.
    if (!limitText.isEmpty() || !percentLines.isEmpty())
        text += QStringLiteral("【規定時間】　　　") + limitText + CrLf + percentLines + CrLf;

    text += QStringLiteral("【申込者数】　　　") + countText(c.RunnerCount(mdrAll)) + QStringLiteral("人")
        + QStringLiteral("  (事前") + QString::number(c.RunnerCount(mdrPreEntry)) + QStringLiteral("人・")
        + QStringLiteral("当日") + QString::number(c.RunnerCount(mdrGenuinOpenEntry)) + QStringLiteral("人)") + CrLf;
    text += QStringLiteral("　　欠席　　　　　") + countText(c.RunnerCount(mdrGenuinDNS)) + QStringLiteral("人") + CrLf;
    text += QStringLiteral("　　出走　　　　　") + countText(c.RunnerCount(mdrStart)) + QStringLiteral("人") + CrLf;
    text += QStringLiteral("　　未帰還者数　　") + countText(c.RunnerCount(mdrNoRet)) + QStringLiteral("人") + CrLf;
    text += QStringLiteral("　　帰還者数　　　") + countText(c.RunnerCount(mdrReturn)) + QStringLiteral("人") + CrLf;
    text += QStringLiteral("　　確定数　　　　") + countText(c.RunnerCount(mdrRankFixed)) + QStringLiteral("人") + CrLf
        + CrLf;

    const QString hms = QStringLiteral("hh:nn:ss");
    text += QStringLiteral("【スタート時間】  ") + CbasGeneral::FormatTime(c.TopStart(), hms) + QStringLiteral("～")
        + CbasGeneral::FormatTime(c.LastStart(), hms) + CrLf;
    const RunnerCollection& starts = c.StartOrder();
    // Taking the smaller of the two counts keeps item(all) inside the start list, and zero skips
    // both name lines.
    const qint32 all = std::min(c.RunnerCount(mdrAll), qint32(starts.count()));
    if (all > 0) {
        const clsRunnerData& top = *starts.item(1);
        const clsRunnerData& last = *starts.item(all);
        text += QStringLiteral("　　トップ　　　　　") + top.Namae() + clubPart(top) + CrLf;
        text += QStringLiteral("　　ラスト　　　　　") + last.Namae() + clubPart(last) + CrLf;
    }
    text += CrLf;
    text += QStringLiteral("【パンチ方式】　　") + c.PunchType() + CrLf;
    // The last line break is cut off so that the text area does not end in an empty line.
    text.chop(CrLf.size());

    texts.info = text;
    texts.settings = settingTexts(c);
    return texts;
}

frmClassInfo::frmClassInfo(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmClassInfo"));
    setWindowTitle(QStringLiteral("クラス情報"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lblClassName = new QLabel(this);
    m_lblClassName->setObjectName(QStringLiteral("lblClassName"));
    QFont big = m_lblClassName->font();
    big.setPointSize(16);
    big.setBold(true);
    m_lblClassName->setFont(big);
    m_lblClassName->setStyleSheet(QStringLiteral("color: #0000c0; background: #e0e8ff; padding: 4px;"));

    m_txtInfo = new QPlainTextEdit(this);
    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    m_txtInfo->setReadOnly(true);
    m_txtInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Byte columns line up only in the fixed-pitch face.
    const QFont fixed = PrintFontTable::fixedPitchScreenFont();
    m_txtInfo->setFont(fixed);

    // Box index and caption, in the order the boxes stand.
    const std::pair<int, const char16_t*> boxes[] = {
        {0, u"表彰対象数"}, {1, u"ポスト数"}, {4, u"通過人数"},
        {3, u"表彰制限時間"}, {2, u"競技制限時間"}, {5, u"スタート時間変更"},
    };
    auto* settings = new QGridLayout;
    int row = 0;
    // The first three boxes fill the left half and the next three the right, with the label and
    // the box in neighbouring columns. The fourth one, row 3, lands in grid row 0 at columns 2 and
    // 3. The object name and the array slot follow the box index instead, which ties them to
    // settingTexts.
    for (const auto& [index, caption] : boxes) {
        auto* label = new QLabel(QString::fromUtf16(caption), this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtData%1").arg(index));
        box->setReadOnly(true);
        box->setFrame(false);
        // The three on the left are counts.
        if (row < 3)
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The filter sits on the setting boxes alone, so a double click in the information text
        // still selects a word as usual.
        box->installEventFilter(this);
        m_txtData[index] = box;
        settings->addWidget(label, row % 3, (row / 3) * 2);
        settings->addWidget(box, row % 3, (row / 3) * 2 + 1);
        ++row;
    }

    auto* cmdChange = new QPushButton(QStringLiteral("クラス設定変更"), this);
    cmdChange->setObjectName(QStringLiteral("cmdChange"));
    cmdChange->setDefault(true);
    auto* cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdChange);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblClassName);
    layout->addWidget(m_txtInfo, 1);
    layout->addLayout(settings);
    layout->addLayout(buttons);
    resize(basCommonGeneral::TwipsToPixels(7200), basCommonGeneral::TwipsToPixels(7800));

    connect(cmdChange, &QPushButton::clicked, this, &frmClassInfo::openClassEdit);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The receiver and the facade are both optional: without the first the window does not follow
    // the data, and without the second the edit request reaches nobody.
    if (refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataRefresh, this, &frmClassInfo::RefreshData);
    if (clsVezuvuStandardFunction* facade = refs.facade)
        connect(this, &frmClassInfo::classEditRequested, facade, &clsVezuvuStandardFunction::ShowClassEdit);
}

void frmClassInfo::DataSet(qint32 id)
{
    // Both forms of address lead to the same class: 10000005 and 5 each give 5.
    m_classIndex = id % 10000000;
    // The fill comes before showing, so a missing class never flashes up an empty window.
    if (!FillClassInfo())
        return;
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmClassInfo::RefreshData()
{
    FillClassInfo();
}

bool frmClassInfo::FillClassInfo()
{
    // Missing main data is handled the same way as a missing class.
    const std::optional<ClassInfoTexts> texts =
        m_refs.mainData ? ClassInfoText(*m_refs.mainData, m_classIndex) : std::nullopt;
    if (!texts) {
        close();
        return false;
    }
    m_lblClassName->setText(texts->className);
    m_txtInfo->setPlainText(texts->info);
    for (int i = 0; i < 6; ++i)
        m_txtData[i]->setText(texts->settings.value(i));
    return true;
}

void frmClassInfo::openClassEdit()
{
    // Deleted later, so the request still goes out from this window.
    close();
    emit classEditRequested(m_classIndex);
}

bool frmClassInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        openClassEdit();
        // The double click is consumed here, so the line edit does not go on to select text in a
        // window that is closing.
        return true;
    }
    return FunctionWindow::eventFilter(watched, event);
}
