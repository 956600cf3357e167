#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the configuration store (VEZUVU_CONFIG_DIR) at a fresh temporary
// folder for the life of the object, and back to what it was afterwards.
class ConfigDirScope {
public:
    ConfigDirScope()
        : m_hadOld(qEnvironmentVariableIsSet("VEZUVU_CONFIG_DIR"))
        , m_old(qgetenv("VEZUVU_CONFIG_DIR"))
    {
        point(m_dir.path());
    }
    ~ConfigDirScope()
    {
        if (m_hadOld)
            qputenv("VEZUVU_CONFIG_DIR", m_old);
        else
            qunsetenv("VEZUVU_CONFIG_DIR");
    }
    ConfigDirScope(const ConfigDirScope&) = delete;
    ConfigDirScope& operator=(const ConfigDirScope&) = delete;

    QString path() const { return m_dir.path(); }
    // Points the store elsewhere, for instance at a place it cannot write.
    void point(const QString& folder) { qputenv("VEZUVU_CONFIG_DIR", folder.toLocal8Bit()); }

private:
    QTemporaryDir m_dir;
    bool m_hadOld = false;
    QByteArray m_old;
};
