#include "RefusalLog.h"

#include "LineClock.h"

namespace {

const QString OtherAddresses = QStringLiteral("other addresses");

} // namespace

RefusalLog::RefusalLog(LineClock* clock)
    : m_clock(clock ? clock : LineClock::steady())
{
}

void RefusalLog::setLineClock(LineClock* clock)
{
    m_clock = clock ? clock : LineClock::steady();
}

qint64 RefusalLog::now() const
{
    return m_clock ? m_clock->msecs() : LineClock::steady()->msecs();
}

QString RefusalLog::summary(const QString& address, qint64 count)
{
    return QStringLiteral("%1 more refused from %2").arg(count).arg(address.isEmpty() ? OtherAddresses : address);
}

QStringList RefusalLog::admit(const QString& address, const QString& line)
{
    const qint64 time = now();
    QString key = address;
    if (!m_windows.contains(key) && m_windows.size() >= TrackedAddresses)
        key = QString();
    QStringList lines;
    auto it = m_windows.find(key);
    if (it == m_windows.end()) {
        it = m_windows.insert(key, Window{time, 0, 0});
    } else if (time - it->start >= WindowMs) {
        if (it->suppressed > 0)
            lines << summary(key, it->suppressed);
        *it = Window{time, 0, 0};
    }
    if (time - m_total.start >= WindowMs)
        m_total = Window{time, 0, 0};
    if (it->written < LinesPerWindow && m_total.written < TotalLinesPerWindow) {
        ++it->written;
        ++m_total.written;
        lines << line;
    } else {
        ++it->suppressed;
    }
    return lines;
}

QStringList RefusalLog::flush()
{
    const qint64 time = now();
    QStringList lines;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (time - it->start < WindowMs) {
            ++it;
            continue;
        }
        if (it->suppressed > 0)
            lines << summary(it.key(), it->suppressed);
        it = m_windows.erase(it);
    }
    return lines;
}
