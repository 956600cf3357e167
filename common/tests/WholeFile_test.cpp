#include <common/WholeFile.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(WholeFileWrite, ReplacesTheOldFileWithTheNewBytes)
{
    TestFiles::TempFolder dir;
    const QString path = dir.file(QStringLiteral("out.txt"));
    ASSERT_TRUE(WholeFile::Write(path, QByteArray("old contents, longer\r\n")));
    const Status written = WholeFile::Write(path, QByteArray("new\r\n"));
    EXPECT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(contents(path), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
}

TEST(WholeFileWrite, AFailureNamesThePathAndLeavesNothingBehind)
{
    TestFiles::TempFolder dir;
    const QString path = dir.file(QStringLiteral("missing/out.txt"));
    const Status written = WholeFile::Write(path, QByteArray("text"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().startsWith(path + u'\n')) << written.error().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
