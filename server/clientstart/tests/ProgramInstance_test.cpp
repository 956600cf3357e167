#include "ProgramInstance.h"

#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

TEST(ProgramInstanceTest, OneCopyAtATime)
{
    TestFiles::TempFolder locks;
    auto first = std::make_unique<ProgramInstance>(QStringLiteral("VezuvuHistory"), locks.path());
    ASSERT_TRUE(first->takeLock());

    ProgramInstance second(QStringLiteral("VezuvuHistory"), locks.path());
    EXPECT_FALSE(second.takeLock());
    // Another program has a lock of its own.
    ProgramInstance other(QStringLiteral("VezuvuBackupAgent"), locks.path());
    EXPECT_TRUE(other.takeLock());

    first.reset();
    ProgramInstance third(QStringLiteral("VezuvuHistory"), locks.path());
    EXPECT_TRUE(third.takeLock());
}

// What the shell, started from an empty environment, runs of the line the
// refusal offers: its settings folder, its runtime folder and the arguments
// it was given.
struct RunLine {
    QString settings;
    QString runtime;
    QStringList received;
};

RunLine runFromEmptyEnvironment(const QString& refusal)
{
    // The line runs to the end, or to the note on the password: a quoted
    // argument may hold line breaks of its own.
    const qsizetype at = refusal.indexOf(QStringLiteral("\n    VEZUVU_CONFIG_DIR="));
    EXPECT_GE(at, 0) << refusal.toStdString();
    QString command = refusal.mid(at + 5);
    const qsizetype note = command.indexOf(QStringLiteral("\nパスワードはこの行に含めていません"));
    if (note >= 0)
        command.truncate(note);
    QProcess shell;
    shell.start(QStringLiteral("/usr/bin/env"), {QStringLiteral("-i"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), command});
    EXPECT_TRUE(shell.waitForFinished(10000));
    const QByteArray out = shell.readAllStandardOutput();
    RunLine run;
    const QList<QByteArray> parts = out.split('\n');
    if (parts.size() < 3) {
        ADD_FAILURE() << out.toStdString() << shell.readAllStandardError().toStdString();
        return run;
    }
    run.settings = QString::fromLocal8Bit(parts[0]);
    run.runtime = QString::fromLocal8Bit(parts[1]);
    const qsizetype rest = parts[0].size() + parts[1].size() + 2;
    run.received = QString::fromUtf8(out.mid(rest)).split(QChar(0));
    run.received.removeLast();
    return run;
}

// The program is the shell: it prints its settings folder, its runtime
// folder and the arguments it was given.
const QStringList ShellPrints = {
    QStringLiteral("-c"),
    QStringLiteral("printf '%s\\n' \"$VEZUVU_CONFIG_DIR\" \"$XDG_RUNTIME_DIR\"; printf '%s\\0' \"$@\""),
    QStringLiteral("sh")};

// The refusal names the lock, and the line it offers starts the program
// beside the running copy with the settings this copy reads, from a
// terminal that has none of its environment: read back by the shell itself,
// with arguments a shell would otherwise split or expand.
TEST(ProgramInstanceTest, TheRefusalNamesTheLockAndItsLineStartsASecondCopy)
{
    TestFiles::TempFolder locks;
    ProgramInstance first(QStringLiteral("sh"), locks.path());
    ASSERT_TRUE(first.takeLock());
    ProgramInstance second(QStringLiteral("sh"), locks.path());
    ASSERT_FALSE(second.takeLock());
    const QString settings = qEnvironmentVariable("VEZUVU_CONFIG_DIR");
    ASSERT_FALSE(settings.isEmpty());

    QRandomGenerator random(7);
    const QString alphabet = QStringLiteral("ab 'q\"$`\\!*?;&|<>(){}[]~#\t\n-=./大会");
    for (int round = 0; round < 20; ++round) {
        QStringList given;
        for (int count = random.bounded(1, 4); count > 0; --count) {
            QString argument;
            for (int length = random.bounded(0, 12); length > 0; --length)
                argument += alphabet[random.bounded(int(alphabet.size()))];
            given << argument;
        }
        SCOPED_TRACE(given.join(u'|').toStdString());
        const QString text = second.refusal(QStringLiteral("既に起動されています"), ShellPrints + given);
        ASSERT_EQ(text.split(u'\n').first(), QStringLiteral("既に起動されています"));
        EXPECT_TRUE(text.contains(QDir(locks.path()).filePath(QStringLiteral("sh.lock")))) << text.toStdString();

        const RunLine run = runFromEmptyEnvironment(text);
        EXPECT_EQ(run.received, given);
        EXPECT_EQ(run.settings, settings);
        // In the folder the line made, the program's lock is free.
        ASSERT_TRUE(QFileInfo(run.runtime).isDir()) << run.runtime.toStdString();
        EXPECT_NE(QDir(run.runtime).canonicalPath(), QDir(locks.path()).canonicalPath());
        {
            ProgramInstance beside(QStringLiteral("sh"), run.runtime);
            EXPECT_TRUE(beside.takeLock());
        }
        QDir(run.runtime).removeRecursively();
    }
}

// The event password given after the host never shows in the refusal; the
// line starts the copy with the host alone and says how to give it.
TEST(ProgramInstanceTest, TheRefusalLeavesTheEventPasswordOut)
{
    TestFiles::TempFolder locks;
    ProgramInstance first(QStringLiteral("sh"), locks.path());
    ASSERT_TRUE(first.takeLock());
    ProgramInstance second(QStringLiteral("sh"), locks.path());
    ASSERT_FALSE(second.takeLock());
    struct Row {
        const char* name;
        QStringList given;
        QStringList started;
    } const rows[] = {
        {"host,password", {QStringLiteral("-c"), QStringLiteral("pc-a,Sesame9")}, {QStringLiteral("-c"), QStringLiteral("pc-a")}},
        {"a password of two words", {QStringLiteral("-c"), QStringLiteral("pc-a,Open"), QStringLiteral("Sesame9")},
         {QStringLiteral("-c"), QStringLiteral("pc-a")}},
        {"a switch after it", {QStringLiteral("pc-a,Sesame9"), QStringLiteral("-l")}, {QStringLiteral("pc-a"), QStringLiteral("-l")}},
        {"the password apart", {QStringLiteral("pc-a"), QStringLiteral(",Sesame9")}, {QStringLiteral("pc-a")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = second.refusal(QStringLiteral("既に起動されています"), ShellPrints + row.given);
        EXPECT_FALSE(text.contains(QStringLiteral("Sesame9"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("VEZUVU_PASSWORD"))) << text.toStdString();
        const RunLine run = runFromEmptyEnvironment(text);
        EXPECT_EQ(run.received, row.started);
        QDir(run.runtime).removeRecursively();
    }
}

} // namespace
