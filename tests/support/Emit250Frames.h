#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

// The card frame an Emit 250 reading unit sends, built from its fields and
// written from the frame table, apart from any decoder it is used to test.
// 217 bytes, byte 1 at index 0: 0xFF 0xFF, the card number (3 bytes, least
// significant first), a free byte, the production week and year, a byte
// that makes bytes 3-10 sum to 0 modulo 256, 50 punch slots (code, then the
// elapsed seconds least significant first), the 32-character system text,
// the 24-character display text, and a last byte that makes the whole frame
// sum to 0 modulo 256. On the line every byte is sent XOR 0xDF.
class Emit250FrameBuilder {
public:
    Emit250FrameBuilder& card(int number) { m_card = number; return *this; }
    Emit250FrameBuilder& week(int week) { m_week = week; return *this; }
    Emit250FrameBuilder& year(int twoDigits) { m_year = twoDigits; return *this; }
    // Byte 6, which no reader reads (0 unless set).
    Emit250FrameBuilder& spare(int byte6) { m_spare = byte6; return *this; }
    // Slot i (1-50): a code byte and a time in seconds (16 bits).
    Emit250FrameBuilder& slot(int i, int code, int seconds)
    {
        m_slots.push_back({i, {code, seconds}});
        return *this;
    }
    // Shorter texts are padded with blanks.
    Emit250FrameBuilder& system(const QByteArray& bytes32) { m_system = bytes32; return *this; }
    Emit250FrameBuilder& display(const QByteArray& bytes24) { m_display = bytes24; return *this; }
    QByteArray displayText() const { return m_display; }

    // The frame as the line decodes it.
    QByteArray build() const
    {
        QByteArray f(217, '\0');
        auto set = [&f](int n, int v) { f[n - 1] = char(uchar(v & 0xFF)); };
        set(1, 0xFF);
        set(2, 0xFF);
        set(3, m_card);
        set(4, m_card >> 8);
        set(5, m_card >> 16);
        set(6, m_spare);
        set(7, m_week);
        set(8, m_year);
        for (const auto& [i, value] : m_slots) {
            set(3 * i + 8, value.first);
            set(3 * i + 9, value.second);
            set(3 * i + 10, value.second >> 8);
        }
        for (int i = 0; i < 32; ++i)
            set(161 + i, i < m_system.size() ? uchar(m_system[i]) : ' ');
        for (int i = 0; i < 24; ++i)
            set(193 + i, i < m_display.size() ? uchar(m_display[i]) : ' ');
        int header = 0;
        for (int n = 3; n <= 9; ++n)
            header += uchar(f[n - 1]);
        set(10, -header);
        int whole = 0;
        for (int n = 1; n <= 216; ++n)
            whole += uchar(f[n - 1]);
        set(217, -whole);
        return f;
    }

    // The frame as the unit puts it on the line.
    QByteArray wire() const { return lineCoded(build()); }

    static QByteArray lineCoded(const QByteArray& decoded)
    {
        QByteArray out = decoded;
        for (char& c : out)
            c = char(uchar(c) ^ 0xDF);
        return out;
    }

private:
    int m_card = 0;
    int m_week = 1;
    int m_year = 11;
    int m_spare = 0;
    std::vector<std::pair<int, std::pair<int, int>>> m_slots;
    QByteArray m_system = "EMIT EPT SYS VER 2";
    QByteArray m_display;
};
