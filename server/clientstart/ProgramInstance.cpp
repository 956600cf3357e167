#include "ProgramInstance.h"

#include <common/ConfigStore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtDebug>

namespace {

// The argument as a POSIX shell reads it back: quoted unless it is made of
// characters the shell takes as they are.
QString shellWord(const QString& argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

ProgramInstance::ProgramInstance(const QString& programName, const QString& lockFolder)
    : m_programName(programName)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_file = QDir(folder).filePath(programName + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_file);
    // Agents run for days: a lock is stale only when its process is gone.
    m_lock->setStaleLockTime(0);
}

ProgramInstance::~ProgramInstance() = default;

bool ProgramInstance::takeLock()
{
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    qWarning().noquote() << "The one-instance lock cannot be made:" << m_lock->error();
    return true;
}

QString ProgramInstance::refusal(const QString& text, const QStringList& arguments) const
{
    // The path the program was started from, so the line runs as it stands.
    QString program = m_programName;
    if (QCoreApplication::instance()) {
        const QString path = QCoreApplication::applicationFilePath();
        if (QFileInfo(path).completeBaseName() == m_programName)
            program = path;
    }
    // The settings folder this copy reads, named whether it came from the
    // environment or is the user's own: a new terminal has neither the
    // variable nor, under su or env -i, the same home, and would otherwise
    // read other settings (another port) and be refused by the server.
    const QString settings =
        QFileInfo(ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"))).absolutePath();
    QString command = QStringLiteral("VEZUVU_CONFIG_DIR=") + shellWord(settings)
                      + QStringLiteral(" XDG_RUNTIME_DIR=$(mktemp -d) ") + shellWord(program);
    // The event password never shows in a window: what follows the first
    // comma of the connection value is left out, and so is the rest of the
    // value, which may hold the password's later words.
    bool passwordLeftOut = false;
    for (const QString& argument : arguments) {
        const bool isSwitch = argument.size() == 2 && (argument[0] == u'-' || argument[0] == u'/');
        if (passwordLeftOut && !isSwitch)
            continue;
        QString shown = argument;
        if (!isSwitch && argument.contains(u',')) {
            shown = argument.section(u',', 0, 0);
            passwordLeftOut = true;
            if (shown.isEmpty())
                continue;
        }
        command += u' ' + shellWord(shown);
    }
    QString refused = text + QStringLiteral("\n\n")
                      + QStringLiteral("このコンピュータでは %1 がすでに動いています（ロックファイル %2）。\n")
                            .arg(m_programName, QDir::toNativeSeparators(m_file))
                      + QStringLiteral("同じコンピュータでもう一つ動かすとき（二台目のステーションなど）は、"
                                       "同じ設定フォルダと別の実行時フォルダを指定して起動してください:\n    ")
                      + command;
    if (passwordLeftOut)
        refused += QStringLiteral("\nパスワードはこの行に含めていません。ログイン画面で入力するか、"
                                  "環境変数 VEZUVU_PASSWORD で渡してください。");
    return refused;
}
