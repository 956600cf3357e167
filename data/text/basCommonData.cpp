/*
 * Turns runner data, times and leg numbers into short display texts, many of them padded to a
 * fixed column width, and turns result texts and IDs into numbers. FormatRunnerField picks a text
 * by field number and builds it with the local helpers, taking its marks from StatusMark and its
 * result columns from FormatElapsedTime, which also serves the lap cells. Times are mostly judged
 * by their rounded seconds, so that what is decided agrees with what is shown. The functions keep
 * no state between calls.
 */
#include "basCommonData.h"

#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsResultMatrix.h>
#include <data/main/clsRunnerData.h>

#include <common/CbasGeneral.h>
#include <common/NumberText.h>


#include <limits>
#include <optional>

namespace basCommonData {

namespace {

constexpr qint64 SecondsPerHour = 3600;
constexpr qint64 SecondsPerDay = 86400;
// The last start second that still counts as a start time; from here on a
// start is a free start.
constexpr qint64 LastStartSecond = SecondsPerDay - 1;

const QString PinchRunnerText = QStringLiteral("代走");
const QString ReferRecordText = QStringLiteral("参考");

QString right(const QString& text, int width)
{
    return CbasGeneral::AlignByteWidth(text, width, true, true);
}

QString left(const QString& text, int width)
{
    return CbasGeneral::AlignByteWidth(text, width, false, true);
}

// The result as a time of day or duration, when it reads as one.
std::optional<TimeValue> resultTime(const QString& result)
{
    // Narrowed first, so that a time typed in full-width digits is also recognised.
    return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result));
}

bool isRanked(const clsRunnerData& runner)
{
    // Ranks 0 and -2 are shown as no rank; other values, further negative ones included, are
    // printed as they are.
    return runner.Rank() != 0 && runner.Rank() != -2;
}

QString rankText(const clsRunnerData& runner)
{
    return QString::number(runner.Rank());
}

// The runner's class says whether it reads e-cards; a runner cut loose from
// a cleared event has no class and counts as one without.
bool classUsesEcard(const clsRunnerData& runner)
{
    const clsClassData* classData = runner.ClassData();
    return classData && classData->UseEcard();
}

QString checkMark(const clsMainData& mainData, const clsRunnerData& runner)
{
    // A penacheck time of 0 means that the check has not been run. A returned runner then gets no
    // mark, and a fixed rank or a disqualification shows "◆" in place of "●". Once it has been
    // run, a disqualified runner gets "●" whatever the class, but a fixed rank without a check
    // does so only in a class with e-cards.
    const bool checkRun = mainData.PenacheckTime().roundedSeconds() != 0;
    switch (runner.Status()) {
    case rdsReturn:
        return checkRun && classUsesEcard(runner) ? QStringLiteral("○") : QString();
    case rdsChecked:
        return QStringLiteral("○");
    case rdsRankFixed:
        return checkRun && classUsesEcard(runner) ? QStringLiteral("●") : QStringLiteral("◆");
    case rdsCheckedRankFixed:
        return QStringLiteral("●");
    case rdsDISQ:
        return checkRun ? QStringLiteral("●") : QStringLiteral("◆");
    case rdsNoRet:
    case rdsDNS:
        break;
    }
    return QString();
}

bool rankFixedOrDisqualified(const clsRunnerData& runner)
{
    const rdStatusTypeConst s = runner.Status();
    return s == rdsRankFixed || s == rdsCheckedRankFixed || s == rdsDISQ;
}

// A "?" result, or an automatic record that disagrees with the automatic
// goal time while nobody has accepted, disqualified or corrected it.
bool needsCaution(const clsRunnerData& runner)
{
    // Tested before the permission, so a "?" result calls for caution even when the irregular data
    // has been accepted.
    if (runner.Result() == u"?")
        return true;
    const clsResultMatrix& matrix = runner.ResultMatrix();
    return matrix.IrregularData() && !matrix.IrregularPermission() && !runner.Disquarify()
        && matrix.ModifyTime().roundedSeconds() == 0;
}

