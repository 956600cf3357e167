/*
 * Turns one card read between a 217-byte frame, the REGNLY text and a second text whose parts are
 * split by "_" and "/", and derives names for the read. The three setters write the same members,
 * which the getters, ObjectId, StockKey and the text writers only read. Frame and REGNLY text pass
 * through a temporary clsEcardTagData that does the decoding and encoding; VezuvuFormat and
 * SetVezuvuFormat lay out their text themselves, so a change to one needs the same change in the
 * other. Slots and display parts are numbered from 1 for callers, codec and error checks, but lie
 * from 0 in the arrays.
 */
#include "clsEmitCardData.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/ecard/EcardText.h>
#include <data/ecard/clsEcardTagData.h>

#include <QDate>
#include <QStringList>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// Upper-case hex without leading zeros. The cast keeps the low 32 bits, so a negative value comes
// out as its two's complement: -1 gives FFFFFFFF.
QString hex(qint64 value)
{
    return QString::number(quint32(value), 16).toUpper();
}

// The version a card tells in code 254: minutes and seconds stand for the
// whole and the hundredths ("1:05" is 1.05).
float versionFromSeconds(int seconds)
{
    // The remainder is at most 59, so the part behind the point stays below 0.60: 200 seconds are
    // 3 whole and 20 hundredths, 3.20.
    return float(seconds / 60) + float(seconds % 60) / 100.0f;
}

// Cards that give no version slot tell it by their system text.
float versionFromSystem(const QString& system)
{
    // The comparison is exact, padding included: both literals fill the full 32 characters of the
    // system text, and trimming either side alone would make the match fail.
    if (system == QStringLiteral("EMIT EPT SYS VER 2              "))
        return 2;
    if (system == QStringLiteral("REGNLY TRACK RECORDING SYSTEM   "))
        return 1;
    return 0;
}

// A numeric field of the compact form: the number it begins with.
qint32 leadingValue(const QString& text)
{
    return NumberText::leadingWholeNumber(text);
}

// Reads count characters beginning at position first, counted from 1. A text that ends too early
// gives a shorter part and so nullopt, rather than a number made of fewer digits.
std::optional<int> digits(const QString& text, int first, int count)
{
    const QString part = text.mid(first - 1, count);
    if (part.size() != count)
        return std::nullopt;
    return NumberText::toWholeNumber(part);
}

} // namespace

void clsEmitCardData::checkIndex(int index, int count)
{
    if (index < 1 || index > count)
        throw std::out_of_range("card record index out of range");
}

qint32 clsEmitCardData::UnitCode(int punchIndex) const
{
    checkIndex(punchIndex, SlotCount);
    return m_codes[punchIndex - 1];
}

TimeValue clsEmitCardData::UnitTime(int punchIndex) const
{
    checkIndex(punchIndex, SlotCount);
    return m_times[punchIndex - 1];
}

QString clsEmitCardData::Display(int index) const
{
    checkIndex(index, DisplayCount);
    return m_display[index - 1];
}

QString clsEmitCardData::AllDisplay() const
{
    return m_display[0] + m_display[1] + m_display[2];
}

QString clsEmitCardData::CardNumberToString(const QString& formatExpression) const
{
    if (m_cardNumber == 0)
        return QString();
    // Only a pattern made of nothing but zeros pads: "00000000" turns card 1234 into 00001234. The
    // width is a minimum, so a longer number is not cut.
    const bool zeros = !formatExpression.isEmpty()
        && formatExpression.count(u'0') == formatExpression.size();
    if (zeros)
        return QStringLiteral("%1").arg(m_cardNumber, int(formatExpression.size()), 10, QChar(u'0'));
    return QString::number(m_cardNumber);
}

float clsEmitCardData::VersionToString() const
{
    return float(std::round(double(m_version) * 100.0) / 100.0);
}

int clsEmitCardData::listedSlots() const
{
    // Index last is slot last + 1, so the loop looks one slot ahead and stops at the first code 0:
    // codes 31, 32, 0, 40 give 2. Slot 1 counts even when its own code is 0, and a full card ends
    // at 50.
    int last = 1;
    while (last < SlotCount && m_codes[last] != 0)
        ++last;
    return last;
}

QString clsEmitCardData::ObjectId() const
{
    // SetVezuvuFormat stores the number of slots in its text, which may exceed SlotCount; the
    // upper bound keeps the index into m_times below within the array.
    if (m_punchCount < 1 || m_punchCount > SlotCount)
        throw std::out_of_range("card record without punches has no identifier");
    const qint64 ms = m_readDate.milliseconds();
    // Division rounds towards zero, so a moment before day 0 needs one day less: -1 ms gives 0 at
    // first, then day -1.
    qint64 day = ms / TimeValue::MsPerDay;
    if (ms % TimeValue::MsPerDay < 0)
        --day;
    // The day is shortened by 25000 before it is written: day 45000 becomes 20000, in hex 4E20.
    // The read's second of the day follows in hex, and the last punch's elapsed seconds in
    // decimal.
    return QStringLiteral("CARD_E") + QString::number(m_cardNumber) + u'_' + hex(day - 25000)
        + hex(CbasGeneral::TimeToSeconds(m_readDate.timeOfDay())) + u'_'
        + QString::number(CbasGeneral::TimeToSeconds(m_times[m_punchCount - 1]));
}

