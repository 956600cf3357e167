#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// A line-decoded Emit 250 card frame built from its fields, written from
// the frame table (not from the decoder under test). Both check sums are
// fixed: bytes 3-10 and the whole frame add up to 0 modulo 256.
class EcardFrameBuilder {
public:
    EcardFrameBuilder& card(int number) { m_card = number; return *this; }
    EcardFrameBuilder& week(int week) { m_week = week; return *this; }
    EcardFrameBuilder& year(int twoDigits) { m_year = twoDigits; return *this; }
    // Slot i (from 1) holds a code byte and a time in seconds (16 bits).
    EcardFrameBuilder& slot(int i, int code, int seconds)
    {
        m_slots.push_back({i, {code, seconds}});
        return *this;
    }
    EcardFrameBuilder& display(const QByteArray& bytes24) { m_display = bytes24; return *this; }
    EcardFrameBuilder& system(const QByteArray& bytes32) { m_system = bytes32; return *this; }

    QByteArray build() const
    {
        QByteArray f(217, '\0');
        auto set = [&f](int n, int v) { f[n - 1] = char(uchar(v & 0xFF)); };
        set(1, 0xFF);
        set(2, 0xFF);
        set(3, m_card);
        set(4, m_card >> 8);
        set(5, m_card >> 16);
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

private:
    int m_card = 0;
    int m_week = 1;
    int m_year = 11;
    std::vector<std::pair<int, std::pair<int, int>>> m_slots;
    QByteArray m_display;
    QByteArray m_system = "emiTag system text for the test";
};
