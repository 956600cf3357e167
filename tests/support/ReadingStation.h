#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A station on another computer: it reads on a thread of its own, so it
// goes on reading while this process is busy. It sends its first words at
// once (a login, say) and then reads whatever comes, in raw bytes; held, it
// reads nothing until it is let go.
class ReadingStation {
public:
    // The words of a station that logs in with mask.
    static QString login(qint32 mask)
    {
        return QStringLiteral("Connect:reader|RequestInitDataSize:|ClientType:%1,Reader,,,|").arg(mask);
    }

    explicit ReadingStation(quint16 port, const QString& firstWords = QString(), bool held = false)
        : m_held(held)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (m_connected && !firstWords.isEmpty())
            sendText(firstWords);
        m_thread = std::thread([this] { run(); });
    }
    ~ReadingStation()
    {
        letGo();
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }

    bool connected() const { return m_connected; }
    void letGo()
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    bool joined() const
    {
        const std::lock_guard lock(m_mutex);
        return m_joined;
    }
    bool closed() const
    {
        const std::lock_guard lock(m_mutex);
        return m_closed;
    }
    qint64 bytes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_bytes.size();
    }
    qint32 machineNum() const
    {
        const std::lock_guard lock(m_mutex);
        return m_machineNum;
    }
    QStringList messages(const QString& prefix) const
    {
        const std::lock_guard lock(m_mutex);
        QStringList matching;
        for (const QString& message : m_messages)
            if (message.startsWith(prefix))
                matching << message;
        return matching;
    }
    // Waits, without the event loop, until count bytes are in; false after
    // 20 s or when the link closed first.
    bool waitForBytes(qint64 count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return m_bytes.size() >= count || m_closed; })
               && m_bytes.size() >= count;
    }

private:
    void sendText(const QString& text)
    {
        const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        (void)::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    }

    void run()
    {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_held; });
        }
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = m_connected ? ::recv(m_fd, buffer, sizeof buffer, 0) : 0;
            std::unique_lock lock(m_mutex);
            if (got <= 0) {
                m_closed = true;
                m_changed.notify_all();
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
                return;
            }
            m_bytes.append(buffer, got);
            bool finished = false;
            // Whole messages end with "|" on an even byte.
            for (qsizetype i = m_parsed; i + 1 < m_bytes.size(); i += 2) {
                if (m_bytes[i] != '|' || m_bytes[i + 1] != 0)
                    continue;
                const QString message = QString::fromUtf16(
                    reinterpret_cast<const char16_t*>(m_bytes.constData() + m_parsed), (i - m_parsed) / 2);
                m_parsed = i + 2;
                if (message.startsWith(QStringLiteral("MachineNum:")))
                    m_machineNum = message.mid(11).toInt();
                if (message == QStringLiteral("InitDataFinish:"))
                    finished = !m_joined;
                m_messages << message;
            }
            if (finished) {
                m_joined = true;
                lock.unlock();
                sendText(QStringLiteral("ConnectingProcessFinished:|"));
                lock.lock();
            }
            m_changed.notify_all();
            // A test that waits running its events looks again.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        }
    }

    int m_fd = -1;
    bool m_connected = false;
    bool m_held = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_bytes;
    qsizetype m_parsed = 0;
    QStringList m_messages;
    qint32 m_machineNum = 0;
    bool m_joined = false;
    bool m_closed = false;
    std::thread m_thread;
};