QString idText(qint32 id)
{
    // Widened before the sign is turned, because the lowest qint32 has no positive counterpart.
    // The sign stands outside the three padded digits: 7 gives "007", -7 gives "-007" and 1234
    // stays "1234".
    const qint64 magnitude = id < 0 ? -qint64(id) : qint64(id);
    return (id < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1").arg(magnitude, 3, 10, QLatin1Char('0'));
}

bool isFreeStart(TimeValue startTime)
{
    const qint64 seconds = startTime.roundedSeconds();
    // A start at exactly midnight cannot be told from no start time, so 0 is free, as is
    // everything from 23:59:59 on; 86398 seconds, 23:59:58, is still a start time.
    return seconds == 0 || seconds >= LastStartSecond;
}

QString timeText(TimeValue value, const QString& pattern)
{
    return CbasGeneral::FormatTime(value, pattern);
}

// The time's hour as the time patterns show it (rounded, days dropped).
qint64 hourOf(TimeValue value)
{
    qint64 seconds = value.roundedSeconds();
    if (seconds < 0)
        seconds = -seconds;
    // 26:00:00 is 93600 seconds; less one day that leaves 7200, so the hour is 2. Callers use hour
    // 0 to choose a pattern without hours.
    return seconds % SecondsPerDay / SecondsPerHour;
}

QString resultColumn(const clsRunnerData& runner, const QString& lead, int codeWidth)
{
    const QString result = runner.Result();
    // A time takes nine columns. Both callers choose lead and codeWidth to add up to nine as well,
    // 3 + 6 and 2 + 7, so times and codes fill the same column.
    if (const std::optional<TimeValue> time = resultTime(result))
        return right(FormatElapsedTime(*time, true), 9);
    return lead + left(CbasGeneral::Trim(result), codeWidth);
}

// Each branch fills five columns: rank 3 gives "   3 ", and with the time limit exceeded "  (3)".
// A substitute runner goes before a reference record, and both go before the rank, so neither
// shows a number.
QString rankField0(const clsRunnerData& runner)
{
    if (runner.PinchRunner())
        return PinchRunnerText + u' ';
    if (runner.ReferRecord())
        return ReferRecordText + u' ';
    if (!isRanked(runner))
        return QString(5, u' ');
    if (runner.TimeOver())
        return right(u'(' + rankText(runner), 4) + u')';
    return right(rankText(runner), 4) + u' ';
}

// Field texts that only name the substitute or reference case, else fall
// through to the caller's rank text.
std::optional<QString> pinchOrRefer(const clsRunnerData& runner, const QString& pinch, const QString& refer)
{
    if (runner.PinchRunner())
        return pinch;
    if (runner.ReferRecord())
        return refer;
    return std::nullopt;
}

QString ksenField(const clsRunnerData& runner)
{
    const clsResultMatrix& matrix = runner.ResultMatrix();
    const QString hms = QStringLiteral("hh:nn:ss");
    // The first source that has something wins: the result text, then the recorded time, then the
    // goal time less the start. The difference is formed only when there is a goal time, as a
    // missing one would otherwise yield a meaningless duration.
    if (!matrix.KsenResult().isEmpty())
        return matrix.KsenResult();
    if (matrix.KsenRecordTime().roundedSeconds() != 0)
        return timeText(matrix.KsenRecordTime(), hms);
    if (matrix.KsenGoalTime().roundedSeconds() != 0)
        return timeText(matrix.KsenGoalTime() - runner.StartTime(), hms);
    return QString();
}

QString modifyField(const clsRunnerData& runner)
{
    const TimeValue modify = runner.ResultMatrix().ModifyTime();
    const qint64 seconds = modify.roundedSeconds();
    // The sign is taken from the rounded seconds, so a correction that rounds to 0 gives an empty
    // text and not a signed zero.
    if (seconds == 0)
        return QString();
    return (seconds > 0 ? QStringLiteral("+") : QStringLiteral("-")) + timeText(modify, QStringLiteral("hh:nn:ss"));
}

QString fullWidthNumber(int n)
{
    return CbasGeneral::ToFullWidth(QString::number(n));
}

QString numberIn2(int n)
{
    return right(QString::number(n), 2);
}

// "△"/"◎" and full-width digits below 10, the number in two columns above.
QString markedLegEnd(int n, bool isEnd, const QString& endMark)
{
    if (isEnd)
        return endMark;
    // A full-width digit is as wide as two half-width ones, so "９" and "10" keep the captions
    // aligned.
    return n < 10 ? fullWidthNumber(n) : numberIn2(n);
}

} // namespace

