#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The server program run as a child process on a temporary event folder,
// listening on a loopback port chosen for the test. The port goes into the
// configuration store of the test process (VEZUVU_CONFIG_DIR must point at a
// temporary folder first, see ConfigDirScope), which the child shares, so
// client system objects made afterwards find the server. The child gets a
// runtime folder of its own, so its one-copy lock never meets another
// test's server. It needs no test framework, so benchmarks start the server
// the same way: whatever goes wrong comes back from start() with why().
class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The server program beside the test program; empty when it is not built.
    static QString executable();
    // A port nothing listens on at this moment, on any address; 0 when the
    // probe fails.
    static quint16 freePort();

    // Runs this server program instead of the one beside the test program
    // (a benchmark times another build beside this one).
    void setProgram(const QString& path) { m_program = path; }

    // The descriptors the server may open, as a desktop session's limit
    // allows (0: the test process's own limit).
    void setDescriptorLimit(int descriptors) { m_descriptorLimit = descriptors; }
    // Shows the server's windows on this X display instead of offscreen.
    void setDisplay(const QString& display) { m_display = display; }
    // Options before the folder on the server's command line, as the start
    // menu's 安定モード gives "-a" and "-m".
    void setOptions(const QStringList& options) { m_options = options; }

    QString folder() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.filePath(name); }
    // Copies the sample event of the repository into the folder (the test
    // target defines VEZUVU_SAMPLE_EVENT as its folder within the source
    // tree). A file that cannot be
    // copied makes the next start() fail and names the file.
    void copySampleEvent();

    // Starts the server on the folder and waits until it serves; the
    // password, when given, is the event's. False, with why() set, when it
    // did not come up within a few seconds.
    bool start(const QString& password = QString());
    quint16 port() const { return m_port; }
    // The server's process id while it runs (its memory and threads are
    // under /proc/<id>), 0 otherwise.
    qint64 processId() const { return m_process.processId(); }
    // The descriptors the server holds open now, -1 when it does not run.
    int openDescriptors() const;
    // Lowers what the running server may open to what it holds now and
    // headroom more, as an administrator's prlimit would; the new limit, 0
    // when it could not be lowered.
    int lowerDescriptorLimit(int headroom);
    // Ends the server at once, as a crash or a pulled cable would.
    void kill();
    QString why() const { return m_why; }

    // Runs the event loop until done() holds, looking every few
    // milliseconds, for conditions no event announces (a file's contents, a
    // child process). False after timeoutMs.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 8000);

private:
    QString m_program; // empty: executable()
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_why;
    QString m_copyFailure; // the sample event's file that could not be copied
    int m_descriptorLimit = 0;
    QString m_display; // empty: offscreen
    QStringList m_options;
};
