#pragma once

// Library-internal: the framer of an Emit MTR terminal's line.

#include <QByteArray>
#include <QObject>

#include <array>

// Cuts the byte stream of an MTR2/MTR3 terminal into checked messages: a
// preamble of four 0xFF, the length, the type ("M" data, "S" status), the
// body, a check byte (the sum of every byte before it) and a closing 0. A
// new preamble with a fitting length and type drops a message in progress.
// Never reset: a message cut off by a disconnect goes on collecting after
// the next connect until a preamble restarts it or it fails its check.
class clsEmitMtrBinary : public QObject {
    Q_OBJECT
public:
    static constexpr int DataSize = 234;
    static constexpr int StatusSize = 59;

    explicit clsEmitMtrBinary(QObject* parent = nullptr);

    // One received byte; only its low 8 bits count.
    void Read(int value);

signals:
    // A whole message, position 0 at index 0.
    void GotDataMessage(const QByteArray& message);
    void GotStatusMessage(const QByteArray& message);

private:
    enum class Kind { None, Data, Status };

    int RingByte(int position) const;
    bool startMessage();
    void finishMessage();

    std::array<quint8, 6> m_ring{};
    int m_writePosition = 0;
    Kind m_kind = Kind::None;
    QByteArray m_buffer;
    int m_next = 0;
    int m_sum = 0;
};
