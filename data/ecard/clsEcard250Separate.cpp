#include "clsEcard250Separate.h"

#include "EcardText.h"
#include "clsEcardTagData.h"

#include <platform/clock/ProgramClock.h>

#include <stdexcept>

namespace {

void checkIndex(int index, int count)
{
    if (index < 1 || index > count)
        throw std::out_of_range("card frame index out of range");
}

// A text byte is the character of the same code, as in the card record.
QString frameText(const QByteArray& frame, int first, int count)
{
    QString text(count, u' ');
    for (int i = 0; i < count; ++i) {
        const int at = first - 1 + i;
        text[i] = QChar(at < frame.size() ? uchar(frame[at]) : 0);
    }
    return text;
}

} // namespace

QString clsEcard250Separate::Display(int index) const
{
    checkIndex(index, DisplayCount);
    return m_display[size_t(index) - 1];
}

qint32 clsEcard250Separate::ControlNum(int index) const
{
    checkIndex(index, PunchCount);
    return m_codes[size_t(index) - 1];
}

TimeValue clsEcard250Separate::ControlTime(int index) const
{
    checkIndex(index, PunchCount);
    return m_times[size_t(index) - 1];
}

QString clsEcard250Separate::RegnlyFormat() const
{
    // The card record writes the text, so both read back alike everywhere.
    clsEcardTagData record;
    record.EcardNo = EcardNo;
    record.ProductionWeek = ProductionWeek;
    record.ProductionYear = ProductionYear;
    record.ReadTime = ReadTime;
    for (int i = 1; i <= PunchCount; ++i)
        record.SetControl(i, m_codes[size_t(i) - 1], m_times[size_t(i) - 1]);
    return record.RegnlyFormat();
}

void clsEcard250Separate::ReadData(const QByteArray& frame, TimeValue readTime)
{
    ReadTime = readTime.isZero() ? EcardText::fromDateTime(ProgramClock::now()) : readTime;
    auto byte = [&frame](int n) { return n <= frame.size() ? int(uchar(frame[n - 1])) : 0; };
    EcardNo = byte(5) * 65536 + byte(4) * 256 + byte(3);
    // The card record's century rule: a card of 2005 carries 5, and the
    // reading station stores it as 2005, so the already-registered test
    // compares like with like.
    ProductionYear = byte(8) > 80 ? 1900 + byte(8) : 2000 + byte(8);
    ProductionWeek = byte(7);
    for (int i = 1; i <= PunchCount; ++i) {
        qint32 code = byte(3 * i + 8);
        const TimeValue time = TimeValue::fromSeconds(byte(3 * i + 10) * 256 + byte(3 * i + 9));
        if (code == 250 && time.isZero())
            code = 0;
        m_codes[size_t(i) - 1] = code;
        m_times[size_t(i) - 1] = time;
    }
    EmitSystem = frameText(frame, 161, 32);
    for (int k = 1; k <= DisplayCount; ++k)
        m_display[size_t(k) - 1] = frameText(frame, 8 * k + 185, DisplayWidth);
}
