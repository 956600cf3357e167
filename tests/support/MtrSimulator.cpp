#include "MtrSimulator.h"

#include "PseudoTerminal.h"

#include <QDateTime>

MtrSimulator::MtrSimulator(PseudoTerminal& device, QObject* parent)
    : QObject(parent)
{
    plugInto(&device);
}

void MtrSimulator::plugInto(PseudoTerminal* device)
{
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = device;
    m_pending.clear();
    if (m_device)
        connect(m_device, &PseudoTerminal::bytesReceived, this, &MtrSimulator::take);
}

bool MtrSimulator::isPluggedIn() const
{
    return m_device != nullptr;
}

void MtrSimulator::send(const QByteArray& bytes)
{
    if (m_device)
        m_device->write(bytes);
}

void MtrSimulator::store(MtrMessages::DataMessage message)
{
    if (m_sessionStarts.empty())
        m_sessionStarts.push_back(message.package);
    if (!m_memory.contains(message.package))
        m_order.push_back(message.package);
    m_memory.insert(message.package, message);
}

void MtrSimulator::storeRange(quint32 first, quint32 last, MtrMessages::Stamp start)
{
    const QDateTime origin(QDate(2000 + start.year, start.month, start.day),
                           QTime(start.hour, start.minute, start.second));
    for (quint32 n = first;; ++n) {
        const QDateTime at = origin.addSecs(qint64(quint32(n - first)) * 60);
        MtrMessages::DataMessage m;
        m.package = n;
        m.card = int(100000 + n % 100000);
        m.stamp = {at.date().year() % 100, at.date().month(), at.date().day(),
                   at.time().hour(), at.time().minute(), at.time().second(), 0};
        m.slot(1, 31, 60 + int(n % 1000)).slot(2, 100, 600);
        store(m);
        if (n == last)
            break;
    }
}

void MtrSimulator::startSession()
{
    m_sessionStarts.push_back(recentPackage() + 1);
}

void MtrSimulator::forgetBelow(quint32 package)
{
    m_forgottenBelow = package;
    while (!m_order.empty() && qint32(m_order.front() - package) < 0) {
        m_memory.remove(m_order.front());
        m_order.pop_front();
    }
}

void MtrSimulator::clearMemory()
{
    m_memory.clear();
    m_order.clear();
    m_sessionStarts.clear();
    m_forgottenBelow = 0;
    m_erasedAfter.reset();
}

void MtrSimulator::eraseKeepingNumbers()
{
    const quint32 last = recentPackage();
    clearMemory();
    m_erasedAfter = last;
}

bool MtrSimulator::holds(const Made& read) const
{
    const auto it = m_memory.constFind(read.package);
    return it != m_memory.constEnd() && it->card == read.card && it->terminal == read.terminal;
}

MtrMessages::DataMessage MtrSimulator::read(MtrMessages::DataMessage message)
{
    message.package = recentPackage() + 1;
    message.terminal = m_terminalId;
    message.stamp = m_clock;
    if (message.headSum == 0)
        message.headSum = 1;
    store(message);
    m_made.push_back({m_terminalId, message.package, message.card});
    return message;
}

void MtrSimulator::punch(MtrMessages::DataMessage message)
{
    send(read(std::move(message)).build());
}

void MtrSimulator::punchCutOff(MtrMessages::DataMessage message, int bytesSent)
{
    send(read(std::move(message)).build().left(bytesSent));
    plugInto(nullptr);
}

quint32 MtrSimulator::recentPackage() const
{
    if (!m_order.empty())
        return m_order.back();
    return m_erasedAfter ? *m_erasedAfter : m_forgottenBelow;
}

quint32 MtrSimulator::oldestPackage() const
{
    if (!m_order.empty())
        return m_order.front();
    return m_erasedAfter ? *m_erasedAfter + 1 : 0;
}

MtrMessages::StatusMessage MtrSimulator::status() const
{
    MtrMessages::StatusMessage s;
    s.terminal = m_terminalId;
    s.stamp = m_clock;
    s.recent = recentPackage();
    s.oldest = oldestPackage();
    const size_t count = m_sessionStarts.size();
    s.currentSession = count > 0 ? m_sessionStarts[count - 1] : 0;
    for (size_t i = 1; i <= 7; ++i)
        s.previous[i - 1] = count > i ? m_sessionStarts[count - 1 - i] : 0;
    return s;
}

