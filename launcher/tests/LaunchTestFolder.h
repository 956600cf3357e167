#pragma once

#include <launcher/frmLaunch.h>

#include <common/CbasGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/SystemTempScope.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QList>

#include <memory>

// A program folder of its own and a configuration store of its own, for a
// launcher window made on them.
class LaunchTestFolder {
public:
    QString programFolder() const { return CbasGeneral::AddPathDelimiter(m_program.path()); }
    QString path(const QString& relative) const { return programFolder() + relative; }
    // An empty file: a program beside the launcher, or a plain file.
    void touch(const QString& relative) const
    {
        QDir().mkpath(CbasGeneral::GetFolderName(path(relative)));
        TestFiles::writeBytes(path(relative), QByteArray());
    }
    // A folder holding a Change.dat; its absolute path with "/".
    QString makeEvent(const QString& relative) const
    {
        touch(relative + QStringLiteral("/Change.dat"));
        return CbasGeneral::AddPathDelimiter(path(relative));
    }
    void configure(const QString& dataFolder)
    {
        ASSERT_TRUE(config().setValue(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"), dataFolder));
    }
    QString configured() { return config().Value(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER")); }
    clsVezuvuConfigSystem& config() { return window().ConfigSystem(); }

    frmLaunch& window()
    {
        if (!m_window)
            m_window = std::make_unique<frmLaunch>(programFolder());
        return *m_window;
    }
    void resetWindow() { m_window.reset(); }

private:
    ConfigDirScope m_configDir;
    QTemporaryDir m_program;
    // The system's temporary folder becomes one inside the test's folder
    // (SystemTemp/), so that the program folder, made in the real one,
    // counts as a lasting place for new events.
    SystemTempScope m_systemTemp{CbasGeneral::AddPathDelimiter(m_program.path()) + QStringLiteral("SystemTemp")};
    std::unique_ptr<frmLaunch> m_window;
};

// Sets environment variables for the life of the object.
class EnvironmentScope {
public:
    void set(const char* name, const QString& value)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv(name, QFile::encodeName(value));
    }
    ~EnvironmentScope()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};
