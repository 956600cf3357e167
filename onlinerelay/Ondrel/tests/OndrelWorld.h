#pragma once

#include <onlinerelay/Ondrel/OndrelServer.h>
#include <onlinerelay/Ondrel/ctlEcardOnline.h>
#include <onlinerelay/Ondrel/frmOndrelServer.h>
#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/Cp932.h>
#include <common/ui/CbasWinAPI.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/LineWait.h>
#include <tests/support/PseudoTerminal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// A relay server in a temporary program folder, on a program clock and a
// line clock that move only when the test moves them.
class OndrelWorld {
public:
    OndrelWorld()
    {
        ProgramClock::setSystemTimeSource([this] { return now; });
        clock.setManual(true);
    }
    ~OndrelWorld() { ProgramClock::setSystemTimeSource({}); }

    // The server, made on first use so a test can lay files first.
    OndrelServer& server()
    {
        if (!m_server) {
            m_server = std::make_unique<OndrelServer>(folder.path(), &clock);
            m_server->setHostName(QStringLiteral("RELAY-ＰＣ1"));
            m_server->setBatterySource([this] { return battery; });
            QObject::connect(m_server.get(), &OndrelServer::Failure,
                             [this](const QString& text) { failures << text; });
        }
        return *m_server;
    }

    QString path(const QString& name) const { return folder.path() + u'/' + name; }
    // A file of the folder as lines, decoded from code page 932; every
    // line must end with CR LF.
    QStringList lines(const QString& name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            return {};
        if (!bytes.endsWith("\r\n"))
            return {QStringLiteral("<no CR LF at the end>")};
        QStringList out = Cp932::decode(bytes.chopped(2)).split(QStringLiteral("\r\n"));
        return out;
    }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // Names the terminal COM3 and gives the relay line a port nothing
    // listens on yet, as a run through a reading unit to the line's clients
    // needs; false when a setting was not stored.
    static bool useTerminalAndFreeLinePort(const PseudoTerminal& pty)
    {
        return clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty.slavePath()).ok() && useFreeLinePort();
    }
    // Gives the relay line a port nothing listens on yet; false when the
    // setting was not stored.
    static bool useFreeLinePort()
    {
        return CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey, RelayLine::PortValue,
                                        QString::number(LineTest::freePort()))
            .ok();
    }

    // Shows window serving the line's port with reading unit 1 on the
    // terminal named by useTerminalAndFreeLinePort, in reading mode, as a
    // client of the line meets it; false when any of that did not take.
    static bool showReadingFromUnit1(frmOndrelServer& window)
    {
        window.show();
        window.Start(RelayLine::port());
        if (!window.server().isListening())
            return false;
        window.unit(1).setComPort(3);
        window.unit(1).findChild<QPushButton*>("cmdMode")->click();
        return window.unit(1).isConnected();
    }

    // A disk with no room left for the files whose paths match the pattern
    // (".cut" the set-aside of a cut read, "\\.dat$" the day file): a write
    // that would make one of them grow fails as on a full disk; one into
    // the room a file has already, and every write of the others, goes
    // through.
    static LineAppender::Writer fullFor(const QString& pattern)
    {
        const QRegularExpression full(pattern);
        return [full](int fd, const void* data, size_t size, off_t at) -> ssize_t {
            struct stat info {};
            const bool grows = ::fstat(fd, &info) != 0 || at + off_t(size) > info.st_size;
            if (grows && QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget().contains(full)) {
                errno = ENOSPC;
                return -1;
            }
            return ::pwrite(fd, data, size, at);
        };
    }

    QString dayFile() const { return now.date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".dat"); }
    QString logFile() const { return now.date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"); }
    // The log's texts without their time stamps.
    QStringList logTexts() const
    {
        QStringList texts;
        for (const QString& line : lines(logFile()))
            texts << line.mid(20);
        return texts;
    }

    QTemporaryDir folder;
    QDateTime now{QDate(2026, 5, 17), QTime(10, 42, 7)};
    LineClock clock;
    SystemBattery::State battery;
    QStringList failures;

private:
    std::unique_ptr<OndrelServer> m_server;
};
