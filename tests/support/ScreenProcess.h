#pragma once

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/MainLineMessage.h>
#include <tests/support/ServerProcess.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

// The live screen program itself, started beside the tests as an operator
// starts it: on the main line of this computer's server, in a working
// folder of its own, listening on a port free on this machine. The test's
// configuration folder must be in place before it is made.
class ScreenProcess {
public:
    ScreenProcess()
    {
        clsVezuvuConfigSystem config;
        config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"),
                        QString::number(ServerProcess::freePort()));
    }
    ~ScreenProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    ScreenProcess(const ScreenProcess&) = delete;
    ScreenProcess& operator=(const ScreenProcess&) = delete;

    bool start()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VezuvuScreen"));
        if (!QFileInfo::exists(program))
            return false;
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("127.0.0.1")});
        m_process.setWorkingDirectory(m_folder.path());
        m_process.start();
        return m_process.waitForStarted(30000);
    }
    // The screen introduces itself on the line by its computer's name.
    static QString name() { return MainLine::properCase(QSysInfo::machineHostName()); }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};
