#pragma once

#include <tests/support/FakeMainLine.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <iterator>

// The server's lock manager as far as one station sees it: handles, and the
// machine and handle that lock each ID, changed by this station's requests
// and by the unlocks and releases it sends.
class FakeLocks {
public:
    explicit FakeLocks(FakeMainLine& line)
        : m_line(line)
    {
        line.responder = [this](qint32, const QString& command) { return answer(command); };
    }

    // Another machine (or another program of this one) locks the ID.
    void lockBy(qint32 id, qint32 machine) { m_locks.insert(id, {machine, -1}); }
    bool locked(qint32 id)
    {
        catchUp();
        return m_locks.contains(id);
    }

    // How many locks this station asked for, granted or not.
    int lockRequests() const { return m_lockRequests; }

    bool noHandle = false;
    qint32 nextHandle = 7;

private:
    struct Lock {
        qint32 machine;
        qint32 handle;
    };
    void catchUp()
    {
        for (; m_seen < m_line.sent.size(); ++m_seen) {
            const QString text = m_line.sent.at(m_seen).second;
            if (text.startsWith(QStringLiteral("UnlockID:"))) {
                const QStringList pair = text.mid(9).chopped(1).split(u',');
                if (m_locks.value(pair.value(1).toInt()).handle == pair.value(0).toInt())
                    m_locks.remove(pair.value(1).toInt());
            } else if (text.startsWith(QStringLiteral("ReleaseHandle:"))) {
                const qint32 handle = text.mid(14).chopped(1).toInt();
                for (auto it = m_locks.begin(); it != m_locks.end();)
                    it = it->handle == handle ? m_locks.erase(it) : std::next(it);
            }
        }
    }
    QString answer(const QString& command)
    {
        catchUp();
        const QStringList parts = command.split(u';');
        if (parts.at(0) == u"GetLockHandle")
            return QString::number(noHandle ? 0 : nextHandle++);
        if (parts.at(0) == u"LockStatusID")
            return QString::number(m_locks.value(parts.value(1).toInt(), Lock{0, 0}).machine);
        if (parts.at(0) == u"LockID") {
            ++m_lockRequests;
            const QStringList pair = parts.value(1).split(u',');
            const qint32 id = pair.value(1).toInt();
            if (m_locks.contains(id))
                return QStringLiteral("0");
            m_locks.insert(id, {m_line.myIndex, pair.value(0).toInt()});
            return QStringLiteral("1");
        }
        return QString();
    }

    FakeMainLine& m_line;
    QMap<qint32, Lock> m_locks;
    qsizetype m_seen = 0;
    int m_lockRequests = 0;
};
