/*
 * Holds one card read and converts it between a reader frame, REGNLY text and comparison keys.
 * ReadData and SetRegnlyFormat both start with Clear and set the valid flag at their end, so a
 * load that stops early leaves the record invalid, though some fields may already be filled. Both
 * also derive the reading unit's position and the start of the card's clock, which the keys and
 * the course check build on. RegnlyFormat writes the text that SetRegnlyFormat takes apart again
 * at its commas.
 */
#include "clsEcardTagData.h"

#include "EcardText.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <platform/clock/ProgramClock.h>

#include <QStringList>

#include <stdexcept>

namespace {

// Writes no leading zeros, so digits of neighbouring numbers can run together: 1 then 23 reads
// like 12 then 3. A negative number becomes its 32-bit two's complement form.
QString hex(qint64 value)
{
    return QString::number(quint32(value), 16).toUpper();
}

// A text byte of a frame is the character of the same code, so the 32- and
// 8-character widths hold whatever the unit sends.
QString frameText(const QByteArray& frame, int first, int count)
{
    QString text(count, u' ');
    for (int i = 0; i < count; ++i)
        text[i] = QChar(uchar(frame[first - 1 + i]));
    return text;
}

} // namespace

void clsEcardTagData::checkIndex(int index, int count)
{
    if (index < 1 || index > count)
        throw std::out_of_range("e-card record index out of range");
}

QString clsEcardTagData::Display(int index) const
{
    checkIndex(index, DisplayCount);
    return m_display[index - 1];
}

qint32 clsEcardTagData::ControlNum(int index) const
{
    checkIndex(index, PunchCount);
    return m_codes[index - 1];
}

TimeValue clsEcardTagData::ControlTime(int index) const
{
    checkIndex(index, PunchCount);
    return m_times[index - 1];
}

void clsEcardTagData::SetDisplay(int index, const QString& text)
{
    checkIndex(index, DisplayCount);
    m_display[index - 1] = text;
}

// Leaves ReadingUnitPosIndex, ActivateTime and the valid flag alone. RegnlyFormat does not need
// them, but StockKeyNumbers and the course check do.
void clsEcardTagData::SetControl(int index, qint32 code, TimeValue time)
{
    checkIndex(index, PunchCount);
    m_codes[index - 1] = code;
    m_times[index - 1] = time;
}

void clsEcardTagData::Clear()
{
    EcardNo = 0;
    ProductionWeek = 0;
    ProductionYear = 0;
    EmitSystem.clear();
    ReadTime = TimeValue();
    ActivateTime = TimeValue();
    ReadingUnitPosIndex = 0;
    for (QString& text : m_display)
        text.clear();
    m_codes.fill(0);
    m_times.fill(TimeValue());
    m_valid = false;
}

QString clsEcardTagData::UniqueKey() const
{
    return EcardText::toDateTime(ReadTime.roundedToSecond()).toString(QStringLiteral("yyMMddHHmmss"))
        + QString::number(EcardNo);
}

QList<qint64> clsEcardTagData::StockKeyNumbers() const
{
    // The key stops before the trailing reading-unit entries (code 250), so
    // the same card laid on another unit keeps its key. A walk that reaches
    // position 1 keeps position 1 alone.
    const int r = ReadingUnitPosIndex;
    // Without a reading-unit position the key still takes positions 1 and 2, whatever they hold.
    int last = 2;
    if (r > 0) {
        last = 1;
        // Walks back to the first position where neither it nor the one before has code 250. Codes
        // 31, 32, 250 stop at position 2, and so do 31, 32, 250, 250, so both give the same key if
        // card and times agree.
        for (int i = std::min(r, int(PunchCount)); i >= 2; --i) {
            if (m_codes[i - 1] != 250 && m_codes[i - 2] != 250) {
                last = i;
                break;
            }
        }
    }
    QList<qint64> numbers;
    numbers.reserve(1 + 2 * last);
    numbers << EcardNo;
    for (int j = 1; j <= last; ++j)
        numbers << m_codes[j - 1] << CbasGeneral::TimeToSeconds(m_times[j - 1]);
    return numbers;
}

QString clsEcardTagData::StockKey() const
{
    QString key;
    for (qint64 number : StockKeyNumbers())
        key += hex(number);
    return key;
}

namespace {

QString punchText(qint32 code, TimeValue time)
{
    return QStringLiteral(", ") + QString::number(code) + QStringLiteral(", ")
        + CbasGeneral::FormatTime(time, QStringLiteral("hh:nn:ss"));
}

} // namespace

QString clsEcardTagData::RegnlyFormat() const
{
    QString text = EcardText::regnlyDate(ReadTime) + QStringLiteral(", Card No. (") + QString::number(EcardNo)
        + QStringLiteral("), (") + QString::number(ProductionYear) + QStringLiteral(",Week ")
        + QString::number(ProductionWeek) + u')';
    // Position 1 is written even when its code is 0, because a card may begin with an empty
    // record; from position 2 on, code 0 ends the list.
    text += punchText(m_codes[0], m_times[0]);
    for (int i = 2; i <= PunchCount && m_codes[i - 1] != 0; ++i)
        text += punchText(m_codes[i - 1], m_times[i - 1]);
    return text;
}

QString clsEcardTagData::ExtendRegnlyFormat() const
{
    const QString label = EcardText::cleanLabel(m_display[0] + m_display[1] + m_display[2]);
    QString text = RegnlyFormat();
    // Must match the text RegnlyFormat writes after the date, or there is nothing to replace.
    const QString plain = QStringLiteral(", Card No. (");
    return text.replace(text.indexOf(plain), plain.size(), QStringLiteral(", [") + label + QStringLiteral("] Card No. ("));
}

