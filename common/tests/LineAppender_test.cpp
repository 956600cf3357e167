#include <common/LineAppender.h>

#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

namespace {

// A disk with room for a file of `limit` bytes and no more: a write that
// crosses the edge lands in part, the next reports that the disk is full.
LineAppender::Writer fullAt(qint64 limit, int error = ENOSPC)
{
    return [limit, error](int fd, const void* data, size_t size, off_t at) -> ssize_t {
        if (at >= limit) {
            errno = error;
            return -1;
        }
        return ::pwrite(fd, data, std::min<size_t>(size, size_t(limit - at)), at);
    };
}

// Whatever a file held, and however much of a write the disk took, a
// failed append leaves the file byte for byte as it was (the lines it would
// have ended first included) and says why in words, with the file's name.
TEST(LineAppender, AFailedWriteLeavesTheFileAsItWas)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("20260517.dat"));
    struct Row {
        const char* name;
        QByteArray before;
    } const rows[] = {
        {"CR LF", "10:00:00,100072\r\n"},
        {"an unended last line", "10:00:00,100072\r\n10:01:"},
        {"LF lines behind the last CR LF", "10:00:00,100072\r\n10:01:00,1\n10:01:30,2\n"},
        {"UTF-16LE, LF lines behind", TestFiles::utf16WithMark("Version,1\r\nr1,a\nr2,b\n")},
        {"LF only", "a\nb"},
        {"CR only", "a\rb\r"},
    };
    for (const Row& row : rows) {
        for (qint64 room = 0; room < 12; room += 3) {
            SCOPED_TRACE(std::string(row.name) + ", room for " + std::to_string(room));
            TestFiles::writeBytes(path, row.before);
            LineAppender appender(fullAt(row.before.size() + room));
            ASSERT_TRUE(appender.open(path, LineAppender::NewFile::Cp932));
            appender.add(QStringLiteral("10:02:00,335103"));
            bool damaged = true;
            const Status written = appender.commit(true, &damaged);
            ASSERT_FALSE(written);
            EXPECT_FALSE(damaged);
            EXPECT_EQ(TestFiles::readBytes(path), row.before);
            EXPECT_EQ(appender.failureReason(), QStringLiteral("ディスクの空き領域が足りません。"));
            EXPECT_TRUE(written.error().contains(path));
        }
    }
}

TEST(LineAppender, AFileItMadeIsRemovedAgainAndAnUndoneCutIsSaid)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("new.log"));
    {
        LineAppender appender(fullAt(4));
        ASSERT_TRUE(appender.open(path, LineAppender::NewFile::Utf16));
        EXPECT_TRUE(appender.created());
        appender.add(QStringLiteral("Version,1"));
        EXPECT_FALSE(appender.commit(true));
    }
    EXPECT_FALSE(QFile::exists(path)) << "no half-made file is left";

    // The write fails, and putting back the bytes it wrote over fails too:
    // the file's end is no longer known, and the caller is told so.
    TestFiles::writeBytes(path, "a\r\nb\n");
    LineAppender appender(fullAt(0, EIO));
    ASSERT_TRUE(appender.open(path, LineAppender::NewFile::Cp932));
    EXPECT_TRUE(appender.finishesLfLines());
    appender.add(QStringLiteral("c"));
    bool damaged = false;
    const Status written = appender.commit(false, &damaged);
    EXPECT_FALSE(written);
    EXPECT_TRUE(damaged);
    EXPECT_TRUE(written.error().contains(QStringLiteral("取り除くこともできませんでした"))) << written.error().toStdString();
}

} // namespace
