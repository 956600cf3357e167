#pragma once

#include <common/TimeValue.h>

#include <QByteArray>

#include <array>

// One status message of an MTR terminal: its clock, battery and which
// packages its memory holds, by session.
class clsEmitMtrStatus {
public:
    static constexpr int MessageSize = 59;
    static constexpr int PreviousSessionCount = 7;

    // Decodes a status message (position 0 at index 0); a shorter array
    // throws std::out_of_range.
    void SetMessageData(const QByteArray& message);
    QByteArray MessageData() const { return m_message; }

    qint32 MtrId() const { return m_mtrId; }
    // The terminal's clock as a date-time.
    TimeValue CurrentTime() const { return m_currentTime; }
    qint32 CurrentMilliSec() const { return m_milliSec; }
    // As the terminal sends it.
    qint32 BatteryStatus() const { return m_batteryStatus; }
    // Package numbers are unsigned and may wrap past 2^32 - 1 to 0.
    quint32 RecentPackageNumber() const { return m_recent; }
    quint32 OldestPackageNumber() const { return m_oldest; }
    quint32 CurrentSessionStartNumber() const { return m_currentSession; }
    // Session 1-7, the most recent first; another index throws
    // std::out_of_range.
    quint32 PreviousSessionStartNumber(int index) const;

private:
    QByteArray m_message;
    qint32 m_mtrId = 0;
    TimeValue m_currentTime;
    qint32 m_milliSec = 0;
    qint32 m_batteryStatus = 0;
    quint32 m_recent = 0;
    quint32 m_oldest = 0;
    quint32 m_currentSession = 0;
    std::array<quint32, PreviousSessionCount> m_previous{};
};
