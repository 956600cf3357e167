#include <common/LineAppender.h>

#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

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

// A last line that nothing ends is a write cut short: with KeepLast a line
// added goes in where it starts, behind the lines before it (ended as the
// file ends its lines), and it follows as it was, still unended, so no
// reader ever takes it for a line. A failed write leaves the file as it
// was, even when the disk takes no byte more than the file held.
TEST(LineAppender, AnUnfinishedLineKeptLastIsNeverEnded)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("20260517.dat"));
    struct Row {
        const char* name;
        QByteArray before;
        QByteArray after; // with "10:42:07,77" added
    } const rows[] = {
        {"CR LF", "09:00:00,41\r\n10:02:00,2", "09:00:00,41\r\n10:42:07,77\r\n10:02:00,2"},
        {"CR LF cut between CR and LF", "09:00:00,41\r\n10:02:00,2\r", "09:00:00,41\r\n10:42:07,77\r\n10:02:00,2\r"},
        {"LF lines behind the last CR LF", "09:00:00,41\r\n09:30:00,5\n10:02:0",
         "09:00:00,41\r\n09:30:00,5\r\n10:42:07,77\r\n10:02:0"},
        {"LF only", "09:00:00,41\n10:02:0", "09:00:00,41\n10:42:07,77\n10:02:0"},
        {"CR only", "09:00:00,41\r10:02:0", "09:00:00,41\r10:42:07,77\r10:02:0"},
        {"nothing but the cut line", "10:02:0", "10:42:07,77\r\n10:02:0"},
        {"UTF-16LE cut at an odd byte", TestFiles::utf16WithMark("Version,1\r\nr2").chopped(1),
         TestFiles::utf16WithMark("Version,1\r\n10:42:07,77\r\nr2").chopped(1)},
        {"ended", "09:00:00,41\r\n", "09:00:00,41\r\n10:42:07,77\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool full : {true, false}) {
            TestFiles::writeBytes(path, row.before);
            LineAppender appender(full ? fullAt(row.before.size()) : LineAppender::Writer{});
            appender.setUnfinished(LineAppender::Unfinished::KeepLast);
            ASSERT_TRUE(appender.open(path, LineAppender::NewFile::Cp932));
            appender.add(QStringLiteral("10:42:07,77"));
            bool damaged = true;
            EXPECT_EQ(appender.commit(true, &damaged).ok(), !full);
            EXPECT_FALSE(damaged);
            EXPECT_EQ(TestFiles::readBytes(path), full ? row.before : row.after);
        }
    }
}

} // namespace

namespace {

// The line end a file's lines are added with, as a person reads the file:
// its first line's end decides; a CR alone there ends every line unless an
// LF stands anywhere in the file, in which case lines end with CR LF.
QByteArray addedEnd(const QByteArray& text)
{
    const qsizetype cr = text.indexOf('\r');
    const qsizetype lf = text.indexOf('\n');
    if (lf >= 0 && (cr < 0 || lf < cr))
        return "\n";
    if (cr < 0)
        return "\r\n";
    qsizetype after = cr;
    while (after < text.size() && text[after] == '\r')
        ++after;
    if (after == text.size())
        return "\r";
    return text.indexOf('\n', after) >= 0 ? "\r\n" : "\r";
}

// Long files of each line end, in both encodings, appended to again and
// again: each added line ends with the file's own end, also when another
// writer changed the file between two appends (an LF written into the
// middle of a CR-only file, or the file replaced by one of other ends).
TEST(LineAppender, ALongFileIsAppendedToWithItsOwnLineEndsWhateverChangedItBetweenAppends)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("Network.log"));
    QByteArray crOnly;
    // Longer than the appender's first look at a file.
    for (int i = 0; crOnly.size() < 100 * 1000; ++i)
        crOnly += "2026/12/16 10:00:00,Connected," + QByteArray::number(i) + '\r';
    QByteArray crLf = crOnly;
    crLf.replace("\r", "\r\n");
    const auto asUtf16 = [](const QByteArray& ascii) { return TestFiles::utf16WithMark(QString::fromLatin1(ascii)); };
    const auto units = [](const QByteArray& bytes, bool utf16) {
        if (!utf16)
            return bytes;
        QByteArray ascii;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            ascii += bytes[i];
        return ascii;
    };
    struct Row {
        const char* name;
        QByteArray start;
        // What another writer does between the second and the third append.
        std::function<void(const QString&)> meanwhile;
    };
    // An LF written over the first character behind a CR in the middle, so
    // the middle holds a CR LF.
    const auto lfInTheMiddle = [](const QString& file) {
        QByteArray bytes = TestFiles::readBytes(file);
        const bool utf16 = bytes.startsWith("\xFF\xFE");
        const qsizetype cr = bytes.indexOf('\r', bytes.size() / 2 & ~qsizetype(1));
        ASSERT_GT(cr, 0);
        bytes[cr + (utf16 ? 2 : 1)] = '\n';
        TestFiles::writeBytes(file, bytes);
    };
    const Row rows[] = {
        {"CR only", crOnly, {}},
        {"CR LF", crLf, {}},
        {"CR only, an LF written into its middle", crOnly, lfInTheMiddle},
        {"CR only, replaced by a CR LF file", crOnly,
         [&crLf, &asUtf16](const QString& file) {
             const bool utf16 = TestFiles::readBytes(file).startsWith("\xFF\xFE");
             QFile::remove(file);
             TestFiles::writeBytes(file, utf16 ? asUtf16("a\rb\r\n" + crLf) : "a\rb\r\n" + crLf);
         }},
    };
    for (const Row& row : rows) {
        for (const bool utf16 : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (utf16 ? ", UTF-16LE" : ", code page 932"));
            TestFiles::writeBytes(path, utf16 ? asUtf16(row.start) : row.start);
            for (int append = 1; append <= 4; ++append) {
                SCOPED_TRACE(append);
                if (append == 3 && row.meanwhile)
                    row.meanwhile(path);
                const QByteArray before = units(TestFiles::readBytes(path), utf16);
                LineAppender appender;
                ASSERT_TRUE(appender.open(path, LineAppender::NewFile::Cp932));
                appender.add(QStringLiteral("added %1").arg(append));
                ASSERT_TRUE(appender.commit(false));
                const QByteArray after = units(TestFiles::readBytes(path), utf16);
                ASSERT_TRUE(after.startsWith(before));
                // A CR LF file whose last line a CR alone ends gets a CR LF
                // behind it first, so it reads as CR CR LF.
                const QByteArray end = addedEnd(before);
                const QByteArray finish = end == "\r\n" && !before.endsWith("\r\n") ? "\r\n" : "";
                EXPECT_EQ(after.mid(before.size()), finish + "added " + QByteArray::number(append) + end);
            }
        }
    }
}

} // namespace