QString clsEmitCardData::StockKey() const
{
    // Read date, display and version stay out of the key, as they may differ between reads with
    // the same punches.
    QString key = hex(m_cardNumber);
    const int n = listedSlots();
    for (int i = 0; i < n; ++i)
        key += hex(m_codes[i]) + hex(CbasGeneral::TimeToSeconds(m_times[i]));
    return key;
}

QString clsEmitCardData::VezuvuFormat() const
{
    QString display = AllDisplay();
    // The characters that separate fields must not occur inside the label: SetVezuvuFormat cuts at
    // the first "/" and splits what is before it at each "_".
    display.replace(u',', u' ').remove(u'_').replace(u'/', u' ');
    QString text = EcardText::toDateTime(m_readDate.roundedToSecond()).toString(QStringLiteral("yyyyMMddHHmmss"))
        + u'_' + display + u'_' + QStringLiteral("%1").arg(m_cardNumber, 8, 10, QChar(u'0')) + u'_'
        + QStringLiteral("%1").arg(m_productYear, 4, 10, QChar(u'0'))
        + QStringLiteral("%1").arg(m_productWeek, 2, 10, QChar(u'0')) + u'_'
        + QString::number(double(m_version), 'f', 2) + u'/';
    const int n = listedSlots();
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += u'_';
        // The code takes at least three digits and the time follows without a separator, so the
        // reader finds them by position: code 31 at 0:05:12 is 031000512.
        text += QStringLiteral("%1").arg(m_codes[i], 3, 10, QChar(u'0'))
            + CbasGeneral::FormatTime(m_times[i], QStringLiteral("hhnnss"));
    }
    return text;
}

void clsEmitCardData::SetVezuvuFormat(const QString& text)
{
    // A part that cannot be read only sets this flag and parsing goes on, so an invalid text may
    // still have replaced the other members.
    bool failed = false;
    const qsizetype slash = text.indexOf(u'/');
    const QString head = (slash < 0 ? text : text.left(slash)).trimmed();
    const QString tail = slash < 0 ? QString() : text.mid(slash + 1).trimmed();
    const QStringList fields = head.split(u'_');
    const QStringList slotFields = tail.isEmpty() ? QStringList() : tail.split(u'_');

    const QString date = fields.value(0);
    const std::optional<int> y = digits(date, 1, 4), mo = digits(date, 5, 2), d = digits(date, 7, 2),
                             h = digits(date, 9, 2), mi = digits(date, 11, 2), s = digits(date, 13, 2);
    // QDate refuses days the calendar lacks, such as 30 February. On failure the former read date
    // stays, and the start time below is reckoned from it.
    if (y && mo && d && h && mi && s && QDate(*y, *mo, *d).isValid() && *h < 24 && *mi < 60 && *s < 60)
        m_readDate = EcardText::fromDateTime(QDateTime(QDate(*y, *mo, *d), QTime(*h, *mi, *s)));
    else
        failed = true;

    if (fields.size() > 1) {
        // A label shorter than 24 characters is padded, so each display part keeps its 8
        // characters.
        for (int k = 0; k < DisplayCount; ++k)
            m_display[k] = fields[1].mid(k * DisplayWidth, DisplayWidth).leftJustified(DisplayWidth, u' ');
    } else {
        failed = true;
    }
    if (fields.size() > 2)
        m_cardNumber = leadingValue(fields[2]);
    else
        failed = true;
    if (fields.size() > 3) {
        m_productYear = leadingValue(fields[3].left(4));
        m_productWeek = leadingValue(fields[3].mid(4, 2));
    } else {
        failed = true;
    }
    // A missing version is no failure; it reads as 0.
    m_version = fields.size() > 4 ? float(NumberText::leadingNumber(fields[4])) : 0.0f;

    m_punchCount = int(slotFields.size());
    for (int i = 0; i < slotFields.size(); ++i) {
        if (i >= SlotCount) {
            failed = true;
            break;
        }
        m_codes[i] = leadingValue(slotFields[i].left(3));
        const std::optional<int> sh = digits(slotFields[i], 4, 2), sm = digits(slotFields[i], 6, 2),
                                 ss = digits(slotFields[i], 8, 2);
        if (sh && sm && ss)
            m_times[i] = TimeValue::fromHms(*sh, *sm, *ss);
        else
            failed = true;
    }
    // The last slot listed is taken as the one punched at the reading, so read time less its
    // elapsed time is the start: read at 12:00:00 with 1:30:00 gives 10:30:00. The bound also
    // keeps the index inside m_times when the text lists too many slots.
    if (!slotFields.isEmpty() && slotFields.size() <= SlotCount)
        m_activateTime = m_readDate.timeOfDay() - m_times[slotFields.size() - 1];
    else
        failed = true;
    m_valid = !failed;
}

