#include "clsEmitMtrData.h"

#include "MtrFields_p.h"

namespace {

void checkIndex(int index, int count)
{
    if (index < 1 || index > count)
        throw std::out_of_range("MTR message index out of range");
}

} // namespace

void clsEmitMtrData::SetMessageData(const QByteArray& message)
{
    MtrFields::requireSize(message, MessageSize);
    m_message = message.left(MessageSize);
    m_mtrId = MtrFields::number(message, 6, 2);
    m_timeStamp = MtrFields::dateTime(message, 8);
    m_milliSec = MtrFields::number(message, 14, 2);
    m_packageNumber = MtrFields::packageNumber(message, 16);
    m_cardId = MtrFields::number(message, 20, 3);
    m_productWeek = MtrFields::byteAt(message, 23);
    m_productYear = MtrFields::year(MtrFields::byteAt(message, 24));
    m_headSum = MtrFields::byteAt(message, 25);

    for (int i = 1; i <= SlotCount; ++i) {
        const int code = MtrFields::byteAt(message, 3 * i + 23);
        const int t = MtrFields::number(message, 3 * i + 24, 2);
        if (code == 254) {
            // Minutes and seconds stand for the whole and the hundredths.
            m_cardVersion = float(t / 60) + float(t % 60) / 100.0f;
        } else if (code <= 250) {
            m_codes[i - 1] = code;
            m_times[i - 1] = TimeValue::fromSeconds(t);
            if (code != 0 && (i == SlotCount || m_codes[i] == 0)) {
                m_punchCount = i;
                m_activateTime = m_timeStamp.timeOfDay() - m_times[i - 1];
            }
        }
    }

    m_text.resize(56);
    for (int k = 0; k < 56; ++k)
        m_text[k] = QChar(MtrFields::byteAt(message, 176 + k));
    if (m_cardVersion == 0) {
        const QString system = m_text.left(32);
        if (system == QStringLiteral("EMIT EPT SYS VER 2              "))
            m_cardVersion = 2;
        else if (system == QStringLiteral("REGNLY TRACK RECORDING SYSTEM   "))
            m_cardVersion = 1;
    }
}

QByteArray clsEmitMtrData::CardBinary() const
{
    QByteArray frame(217, '\0');
    if (m_message.size() < MessageSize)
        return frame;
    auto copy = [&](int firstByte, int firstPosition, int count) {
        for (int k = 0; k < count; ++k)
            frame[firstByte - 1 + k] = m_message[firstPosition + k];
    };
    copy(3, 20, 3);
    copy(7, 23, 2);
    copy(11, 26, 150);
    copy(161, 176, 56);
    return frame;
}

QString clsEmitMtrData::Display(int index) const
{
    checkIndex(index, 3);
    return m_text.mid(8 * index + 24, 8);
}

qint32 clsEmitMtrData::UnitCode(int punchIndex) const
{
    checkIndex(punchIndex, SlotCount);
    return m_codes[punchIndex - 1];
}

TimeValue clsEmitMtrData::UnitTime(int punchIndex) const
{
    checkIndex(punchIndex, SlotCount);
    return m_times[punchIndex - 1];
}
