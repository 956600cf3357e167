#include "ServerProcess.h"

#include "LineWait.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/SourceTree.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>

// The test target names the sample event's folder within the source tree.
#ifndef VEZUVU_SAMPLE_EVENT
#error "VEZUVU_SAMPLE_EVENT must name the sample event folder"
#endif

quint16 ServerProcess::freePort()
{
    return LineTest::freePort();
}

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    kill();
}

QString ServerProcess::executable()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VezuvuServer"));
    return QFileInfo::exists(path) ? path : QString();
}

void ServerProcess::copySampleEvent()
{
    const QDir sample(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT)));
    for (const QString& name : sample.entryList(QDir::Files)) {
        QFile::remove(file(name));
        if (!QFile::copy(sample.filePath(name), file(name)) && m_copyFailure.isEmpty())
            m_copyFailure = name;
    }
}

bool ServerProcess::start(const QString& password)
{
    if (!m_folder.isValid()) {
        m_why = QStringLiteral("no temporary event folder: ") + m_folder.errorString();
        return false;
    }
    if (!m_copyFailure.isEmpty()) {
        m_why = QStringLiteral("the sample event's %1 could not be copied").arg(m_copyFailure);
        return false;
    }
    const QString program = m_program.isEmpty() ? executable() : m_program;
    if (program.isEmpty()) {
        m_why = QStringLiteral("VezuvuServer is not built beside the tests");
        return false;
    }
    if (!QFileInfo(program).isExecutable()) {
        m_why = QStringLiteral("no server program at ") + program;
        return false;
    }
    m_port = freePort();
    clsVezuvuConfigSystem config;
    if (!config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN"), QString::number(m_port))) {
        m_why = QStringLiteral("the port cannot be stored");
        return false;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    if (m_display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The X keyboard library hands strndup a name it does not end,
        // which strndup allows; the strict check would stop the server.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sanitizer.isEmpty())
            environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer + QStringLiteral(":strict_string_checks=0"));
    }
    environment.remove(QStringLiteral("VEZUVU_PASSWORD"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (m_descriptorLimit > 0) {
        const rlim_t limit = rlim_t(m_descriptorLimit);
        m_process.setChildProcessModifier([limit] {
            const rlimit descriptors{limit, limit};
            ::setrlimit(RLIMIT_NOFILE, &descriptors);
        });
    }
    // The server's own command line still takes "folder,password".
    const QString value = folder() + (password.isEmpty() ? QString() : u',' + password);
    m_process.start(program, m_options + QStringList{value});
    if (!m_process.waitForStarted(5000)) {
        m_why = QStringLiteral("the server did not start: ") + m_process.errorString();
        return false;
    }

    // The server notes its start in Network.log once it listens.
    const QString log = file(QStringLiteral("Network.log"));
    const bool up = waitFor(
        [&] {
            if (m_process.state() != QProcess::Running)
                return true;
            QFile file(log);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("StartServer");
        },
        // A sanitized server on a machine busy with a parallel build can
        // take well over the usual second to load the folder and listen.
        30000);
    if (!up || m_process.state() != QProcess::Running) {
        m_why = QStringLiteral("the server did not come up");
        return false;
    }
    return true;
}

bool ServerProcess::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QTimer poll;
    poll.start(10);
    return LineTest::waitUntil(done, timeoutMs);
}

int ServerProcess::openDescriptors() const
{
    if (m_process.state() != QProcess::Running)
        return -1;
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(m_process.processId()))
                   .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

int ServerProcess::lowerDescriptorLimit(int headroom)
{
    const int open = openDescriptors();
    if (open < 0)
        return 0;
    rlimit limit{};
    if (::prlimit(pid_t(m_process.processId()), RLIMIT_NOFILE, nullptr, &limit) != 0)
        return 0;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, rlim_t(open + headroom));
    if (::prlimit(pid_t(m_process.processId()), RLIMIT_NOFILE, &limit, nullptr) != 0)
        return 0;
    return int(limit.rlim_cur);
}

void ServerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