void MtrSimulator::clearLog()
{
    m_commands.clear();
    m_requested.clear();
    m_mostWaiting = int(m_waiting.size());
}

bool MtrSimulator::answerNext()
{
    if (m_waiting.empty())
        return false;
    const Waiting next = m_waiting.front();
    m_waiting.pop_front();
    if (!next.status.isEmpty())
        send(next.status);
    else
        answerHistory(next.package, next.copies);
    return true;
}

void MtrSimulator::wait(Waiting waiting)
{
    m_waiting.push_back(std::move(waiting));
    m_mostWaiting = std::max(m_mostWaiting, int(m_waiting.size()));
    if (m_autoAnswer && !m_pace.isActive())
        m_pace.start(m_paceMs + m_waiting.front().extraMs);
}

void MtrSimulator::setPace(LineClock* clock, int historyMs)
{
    m_pace.setClock(clock);
    m_paceMs = historyMs;
    if (m_paceMs <= 0)
        m_pace.stop();
}

void MtrSimulator::answerPaced()
{
    answerNext();
    if (!m_waiting.empty())
        m_pace.start(m_paceMs + m_waiting.front().extraMs);
}

void MtrSimulator::answerHistory(quint32 package, int copies)
{
    const auto it = m_memory.constFind(package);
    if (it == m_memory.constEnd())
        return;
    if (m_answersToLose > 0) {
        --m_answersToLose;
        return;
    }
    if (package == m_withheld && m_pace.msecs() < m_withheldUntil)
        return;
    MtrMessages::DataMessage history = it.value();
    history.terminal = m_terminalId;
    if (!m_historyKeepsHeadSum || m_historyBare)
        history.headSum = 0;
    if (m_historyBare) {
        history.week = 0;
        history.year = 0;
        history.text.clear();
    }
    for (int copy = 0; copy < copies; ++copy)
        send(history.build());
}

void MtrSimulator::take(const QByteArray& bytes)
{
    if (m_deaf)
        return;
    m_pending.append(bytes);
    for (;;) {
        const qsizetype slash = m_pending.indexOf('/');
        if (slash < 0) {
            m_pending.clear();
            return;
        }
        m_pending.remove(0, slash);
        if (m_pending.size() < 3)
            return;
        const QByteArray name = m_pending.mid(1, 2);
        const int length = name == "SC" ? 9 : name == "GB" ? 7 : (name == "ST" || name == "CL") ? 3 : 0;
        if (length == 0) {
            m_pending.remove(0, 1);
            continue;
        }
        if (m_pending.size() < length)
            return;
        const QByteArray command = m_pending.left(length);
        m_pending.remove(0, length);
        const auto byte = [&command](int i) { return int(uchar(command[i])); };
        m_commands.append(QString::fromLatin1(name));

        if (name == "ST") {
            if (m_statusInLine && !m_waiting.empty())
                wait({0, status().build(), 0, 1});
            else
                send(status().build());
        } else if (name == "CL") {
            startSession();
        } else if (name == "SC") {
            m_clock = {byte(3), byte(4), byte(5), byte(6), byte(7), byte(8), 0};
        } else {
            const quint32 package = quint32(byte(3)) | quint32(byte(4)) << 8 | quint32(byte(5)) << 16
                                    | quint32(byte(6)) << 24;
            m_requested.append(package);
            Waiting answer{package, {}, 0, 1};
            if (m_answersToDelay > 0) {
                --m_answersToDelay;
                answer.extraMs = m_delayMs;
            }
            if (m_answersToDouble > 0) {
                --m_answersToDouble;
                answer.copies = 2;
            }
            if (m_autoAnswer && m_paceMs <= 0 && answer.extraMs == 0 && m_waiting.empty())
                answerHistory(package, answer.copies);
            else
                wait(answer);
        }
        emit commandReceived(QString::fromLatin1(name));
    }
}