clsEcardTagData clsEmitCardData::asTagData() const
{
    clsEcardTagData tag;
    tag.EcardNo = m_cardNumber;
    tag.ProductionYear = m_productYear;
    tag.ProductionWeek = m_productWeek;
    tag.ReadTime = m_readDate;
    // All 50 slots are handed over, empty ones too. Version, system text, punch count and start
    // time are not set in the record.
    for (int i = 1; i <= SlotCount; ++i)
        tag.SetControl(i, m_codes[i - 1], m_times[i - 1]);
    for (int k = 1; k <= DisplayCount; ++k)
        tag.SetDisplay(k, m_display[k - 1]);
    return tag;
}

QString clsEmitCardData::OldRegnlyFormat() const
{
    return asTagData().RegnlyFormat();
}

QString clsEmitCardData::RegnlyFormat() const
{
    // The codec writes the label cleaned: units send NUL and 0xFF in the
    // display area, and a "," there would split the text before the card
    // number, so the read would come back as card 0.
    return asTagData().ExtendRegnlyFormat();
}

void clsEmitCardData::SetRegnlyFormat(const QString& value)
{
    const QString text = CbasGeneral::CutTail(value.trimmed(), 1, QStringLiteral(";"));
    const QStringList fields = text.split(u',');
    const int highest = int(fields.size()) - 1;
    // At least five fields are needed, which also makes fields[3] below a valid index.
    if (highest <= 3) {
        m_valid = false;
        return;
    }
    const std::optional<TimeValue> readDate = EcardText::readRegnlyDate(fields[0]);
    if (!readDate) {
        m_valid = false;
        return;
    }
    m_readDate = *readDate;
    if (!EcardText::regnlyCardNumber(text)) {
        m_valid = false;
        return;
    }
    if (fields[3].trimmed().size() < 5)
        throw std::invalid_argument("REGNLY week field too short");

    clsEcardTagData tag;
    tag.SetRegnlyFormat(text);
    m_cardNumber = tag.EcardNo;
    m_productYear = tag.ProductionYear;
    m_productWeek = tag.ProductionWeek;
    for (int k = 1; k <= DisplayCount; ++k)
        m_display[k - 1] = tag.Display(k);
    m_version = 0;
    // An odd field left over adds no slot: highest 6 and 7 both give 2. The cap keeps the loop
    // within the 50 slots.
    const int n = std::min((highest - 2) / 2, int(SlotCount));
    for (int i = 1; i <= n; ++i) {
        m_codes[i - 1] = tag.ControlNum(i);
        m_times[i - 1] = tag.ControlTime(i);
    }
    // Without a reading-unit position in the record, punch count and start time keep their former
    // values.
    if (tag.ReadingUnitPosIndex > 0) {
        m_punchCount = tag.ReadingUnitPosIndex;
        m_activateTime = tag.ActivateTime;
    }
    m_valid = tag.IsValid();
}

void clsEmitCardData::SetBinaryData(const QByteArray& packageData, TimeValue timeStampTime)
{
    if (packageData.size() < FrameSize)
        throw std::out_of_range("card frame shorter than 217 bytes");
    clsEcardTagData tag;
    tag.ReadData(packageData, timeStampTime);

    m_readDate = timeStampTime;
    m_cardNumber = tag.EcardNo;
    m_productYear = tag.ProductionYear;
    m_productWeek = tag.ProductionWeek;
    for (int i = 1; i <= SlotCount; ++i) {
        m_codes[i - 1] = tag.ControlNum(i);
        m_times[i - 1] = tag.ControlTime(i);
    }
    m_punchCount = tag.ReadingUnitPosIndex;
    // A position of 0 would index before the array, so the start time is then left as it was. A
    // read shortly after midnight can give a negative one: 0:10:00 less 0:30:00 is -0:20:00.
    if (m_punchCount > 0)
        m_activateTime = m_readDate.timeOfDay() - m_times[m_punchCount - 1];
    m_system = tag.EmitSystem;
    for (int k = 1; k <= DisplayCount; ++k)
        m_display[k - 1] = tag.Display(k);

    // The codec keeps no version: it comes from a slot coded 254, which is
    // no punch, or else from the system text.
    m_version = 0;
    // Byte numbers count from 1. The cast to uchar matters where char is signed: 254 would
    // otherwise read as -2 and never match.
    auto byte = [&packageData](int n) { return int(uchar(packageData[n - 1])); };
    for (int i = 1; i <= SlotCount; ++i) {
        // Slot i takes three bytes from 3 * i + 8, the code and then the seconds, low byte first:
        // slot 1 is bytes 11-13, slot 50 bytes 158-160. Bytes 254, 65, 0 give 65 seconds, version
        // 1.05. With several such slots the last one wins.
        if (byte(3 * i + 8) == 254)
            m_version = versionFromSeconds(byte(3 * i + 10) * 256 + byte(3 * i + 9));
    }
    if (m_version == 0)
        m_version = versionFromSystem(m_system);
    m_valid = true;
}