QString FormatTimeDifference(TimeValue value, TimeValue previous, TimeValue top)
{
    // An exact zero stands for no time. The plus sign below is fixed text, so value must not lie
    // before top. Gaps below 100 minutes give 14 columns: six, a blank and seven.
    if (value.isZero())
        return {};
    // Padded, never truncated: cutting "+101:05" to six columns would show
    // a gap ten times too small.
    const QString toTop = u'+' + CbasGeneral::FormatMinuteSecond(value - top, QStringLiteral(":"));
    const QString toPrevious = u'[' + CbasGeneral::FormatMinuteSecond(value - previous, QStringLiteral(":")) + u']';
    return toTop.rightJustified(6, u' ') + u' ' + toPrevious.rightJustified(7, u' ');
}

QString FormatElapsedTime(TimeValue value, bool useMarks)
{
    // Everything is decided on whole seconds: a value a hair below a full
    // hour or day is shown as that hour or day, never as "00:00".
    const qint64 seconds = value.roundedSeconds();
    QString text;
    // From a full day on no text is made, and the padding below turns it into seven blanks; 86399
    // seconds still gives 23:59:59.
    if (seconds < SecondsPerDay) {
        const qint64 magnitude = seconds < 0 ? -seconds : seconds;
        QString pattern;
        // The pattern drops leading units that are zero: with marks, 3725 seconds give 1:02'05,
        // 725 give 12'05 and 65 give 1'05. The sign is put in front by hand, so the pattern is
        // chosen by the magnitude.
        if (magnitude >= SecondsPerHour)
            pattern = useMarks ? QStringLiteral("h:nn'ss") : QStringLiteral("h:nn:ss");
        else if (magnitude >= 10 * 60)
            pattern = useMarks ? QStringLiteral("nn'ss") : QStringLiteral("nn:ss");
        else
            pattern = useMarks ? QStringLiteral("n'ss") : QStringLiteral("n:ss");
        text = (seconds < 0 ? QStringLiteral("-") : QString())
            + CbasGeneral::FormatTime(TimeValue::fromSeconds(magnitude), pattern);
    }
    // Padded before the closing mark is added, so the seconds stand in the same columns with and
    // without hours. Longer texts, such as those from ten hours on, are not cut.
    if (text.size() < 7)
        text = QString(7 - text.size(), u' ') + text;
    if (useMarks)
        text += u'"';
    return text;
}

qint32 ParseResultCode(const QString& resultText)
{
    // Trimmed again after narrowing, so a full-width blank typed behind a
    // code does not turn "DNF" into another code.
    const QString t =
        CbasGeneral::Trim(CbasGeneral::ToHalfWidth(CbasGeneral::Trim(resultText).toUpper()));
    // An apostrophe or a colon is enough to make the text a time, code 0, without reading it. An
    // empty text and "OK" get the same code.
    if (t.isEmpty() || t.contains(u'\'') || t.contains(u':') || t == u"OK")
        return 0;
    if (t == u"DNS")
        return 99;
    if (t.startsWith(u'P')) {
        // 0 is the code of a time and the penalty codes order disqualified
        // runners behind the timed ones, so a penalty must be a positive
        // number that fits.
        const double rounded = NumberText::roundHalfEven(NumberText::leadingNumber(t.mid(1)));
        // Written as a negated comparison so that a value that is not a number is caught too. The
        // upper limit has to be tested before the cast, which is undefined for a double outside
        // the qint32 range.
        if (!(rounded >= 1) || rounded > double(std::numeric_limits<qint32>::max()))
            return 98;
        return qint32(rounded);
    }
    if (t == u"DNF")
        return 90;
    if (t == u"ECL" || t == u"CCL")
        return 91;
    if (t == u"DNQ")
        return 92;
    // Must stay behind DNS, DNF and DNQ, which begin with the same letter and have codes of their
    // own. It takes the rest, such as "DISQ"; other texts, "?" among them, end up with 98.
    if (t.startsWith(u'D'))
        return 93;
    return 98;
}

