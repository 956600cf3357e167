#include "clsSportIdentTipData.h"

#include "SportIdentFramer.h"

#include <common/CbasGeneral.h>
#include <data/ecard/clsEcardTagData.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Byte offsets in the unescaped frame: STX and the command byte, then the
// SI-Card 5 data from byte 3 on (the card's own offsets + 3).
constexpr int NumberHigh = 7;
constexpr int NumberLow = 8;
constexpr int Series = 9;
constexpr int StartNumberHigh = 20;
constexpr int StartNumberLow = 21;
constexpr int FinishHigh = 24;
constexpr int FinishLow = 25;
constexpr int PunchCounter = 26;
// Six blocks of 16 bytes; each opens with a code-only record (punches 31 to
// 36, not read) and holds five records of code, time high, time low.
constexpr int FirstRecord = 36;
constexpr int BlockSize = 16;
constexpr int RecordSize = 3;
constexpr int Blocks = 6;
constexpr int RecordsPerBlock = 5;

constexpr TimeValue HalfDay = TimeValue::fromHms(12, 0, 0);

QString hms(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("hh:nn:ss"));
}

} // namespace

void clsSportIdentTipData::checkIndex(int index)
{
    if (index < 1 || index > PunchCount)
        throw std::out_of_range("punch index out of range");
}

qint32 clsSportIdentTipData::ControlNum(int index) const
{
    checkIndex(index);
    return m_codes[size_t(index - 1)];
}

void clsSportIdentTipData::SetControlNum(int index, qint32 code)
{
    checkIndex(index);
    m_codes[size_t(index - 1)] = code;
}

TimeValue clsSportIdentTipData::ControlTime(int index) const
{
    checkIndex(index);
    return m_times[size_t(index - 1)];
}

void clsSportIdentTipData::SetControlTime(int index, TimeValue time)
{
    checkIndex(index);
    m_times[size_t(index - 1)] = time;
}

int clsSportIdentTipData::punchesWithTime() const
{
    // The card counts every punch, but only the first 30 come with a time
    // and a code; the records end at the first empty one.
    const int counted = std::clamp(CheckCount, 0, PunchCount);
    int n = 0;
    while (n < counted && m_codes[size_t(n)] != 0)
        ++n;
    return n;
}

bool clsSportIdentTipData::translatable() const
{
    // The read time is the finish, else the last punch with a time; the
    // card holds at most 50 punches.
    if (CheckCount < 0 || CheckCount > PunchCount)
        return false;
    return !FinishTime.isZero() || punchesWithTime() > 0;
}

void clsSportIdentTipData::Parse(const QString& tipBuffer)
{
    // A reused record keeps nothing of the previous card.
    SINumber = 0;
    StartNumber = 0;
    CheckCount = 0;
    FinishTime = TimeValue();
    m_codes.fill(0);
    m_times.fill(TimeValue());
    m_valid = false;

    bool ok = false;
    const QByteArray frame = SportIdentFramer::unescape(SportIdentFramer::fromHex(tipBuffer, &ok));
    if (!ok)
        return;
    const auto byte = [&frame](int n) -> int { return n < frame.size() ? uchar(frame.at(n)) : 0; };
    const auto word = [&byte](int high) { return byte(high) * 256 + byte(high + 1); };

    SINumber = word(NumberHigh);
    // Series 0 and 1 are not printed on the card.
    if (byte(Series) >= 2)
        SINumber += byte(Series) * 100000;
    StartNumber = word(StartNumberHigh);
    const bool noFinish = byte(FinishHigh) == 0xEE && byte(FinishLow) == 0xEE;
    if (!noFinish)
        FinishTime = TimeValue::fromSeconds(word(FinishHigh));
    CheckCount = byte(PunchCounter) - 1;

    m_log.write(QStringLiteral("SINo ") + QString::number(SINumber));
    m_log.write(QStringLiteral("StNo ") + QString::number(StartNumber));
    m_log.write(QStringLiteral("Count ") + QString::number(CheckCount));
    if (!noFinish)
        m_log.write(QStringLiteral("Finish ") + hms(FinishTime));

    for (int j = 1; j <= Blocks; ++j) {
        for (int k = 1; k <= RecordsPerBlock; ++k) {
            const int index = RecordsPerBlock * (j - 1) + k;
            const int at = FirstRecord + BlockSize * (j - 1) + RecordSize * (k - 1);
            const qint32 code = byte(at);
            const TimeValue time = TimeValue::fromSeconds(word(at + 1));
            m_codes[size_t(index - 1)] = code;
            m_times[size_t(index - 1)] = time;
            m_log.write(QStringLiteral("Ctrl%1 (%2) %3").arg(index).arg(code).arg(hms(time)));
            if (code == 0) {
                m_valid = translatable();
                return;
            }
        }
    }
    m_valid = translatable();
}

clsEcardTagData clsSportIdentTipData::Translate(TimeValue startTime, qint32 finishUnitCode,
                                                TimeValue readingMargin) const
{
    clsEcardTagData record;
    const QString text = TranslateText(startTime, finishUnitCode, readingMargin);
    if (!text.isEmpty())
        record.SetRegnlyFormat(text);
    return record;
}

QString clsSportIdentTipData::TranslateText(TimeValue startTime, qint32 finishUnitCode,
                                            TimeValue readingMargin) const
{
    if (!translatable())
        return QString();

    const auto place = [startTime](TimeValue cardTime) -> std::optional<TimeValue> {
        if (cardTime >= startTime)
            return cardTime;
        if (cardTime + HalfDay >= startTime)
            return cardTime + HalfDay;
        return std::nullopt;
    };
    const auto sinceStart = [&](TimeValue cardTime) {
        const auto placed = place(cardTime);
        return hms(placed ? *placed - startTime : TimeValue());
    };

    // Punches beyond those the card kept a time for are left out: written
    // as code 0 they would be taken for punches at 00:00, and the last of
    // them would give the read time.
    const int punches = punchesWithTime();
    const bool hasFinish = !FinishTime.isZero();
    const TimeValue last = hasFinish ? FinishTime : ControlTime(punches);
    const auto placedLast = place(last);
    const TimeValue readTime = placedLast.value_or(last) + readingMargin;

    QString text = CbasGeneral::FormatTime(readTime, QStringLiteral("yy/mm/dd hh:nn:ss"));
    text += QStringLiteral(", [SPORTIDENT ")
            + CbasGeneral::AlignByteWidth(QString::number(StartNumber), 13, true, false)
            + QStringLiteral("] Card No. (") + QString::number(SINumber)
            + QStringLiteral("), (2003,Week 1), 0, 00:00:00");
    for (int i = 1; i <= punches; ++i)
        text += QStringLiteral(", ") + QString::number(ControlNum(i)) + QStringLiteral(", ")
                + sinceStart(ControlTime(i));
    if (hasFinish)
        text += QStringLiteral(", ") + QString::number(finishUnitCode) + QStringLiteral(", ")
                + sinceStart(FinishTime);
    text += QStringLiteral(", 250, ") + hms(placedLast ? readTime - startTime : TimeValue());
    return text;
}
