#pragma once

#include <QByteArray>

#include <array>
#include <utility>
#include <vector>

// The messages an Emit MTR2/MTR3 terminal sends, built from their fields
// and written from the message tables, apart from any decoder they are used
// to test. Numbers are least significant byte first; each message opens with
// four 0xFF, its length and its type, and ends with a check byte (the sum of
// every byte before it modulo 256) and a 0.
namespace MtrMessages {

inline void put(QByteArray& m, int position, quint32 value, int length)
{
    for (int i = 0; i < length; ++i)
        m[position + i] = char(uchar((value >> (8 * i)) & 0xFF));
}

// Fills the check byte (second last) from the bytes before it.
inline QByteArray sealed(QByteArray m)
{
    int sum = 0;
    for (int i = 0; i < m.size() - 2; ++i)
        sum += uchar(m[i]);
    m[m.size() - 2] = char(uchar(sum & 0xFF));
    m[m.size() - 1] = 0;
    return m;
}

struct Stamp {
    int year = 26, month = 5, day = 3, hour = 10, minute = 15, second = 30, ms = 250;
};

// The 16 bytes both messages start with: preamble, length, type, terminal
// and the terminal's clock.
inline QByteArray headed(int size, char type, int terminal, const Stamp& stamp)
{
    QByteArray m(size, '\0');
    put(m, 0, 0xFFFFFFFF, 4);
    m[4] = char(uchar(size - 4));
    m[5] = type;
    put(m, 6, quint32(terminal), 2);
    const std::array<int, 6> s{stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second};
    for (int i = 0; i < 6; ++i)
        m[8 + i] = char(uchar(s[i]));
    put(m, 14, quint32(stamp.ms), 2);
    return m;
}

// A data message, 234 bytes.
struct DataMessage {
    int terminal = 77;
    Stamp stamp;
    quint32 package = 1;
    int card = 0;
    int week = 12;
    int year = 3;
    int headSum = 1;
    // Slot i (1-50): code and elapsed seconds.
    std::vector<std::pair<int, std::pair<int, int>>> slotList;
    QByteArray text = "EMIT EPT SYS VER 2";

    DataMessage& slot(int i, int code, int seconds)
    {
        slotList.push_back({i, {code, seconds}});
        return *this;
    }

    QByteArray build() const
    {
        QByteArray m = headed(234, 'M', terminal, stamp);
        put(m, 16, package, 4);
        put(m, 20, quint32(card), 3);
        m[23] = char(uchar(week));
        m[24] = char(uchar(year));
        m[25] = char(uchar(headSum));
        for (const auto& [i, value] : slotList) {
            m[3 * i + 23] = char(uchar(value.first));
            put(m, 3 * i + 24, quint32(value.second), 2);
        }
        for (int k = 0; k < 56; ++k)
            m[176 + k] = k < text.size() ? text[k] : ' ';
        return sealed(m);
    }
};

// A status message, 59 bytes.
struct StatusMessage {
    int terminal = 77;
    Stamp stamp;
    int battery = 1;
    quint32 recent = 120;
    quint32 oldest = 1;
    quint32 currentSession = 100;
    std::array<quint32, 7> previous{90, 80, 70, 60, 50, 40, 30};

    QByteArray build() const
    {
        QByteArray m = headed(59, 'S', terminal, stamp);
        m[16] = char(uchar(battery));
        put(m, 17, recent, 4);
        put(m, 21, oldest, 4);
        put(m, 25, currentSession, 4);
        for (int i = 1; i <= 7; ++i)
            put(m, 25 + 4 * i, previous[i - 1], 4);
        return sealed(m);
    }
};

} // namespace MtrMessages
