#include "clsEmitMtrStatus.h"

#include "MtrFields_p.h"

void clsEmitMtrStatus::SetMessageData(const QByteArray& message)
{
    MtrFields::requireSize(message, MessageSize);
    m_message = message.left(MessageSize);
    m_mtrId = MtrFields::number(message, 6, 2);
    m_currentTime = MtrFields::dateTime(message, 8);
    m_milliSec = MtrFields::number(message, 14, 2);
    m_batteryStatus = MtrFields::byteAt(message, 16);
    m_recent = MtrFields::packageNumber(message, 17);
    m_oldest = MtrFields::packageNumber(message, 21);
    m_currentSession = MtrFields::packageNumber(message, 25);
    for (int i = 1; i <= PreviousSessionCount; ++i)
        m_previous[i - 1] = MtrFields::packageNumber(message, 25 + 4 * i);
}

quint32 clsEmitMtrStatus::PreviousSessionStartNumber(int index) const
{
    if (index < 1 || index > PreviousSessionCount)
        throw std::out_of_range("MTR session index out of range");
    return m_previous[index - 1];
}
