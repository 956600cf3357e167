#include "Rtr2Simulator.h"

#include "PseudoTerminal.h"

Rtr2Simulator::Rtr2Simulator(PseudoTerminal& device, QObject* parent)
    : QObject(parent)
    , m_device(device)
{
    connect(&m_device, &PseudoTerminal::bytesReceived, this, &Rtr2Simulator::take);
}

char Rtr2Simulator::checkCharacter(const QByteArray& data)
{
    unsigned sum = 0;
    for (unsigned char byte : data)
        sum += byte;
    unsigned check = sum & 0x7F;
    if (check < 0x20)
        check += 0x20;
    return char(check);
}

QByteArray Rtr2Simulator::wireLine(const QByteArray& data)
{
    return data + checkCharacter(data) + '\r';
}

void Rtr2Simulator::take(const QByteArray& bytes)
{
    m_pending.append(bytes);
    qsizetype end;
    while ((end = m_pending.indexOf('\r')) >= 0) {
        const QByteArray command = m_pending.left(end);
        m_pending.remove(0, end + 1);
        m_commands.append(QString::fromLatin1(command));
        answer(command);
        emit commandReceived(QString::fromLatin1(command));
    }
}

void Rtr2Simulator::answer(const QByteArray& command)
{
    if (command == "!-9999") {
        if (m_silentGreetings > 0) {
            --m_silentGreetings;
            return;
        }
        m_device.write("+\r");
        return;
    }
    if (command == "+") {
        // Only a line the reader has sent can be acknowledged.
        if (m_currentSent && !m_lines.isEmpty()) {
            m_lines.removeFirst();
            m_currentSent = false;
        }
        return;
    }
    if (command == "?") {
        if (m_silentPolls > 0) {
            --m_silentPolls;
            return;
        }
        if (m_strayPlus) {
            m_strayPlus = false;
            m_device.write("+\r");
            return;
        }
        if (m_lines.isEmpty()) {
            m_device.write("-\r");
            return;
        }
        QByteArray wire = wireLine(m_lines.first());
        if (m_wrongCheck) {
            m_wrongCheck = false;
            wire[wire.size() - 2] = char(wire.at(wire.size() - 2) == 'A' ? 'B' : 'A');
        }
        m_currentSent = true;
        m_device.write(wire);
        return;
    }
}