namespace {

// The number a punch code begins with. Codes are plain digits as the system
// writes them, read here without the general reader; anything else takes it.
qint32 codeNumber(QStringView text)
{
    QStringView t = text.trimmed();
    // Nine digits fit a qint32 (at most 999999999), while ten could overflow the sum below.
    if (t.isEmpty() || t.size() > 9)
        return NumberText::leadingWholeNumber(text.toString());
    qint32 value = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return NumberText::leadingWholeNumber(text.toString());
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

void clsEcardTagData::SetRegnlyFormat(const QString& value)
{
    Clear();
    QString text = value.trimmed();
    if (text.endsWith(u';'))
        text.chop(1);
    // Views of the text: a journal replay reads tens of thousands of reads.
    const QList<QStringView> e = QStringView(text).split(u',');
    if (e.size() < 5)
        return;

    const std::optional<TimeValue> readTime = EcardText::readRegnlyDate(e[0].toString());
    if (!readTime)
        return;
    ReadTime = *readTime;

    const std::optional<qint32> cardNo = EcardText::regnlyCardNumber(text);
    if (!cardNo)
        return;
    EcardNo = *cardNo;

    // Plain text has no label; blanks keep the three displays at 24 characters together.
    static const QString blankDisplay(DisplayWidth, u' ');
    const qsizetype open = EcardText::labelOpening(e[1]);
    for (int k = 0; k < DisplayCount; ++k)
        m_display[k] = open >= 0 ? e[1].mid(open + 1 + k * DisplayWidth, DisplayWidth).toString() : blankDisplay;

    ProductionYear = NumberText::leadingWholeNumber(e[2].trimmed().mid(1).toString());
    const QStringView week = e[3].trimmed();
    if (week.size() < 5)
        return;
    // From "Week 7)" this cuts the four letters and the closing bracket. The size test above keeps
    // the length from going negative.
    ProductionWeek = NumberText::leadingWholeNumber(week.mid(4, week.size() - 5).trimmed().toString());

    bool failed = false;
    const int u = int(e.size()) - 1;
    // Number of code and time pairs: parts 0 to 3 are the heading, so 10 parts give u = 9 and n =
    // 3.
    const int n = (u - 2) / 2;
    for (int k = 4; k <= u; k += 2) {
        const int i = (k - 2) / 2;
        if (i > PunchCount) {
            failed = true;
            break;
        }
        m_codes[i - 1] = codeNumber(e[k]);
        std::optional<TimeValue> time;
        if (k + 1 <= u)
            time = EcardText::readTimeOfDay(e[k + 1]);
        if (time)
            m_times[i - 1] = *time;
        else
            failed = true;
        // The last pair is the reading unit's own, punched at the moment of reading. Read at
        // 10:15:00 with 15 minutes elapsed, the card's clock started at 10:00:00. This has to
        // follow the time's assignment above.
        if (i == n) {
            ReadingUnitPosIndex = n;
            ActivateTime = ReadTime.timeOfDay() - m_times[i - 1];
        }
    }
    m_valid = !failed;
}

void clsEcardTagData::ReadData(const QByteArray& frame, TimeValue readTime)
{
    Clear();
    if (frame.size() < FrameSize - 1)
        return;
    if (readTime.isZero())
        readTime = EcardText::fromDateTime(ProgramClock::now());
    ReadTime = readTime;

    // Counts bytes from 1. The uchar cast keeps values above 127 from turning negative where char
    // is signed.
    auto byte = [&frame](int n) { return int(uchar(frame[n - 1])); };
    // Lowest byte first: 64, 226, 1 give 64 + 226 * 256 + 65536 = 123456.
    EcardNo = byte(5) * 65536 + byte(4) * 256 + byte(3);
    // Two-digit year: 81 and above fall in the 1900s, so 95 is 1995 and 11 is 2011.
    ProductionYear = byte(8) > 80 ? 1900 + byte(8) : 2000 + byte(8);
    ProductionWeek = byte(7);

    for (int i = 1; i <= PunchCount; ++i) {
        // Three bytes per punch, the code and then the seconds with the low byte first. Position 1
        // starts at byte 11 and position 50 ends at byte 160.
        const int code = byte(3 * i + 8);
        if (code > 250)
            continue;
        m_codes[i - 1] = code;
        m_times[i - 1] = TimeValue::fromSeconds(byte(3 * i + 10) * 256 + byte(3 * i + 9));
        // Later codes overwrite these two, so the last non-zero code in the frame counts as the
        // reading unit, even after gaps.
        if (code != 0) {
            ReadingUnitPosIndex = i;
            ActivateTime = ReadTime.timeOfDay() - m_times[i - 1];
        }
    }
    // A unit that wrote its record without a time left nothing behind it:
    // the trailing records without time are not punches.
    for (int p = ReadingUnitPosIndex; p >= 1 && m_times[p - 1].isZero(); --p) {
        m_codes[p - 1] = 0;
        ReadingUnitPosIndex = p;
    }

    // The system text takes bytes 161 to 192 and the displays start at 193, 201 and 209. The last
    // one ends at byte 216, which is why the size test at the top asks for that many.
    EmitSystem = frameText(frame, 161, 32);
    for (int k = 1; k <= DisplayCount; ++k)
        m_display[k - 1] = frameText(frame, 8 * k + 185, DisplayWidth);
    m_valid = true;
}
