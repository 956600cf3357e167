#pragma once

#include <launcher/frmLaunch.h>

#include <common/CbasGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    std::unique_ptr<frmLaunch> m_window;
};
