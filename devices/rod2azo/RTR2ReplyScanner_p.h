#pragma once

// Library-internal: recognises the RTR2 reader's replies in the bytes of one
// exchange, apart from the port, so that every byte sequence can be tested
// without a device.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// Fed the bytes of one exchange in any chunks; holds the last reply it
// completed. A reply is a short answer ("+" or "-") or a 22-character
// package line whose check character matched.
class RTR2ReplyScanner {
public:
    static constexpr int RingSize = 24;
    static constexpr int LineLength = 22;

    // The check character the reader puts after a package line's data.
    static char checkCharacter(QByteArrayView data);

    // Forgets everything: the start of an exchange.
    void reset();

    // Takes the bytes of one read. Bytes after a completed reply are still
    // scanned, and a later reply in the same bytes replaces the earlier one.
    // Returns how many lines were dropped for a wrong check character.
    int feed(QByteArrayView bytes);

    bool hasReply() const { return m_hasReply; }
    // "+", "-" or the line's 22 characters; empty while no reply is complete.
    QString reply() const { return m_reply; }
    int count() const { return m_count; }

private:
    // Returns false when a line's check character did not match.
    bool take(char byte);
    char at(int k) const { return m_ring[std::size_t(k % RingSize)]; }

    std::array<char, RingSize> m_ring{};
    int m_count = 0;
    bool m_hasReply = false;
    QString m_reply;
};
