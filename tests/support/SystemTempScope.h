#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Points the system's temporary folder (TMPDIR) at a folder of the test's
// own for the life of the object, and back to what it was afterwards: the
// folders the test makes outside it count as lasting places, as an
// organiser's events are, and those inside it as places the system empties.
class SystemTempScope {
public:
    explicit SystemTempScope(const QString& folder)
        : m_hadOld(qEnvironmentVariableIsSet("TMPDIR")),
          m_old(qgetenv("TMPDIR"))
    {
        QDir().mkpath(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~SystemTempScope()
    {
        if (m_hadOld)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    SystemTempScope(const SystemTempScope&) = delete;
    SystemTempScope& operator=(const SystemTempScope&) = delete;

private:
    bool m_hadOld = false;
    QByteArray m_old;
};
