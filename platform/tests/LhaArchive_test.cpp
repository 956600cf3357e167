/*
 * Checks the archive code by writing archives into a temporary folder and reading them back, whole
 * with readArchive or as files with extractFiles. The stored helper builds the members that
 * writeArchive packs, and writeAll puts raw bytes on disk, both as files to add and as archives
 * changed or cut on purpose. A test has its own folder, which goes with it. Comparisons are by
 * bytes, so that a lost, moved or altered member shows.
 */
#include <platform/lha/LhaArchive.h>
#include <tests/support/SourceTree.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tests/support/TestFiles.h>

namespace {

// Replaces what the file held. The file closes on return, so a reader that follows sees the bytes
// whole. A failed ASSERT leaves this helper only, not the test that called it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Leaves the method at the Member's default; folder and link entries set their own after building
// a Member by hand.
LhaArchive::Member stored(const QString& name, const QByteArray& data)
{
    LhaArchive::Member member;
    member.rawName = LhaArchive::encodeName(name);
    member.data = data;
    // An odd second, so a time kept in steps of two seconds would come back changed.
    member.unixTime = 1777777777;
    return member;
}

// Every file below root, as paths relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden and System are asked for so that a stray dot file, dangling link or special file is
    // listed too and fails the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order; sorting lets the tests compare with a fixed list.
    files.sort();
    return files;
}

TEST(LhaArchiveCrc, MatchesTheArcCheckValue)
{
    EXPECT_EQ(LhaArchive::crc16("123456789"), 0xBB3D);
    // No bytes leave the start value, 0, unchanged.
    EXPECT_EQ(LhaArchive::crc16(QByteArray()), 0);
}

// What the writer packs, liblhasa reads back: names in code page 932, empty
// and binary data, a folder part, and a header whose size has a low byte of
// 0 (padded, or it would read as the end of the archive).
TEST(LhaArchiveWriter, WhatItPacksReadsBackWithLiblhasa)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The cast keeps the low byte of i * 7. As 7 is odd, any 256 steps in a row give each byte
    // value once, so 600 steps cover them all, zero bytes and line ends included.
    QByteArray binary;
    for (int i = 0; i < 600; ++i)
        binary.append(char(i * 7));
    const std::vector<LhaArchive::Member> members{
        stored("Results.lxm", "<vantrel/>"),
        stored("春季練習会.lap", "表示\r\n"),
        stored("empty.lap", QByteArray()),
        stored("data/binary.bin", binary),
        stored(QString(218, u'n') + ".lxm", "x"), // a 256-byte header
    };
    const QString archive = dir.filePath("packed.lzh");
    ASSERT_TRUE(LhaArchive::writeArchive(archive, members));
    // 218 letters and ".lxm" make a 222-byte name and with it a 256-byte header, 0x100, whose low
    // byte is 0. One byte of padding makes it 257, and the data "x" brings the member to 258.
    EXPECT_EQ(LhaArchive::encodeMember(members[4]).size(), 256 + 1 + 1);

    const auto back = LhaArchive::readArchive(archive);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // An ASSERT, since the loop below indexes both lists by the same number.
    ASSERT_EQ(back.members.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(members[i].rawName.toStdString());
        EXPECT_EQ(back.members[i].rawName, members[i].rawName);
        EXPECT_EQ(back.members[i].data, members[i].data);
        EXPECT_EQ(back.members[i].unixTime, members[i].unixTime);
    }
    // The loop compares encoded names only; this one also checks that decoding brings the Japanese
    // text back.
    EXPECT_EQ(LhaArchive::decodeName(back.members[1].rawName), QString("春季練習会.lap"));
}

TEST(LhaArchiveReader, ReadsALh5ArchiveWithAJapaneseName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The macro is a string literal that joins with the file name, giving a path that SourceTree
    // resolves.
    const auto result = LhaArchive::extractFiles(SourceTree::path(QStringLiteral(VEZUVU_LHA_TESTDATA "/lh5-japanese.lzh")), dir.path());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(result.written, QStringList{"春季練習会.lxm"});
    const QByteArray text = TestFiles::readBytes(dir.filePath("春季練習会.lxm"));
    // Size, start and end together show that unpacking neither stopped early nor ran on.
    EXPECT_EQ(text.size(), 1397);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><vantrel"));
    EXPECT_TRUE(text.endsWith("</vantrel>"));
}