qint32 GsysCheckSum(qint32 id)
{
    // Rounds down where the C++ division rounds towards zero: -7 by 10 gives -1, not 0. That keeps
    // each digit between 0 and 9 for negative IDs too.
    auto floorDiv = [](qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto digit = [&](qint64 unit) { return floorDiv(id, unit) - floorDiv(id, unit * 10) * 10; };
    // The part above the hundreds enters whole, not digit by digit. For 1234 the sum is 1 + 4 + 9
    // + 16 + 19 = 49, for 12345 it is 12 + 6 + 12 + 20 + 19 = 69.
    const qint64 sum = floorDiv(id, 1000) + 2 * digit(100) + 3 * digit(10) + 4 * digit(1) + 19;
    // IDs are never negative; should one be, the number still stays 0 to 99.
    return qint32(((sum % 100) + 100) % 100);
}

QString StatusMark(const clsMainData& mainData, const clsRunnerData& runner, int style)
{
    QString mark;
    switch (style) {
    case 1:
        mark = rankFixedOrDisqualified(runner) ? QStringLiteral("* ") : QStringLiteral("  ");
        break;
    case 5:
        mark = rankFixedOrDisqualified(runner) ? QStringLiteral("・") : QStringLiteral("\u3000");
        break;
    case 2:
    case 3:
    case 4:
        mark = checkMark(mainData, runner);
        break;
    // An unknown style leaves here, before the caution test, and so gets no question mark either.
    default:
        return QString();
    }
    // The caution replaces the mark instead of joining it, so a "●" disappears behind it. Style 1
    // uses a half-width question mark and a blank to keep its two columns.
    if (!mainData.IgnoreEcardCautionMark() && needsCaution(runner))
        mark = style == 1 ? QStringLiteral("? ") : QStringLiteral("？");
    return mark;
}

QString FormatRunnerField(const clsMainData& mainData, const clsRunnerData& runner, int fieldNo)
{
    // Several fields show the same value twice, once padded for a column and once bare: age in 6
    // and 9, goal time in 17 and 18, rank in 21 and 12. The padded ones return blanks when there
    // is no value, which keeps the following columns in place; the bare ones return an empty text.
    switch (fieldNo) {
    case 0:
        return rankField0(runner);
    case 1:
        return left(StatusMark(mainData, runner, 3), 2);
    case 2:
        return u'(' + idText(runner.ID()) + u')';
    case 3:
        return runner.EcardNum() < 1 ? QString(7, u' ') : u'<' + QString::number(runner.EcardNum()) + u'>';
    case 4:
        return left(runner.Namae(), 16);
    case 5:
        return resultColumn(runner, QStringLiteral("   "), 6);
    case 6:
        return runner.Age() == 0 ? QStringLiteral("  ") : right(QString::number(runner.Age()), 2);
    case 7:
        return left(runner.Shozoku(), 16);
    case 8:
        return left(runner.Furigana(), 24);
    case 9:
        return runner.Age() == 0 ? QString() : QString::number(runner.Age());
    // Unlike field 5 this one has no marks and is not padded to a width; a code still gets three
    // blanks in front.
    case 10: {
        const QString result = runner.Result();
        if (const std::optional<TimeValue> time = resultTime(result))
            return timeText(*time, QStringLiteral("h:nn:ss"));
        return QStringLiteral("   ") + CbasGeneral::Trim(result);
    }
    case 11:
        return runner.RecordTime().roundedSeconds() == 0 ? QString()
                                                         : timeText(runner.RecordTime(), QStringLiteral("h:nn:ss"));
    case 12:
        return pinchOrRefer(runner, PinchRunnerText, ReferRecordText)
            .value_or(isRanked(runner) ? rankText(runner) : QString());
    case 13:
        return ksenField(runner);
    case 14: {
        if (auto text = pinchOrRefer(runner, PinchRunnerText, ReferRecordText))
            return *text;
        if (!isRanked(runner))
            return QString();
        return runner.TimeOver() ? u'(' + rankText(runner) + u')' : rankText(runner);
    }
    case 15:
        return pinchOrRefer(runner, PinchRunnerText, ReferRecordText)
            .value_or(isRanked(runner) ? rankText(runner) + QStringLiteral("位") : QString());
    case 16:
        // The cross is added behind the mark, and stands alone when the runner has no mark.
        return StatusMark(mainData, runner, 2) + (runner.TimeOver() ? QStringLiteral("×") : QString());
    case 17:
        return runner.GoalTime().roundedSeconds() == 0 ? QString(8, u' ')
                                                       : timeText(runner.GoalTime(), QStringLiteral("hh:nn:ss"));
    case 18:
        return runner.GoalTime().roundedSeconds() == 0 ? QString()
                                                       : timeText(runner.GoalTime(), QStringLiteral("hh:nn:ss"));
    case 19:
        return modifyField(runner);
    case 20:
        return left(runner.ClassName(), 8);
    case 21:
        return pinchOrRefer(runner, PinchRunnerText, ReferRecordText)
            .value_or(isRanked(runner) ? right(rankText(runner), 4) : QString(4, u' '));
    case 22:
        // The short forms end in a half-width colon and so take three columns, the same as the
        // rank beside them.
        return pinchOrRefer(runner, QStringLiteral("代:"), QStringLiteral("参:"))
            .value_or(isRanked(runner) ? right(rankText(runner), 3) : QString(3, u' '));
    case 23:
        return resultColumn(runner, QStringLiteral("  "), 7);
    case 24:
    case 25: {
        const QString result = runner.Result();
        const std::optional<TimeValue> time = resultTime(result);
        if (!time)
            return right(CbasGeneral::Trim(result), fieldNo == 24 ? 5 : 9);
        // Field 24 writes digits alone in five columns: 1:02:05 becomes "10205" and 0:12:05
        // becomes " 1205". Field 25 keeps the colons in nine columns and drops a zero hour in the
        // same way.
        if (fieldNo == 24)
            return right(timeText(*time, hourOf(*time) == 0 ? QStringLiteral("nnss") : QStringLiteral("hnnss")), 5);
        return right(timeText(*time, hourOf(*time) == 0 ? QStringLiteral("nn:ss") : QStringLiteral("h:nn:ss")), 9);
    }
    case 26:
        // In fields 26 to 28 the text for a free start is as long as the time it replaces: four,
        // five and eight characters.
        return isFreeStart(runner.StartTime()) ? QStringLiteral("free") : timeText(runner.StartTime(), "hhnn");
    case 27:
        return isFreeStart(runner.StartTime()) ? QStringLiteral(" Free") : timeText(runner.StartTime(), "hh:nn");
    case 28:
        return isFreeStart(runner.StartTime()) ? QStringLiteral("- Free -")
                                               : timeText(runner.StartTime(), "hh:nn:ss");
    default:
        return QString();
    }
}

QString FormatLapCell(TimeValue lapTime, int hide)
{
    if (hide != 0)
        return QString();
    const qint64 seconds = lapTime.roundedSeconds();
    // The two marker values are tested before formatting, since they would otherwise be printed as
    // lap times. Seven columns and a blank match the width of an elapsed time with its closing
    // mark.
    if (seconds == LapTimeArrow.roundedSeconds())
        return right(QStringLiteral("↓"), 7) + u' ';
    if (seconds == LapTimeNotAvailable.roundedSeconds())
        return right(QStringLiteral("n/a"), 7) + u' ';
    return FormatElapsedTime(lapTime, true);
}

QString LegCaption(int controlCount, int legNo, int style)
{
    const bool first = legNo == 1;
    // A course with n controls has n + 1 legs, the last one ending at the goal. With 12 controls
    // style 0 gives " S- 1" for leg 1 and "12- G" for leg 13. Without controls leg 1 is both first
    // and last, " S- G".
    const bool last = legNo == controlCount + 1;
    switch (style) {
    case 0:
        return (first ? QStringLiteral(" S") : numberIn2(legNo - 1)) + u'-'
            + (last ? QStringLiteral(" G") : numberIn2(legNo));
    case 1:
    // Leg 1 reads "△→１" and leg 10 reads "９→10". Styles 2, 3 and 5 below name only the end of the
    // leg and leave blanks where the start would stand.
    case 4:
        return markedLegEnd(legNo - 1, first, QStringLiteral("△")) + QStringLiteral("→")
            + markedLegEnd(legNo, last, QStringLiteral("◎"));
    case 2:
        return QStringLiteral("  -") + (last ? QStringLiteral(" G") : numberIn2(legNo));
    case 3:
    case 5:
        return QStringLiteral("  →") + markedLegEnd(legNo, last, QStringLiteral("◎"));
    default:
        return QString();
    }
}

} // namespace basCommonData
