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

// The refusal names the lock, and the line it offers starts the program
// beside the running copy: read back by the shell itself, with arguments a
// shell would otherwise split or expand.
TEST(ProgramInstanceTest, TheRefusalNamesTheLockAndItsLineStartsASecondCopy)
{
    TestFiles::TempFolder locks;
    ProgramInstance first(QStringLiteral("sh"), locks.path());
    ASSERT_TRUE(first.takeLock());
    ProgramInstance second(QStringLiteral("sh"), locks.path());
    ASSERT_FALSE(second.takeLock());

    QRandomGenerator random(7);
    const QString alphabet = QStringLiteral("ab 'q\"$`\\!*?;&|<>(){}[]~#\t\n-=,./大会");
    for (int round = 0; round < 20; ++round) {
        QStringList given;
        for (int count = random.bounded(1, 4); count > 0; --count) {
            QString argument;
            for (int length = random.bounded(0, 12); length > 0; --length)
                argument += alphabet[random.bounded(int(alphabet.size()))];
            given << argument;
        }
        SCOPED_TRACE(given.join(u'|').toStdString());
        // The program is the shell: it prints its runtime folder and the
        // arguments it was given, one to a line after the first.
        QStringList arguments = {QStringLiteral("-c"),
                                 QStringLiteral("printf '%s\\n' \"$XDG_RUNTIME_DIR\"; printf '%s\\0' \"$@\""),
                                 QStringLiteral("sh")};
        arguments << given;
        const QString text = second.refusal(QStringLiteral("既に起動されています"), arguments);
        const QStringList lines = text.split(u'\n');
        ASSERT_EQ(lines.first(), QStringLiteral("既に起動されています"));
        EXPECT_TRUE(text.contains(QDir(locks.path()).filePath(QStringLiteral("sh.lock")))) << text.toStdString();
        const qsizetype at = text.indexOf(QStringLiteral("XDG_RUNTIME_DIR=$(mktemp -d) "));
        ASSERT_GE(at, 0) << text.toStdString();

        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), text.mid(at)});
        ASSERT_TRUE(shell.waitForFinished(10000));
        const QByteArray out = shell.readAllStandardOutput();
        const qsizetype end = out.indexOf('\n');
        ASSERT_GT(end, 0) << out.toStdString();
        const QString runtime = QString::fromLocal8Bit(out.left(end));
        QStringList received = QString::fromUtf8(out.mid(end + 1)).split(QChar(0));
        received.removeLast();
        EXPECT_EQ(received, given);

        // In the folder the line made, the program's lock is free.
        ASSERT_TRUE(QFileInfo(runtime).isDir()) << runtime.toStdString();
        EXPECT_NE(QDir(runtime).canonicalPath(), QDir(locks.path()).canonicalPath());
        {
            ProgramInstance beside(QStringLiteral("sh"), runtime);
            EXPECT_TRUE(beside.takeLock());
        }
        QDir(runtime).removeRecursively();
    }
}

} // namespace