// Whatever an archive names, extraction writes regular files only, under
// their base names, inside the folder.
TEST(LhaArchiveReader, ConfinesOrSkipsHostileEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two levels deep, so that names climbing one or two folders up would still land below dir,
    // where filesBelow finds them: "../up.lap" would become work/up.lap, and "sub/../../deep.lap"
    // would become work/deep.lap.
    ASSERT_TRUE(QDir(dir.path()).mkpath("work/inner"));
    const QString work = dir.filePath("work/inner");

    LhaArchive::Member folder;
    folder.rawName = "sub/";
    folder.method = "-lhd-";
    LhaArchive::Member link;
    // A bar in the name of a "-lhd-" entry parts a symbolic link from its target.
    link.rawName = "link.lap|/etc/passwd";
    link.method = "-lhd-";
    const std::vector<LhaArchive::Member> members{
        stored("../up.lap", "up"),
        stored("sub/../../deep.lap", "deep"),
        stored("/abs/root.lap", "root"),
        stored("C:\\win.lap", "win"),
        stored("..", "dots"),
        folder,
        link,
        stored("sub/kept.lap", "kept"),
        stored("plain.lxm", "plain"),
    };
    const QString archive = dir.filePath("hostile.lzh");
    ASSERT_TRUE(LhaArchive::writeArchive(archive, members));

    const auto result = LhaArchive::extractFiles(archive, work);
    // Skipped entries do not make the extraction fail. The rooted name, the drive name, "..", the
    // folder and the link are missing from the written list, which keeps the archive's order.
    EXPECT_TRUE(result.ok);
    // A climbing name is either dropped or kept to its base name; either way
    // nothing lands outside the folder.
    EXPECT_EQ(result.written, (QStringList{"up.lap", "deep.lap", "kept.lap", "plain.lxm"}));
    // The listing starts at dir rather than work, so a file beside or above the target folder
    // would show. It also proves that "sub" was not made.
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"hostile.lzh", "work/inner/deep.lap", "work/inner/kept.lap",
                                                   "work/inner/plain.lxm", "work/inner/up.lap"}));
    EXPECT_EQ(TestFiles::readBytes(dir.filePath("work/inner/kept.lap")), "kept");
}

TEST(LhaArchiveReader, SkipsAMemberThatFailsItsCrc)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archive = dir.filePath("bad.lzh");
    ASSERT_TRUE(LhaArchive::writeArchive(archive, {stored("good.lap", "good data"), stored("bad.lap", "bad data")}));
    QByteArray bytes = TestFiles::readBytes(archive);
    // The last match is the member's data, stored as it is; its header holds the name "bad.lap",
    // which does not match.
    const qsizetype at = bytes.lastIndexOf("bad data");
    ASSERT_GT(at, 0);
    // One letter changes and the length stays, so the headers still parse and just the checksum of
    // the second member is wrong.
    bytes[at] = 'B';
    writeAll(archive, bytes);

    const auto result = LhaArchive::extractFiles(archive, dir.path());
    EXPECT_EQ(result.written, QStringList{"good.lap"});
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.lap")));
    // Reading is stricter than extracting: one bad member makes the whole result not ok, while
    // extraction still wrote the good one.
    EXPECT_FALSE(LhaArchive::readArchive(archive).ok);
}

// "a" rewrites the archive whole: the new file replaces a member of its name
// (letter case aside) in its place, the others stay as they were.
TEST(LhaArchiveAdd, ReplacesAMemberOfItsNameAndKeepsTheOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archive = dir.filePath("event.lzh");
    const QString file = dir.filePath("a.lxm");

    writeAll(file, "first");
    // No archive exists yet, so this call has to create it.
    ASSERT_TRUE(LhaArchive::addFile(archive, file));
    auto back = LhaArchive::readArchive(archive);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.members.size(), 1u);
    // The member gets the file's base name, without the folder it was added from.
    EXPECT_EQ(back.members[0].rawName, "a.lxm");

    // The member to be replaced stands in the middle, so both a removal with an append at the end
    // and a shift of its neighbours would show.
    ASSERT_TRUE(LhaArchive::writeArchive(
        archive, {stored("b.lap", "b"), stored("A.LXM", "old"), stored("日本.lxm", "jp")}));
    writeAll(file, "second");
    ASSERT_TRUE(LhaArchive::addFile(archive, file));
    back = LhaArchive::readArchive(archive);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.members.size(), 3u);
    EXPECT_EQ(back.members[0].data, "b");
    // The new file's spelling wins over the old "A.LXM".
    EXPECT_EQ(back.members[1].rawName, "a.lxm");
    EXPECT_EQ(back.members[1].data, "second");
    EXPECT_EQ(LhaArchive::decodeName(back.members[2].rawName), QString("日本.lxm"));
    EXPECT_EQ(back.members[2].data, "jp");
}

TEST(LhaArchiveAdd, LeavesADamagedArchiveOrAMissingFileAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archive = dir.filePath("event.lzh");
    const QString file = dir.filePath("a.lxm");
    writeAll(file, "new");
    // 300 data bytes, so that cutting 100 off the end stops inside the data and leaves the header
    // whole.
    ASSERT_TRUE(LhaArchive::writeArchive(archive, {stored("b.lap", QByteArray(300, 'b'))}));
    const QByteArray whole = TestFiles::readBytes(archive);

    struct Case {
        const char* name;
        QByteArray archiveBytes;
        QString filePath;
    };
    const Case cases[] = {
        {"cut in the middle of a member", whole.left(whole.size() - 100), file},
        {"not an archive", QByteArray("this is no archive at all, only text"), file},
        {"the file to add is missing", whole, dir.filePath("missing.lxm")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from its own archive bytes, whatever the row before left.
        writeAll(archive, row.archiveBytes);
        QString error;
        EXPECT_FALSE(LhaArchive::addFile(archive, row.filePath, &error));
        EXPECT_FALSE(error.isEmpty());
        // A refused add must leave the archive byte for byte as it was, even one that cannot be
        // read.
        EXPECT_EQ(TestFiles::readBytes(archive), row.archiveBytes);
    }
}

} // namespace
