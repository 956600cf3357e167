#include "MtrBooksFile_p.h"

#include <tests/support/MtrMessages.h>
#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// One namespace a file: a unity build compiles several test files as one.
namespace MtrBooksFileTests {

namespace {

const QDate Today(2026, 5, 3);
const QString Event = QStringLiteral("event:20260503-1");

EmitMtrDataPtr readOf(quint32 package)
{
    MtrMessages::DataMessage message;
    message.package = package;
    message.card = int(800000 + package);
    message.slot(1, 0, 0).slot(2, 31, int(100 + package));
    auto data = std::make_shared<clsEmitMtrData>();
    data->SetMessageData(message.build());
    return data;
}

QString described(const std::vector<MtrCatchUp::Book>& books)
{
    QStringList lines;
    for (const MtrCatchUp::Book& book : books) {
        QStringList owed;
        for (const quint32 package : book.owed)
            owed << QString::number(package);
        lines << QStringLiteral("%1 at %2%3, owes %4")
                     .arg(book.terminal)
                     .arg(book.newest)
                     .arg(book.lastRead ? QStringLiteral(" (read %1)").arg(book.lastRead->CardId()) : QString())
                     .arg(owed.join(u' '));
    }
    return lines.join(QStringLiteral("; "));
}

} // namespace

// The books a station keeps of its terminals come back as they were
// written, with the event the file names and the read each terminal's
// server held last; a line cut short by a damaged disk is refused and
// counted, so the operator is told, and the others are taken.
TEST(MtrBooksFile, BooksComeBackAsWrittenWithTheirEventAndTheReadHeldLast)
{
    const std::vector<MtrCatchUp::Book> books{
        {77, 35, false, readOf(35), {}, {31, 32}},
        {90, 40, false, nullptr, {41}, {}},
    };
    const QByteArray whole = MtrBooksFile::text(books, Event, {}, {{77, readOf(30)}});
    const struct Row {
        const char* name;
        QByteArray file;
        QString expected;
        QString event;
        int refused;
    } rows[] = {
        {"as written", whole, "77 at 35 (read 800035), owes 31 32; 90 at 40, owes ", Event, 0},
        {"another event", MtrBooksFile::text(books, QStringLiteral("event:20260503-other")),
         "77 at 35 (read 800035), owes 31 32; 90 at 40, owes ", "event:20260503-other", 0},
        {"the last line cut short", whole.left(whole.indexOf("terminal=90") + 20), "77 at 35 (read 800035), owes 31 32",
         Event, 1},
        {"no file", QByteArray(), "", QString(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::TempFolder folder;
        const QString path = folder.file(QStringLiteral("MtrTerminals.txt"));
        if (!row.file.isNull()) {
            ASSERT_TRUE(MtrBooksFile::write(path, row.file).ok());
        }
        const MtrBooksFile::Kept kept = MtrBooksFile::read(path);
        EXPECT_EQ(described(kept.books), row.expected);
        EXPECT_EQ(kept.event, row.event);
        EXPECT_EQ(kept.refused, row.refused);
    }
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("MtrTerminals.txt"));
    ASSERT_TRUE(MtrBooksFile::write(path, whole).ok());
    const MtrBooksFile::Kept kept = MtrBooksFile::read(path);
    ASSERT_EQ(kept.held.size(), 1u);
    EXPECT_EQ(kept.held.at(77)->CardId(), 800030);
}

// One bit the disk flipped anywhere in the head line that names the event
// takes the event's name, and nothing else: every terminal's line is taken,
// its read held last still telling whose books they are, and the damage is
// counted to be told. A file emptied or cut inside its head line is told
// the same way.
TEST(MtrBooksFile, AHeadLineWithAFlippedBitLosesTheEventAloneAndAnEmptiedFileIsTold)
{
    const std::vector<MtrCatchUp::Book> books{
        {77, 35, false, readOf(35), {}, {31, 32}},
        {90, 40, false, readOf(40), {41}, {}},
    };
    const QByteArray whole = MtrBooksFile::text(books, Event, {}, {{77, readOf(30)}});
    const qsizetype end = whole.indexOf("\r\n");
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("MtrTerminals.txt"));
    int flipped = 0;
    for (qsizetype at = 0; at < end; ++at) {
        QByteArray damaged = whole;
        damaged[at] = char(damaged[at] ^ 1);
        if (damaged[at] == '\r' || damaged[at] == '\n')
            continue;
        SCOPED_TRACE(QStringLiteral("byte %1").arg(at).toStdString());
        TestFiles::writeBytes(path, damaged);
        const MtrBooksFile::Kept kept = MtrBooksFile::read(path);
        EXPECT_TRUE(kept.headRefused);
        EXPECT_TRUE(kept.event.isNull());
        EXPECT_EQ(described(kept.books), "77 at 35 (read 800035), owes 31 32; 90 at 40 (read 800040), owes ");
        EXPECT_EQ(kept.held.size(), 1u);
        EXPECT_EQ(kept.damaged(), 1);
        ++flipped;
    }
    EXPECT_GT(flipped, 40);
    for (const QByteArray& file : {QByteArray(), whole.left(end / 2)}) {
        SCOPED_TRACE(file.size());
        TestFiles::writeBytes(path, file);
        const MtrBooksFile::Kept kept = MtrBooksFile::read(path);
        EXPECT_TRUE(kept.books.empty());
        EXPECT_EQ(kept.damaged(), 1) << "told";
    }
}

// One bit the disk flipped anywhere in a terminal's line, its stored read
// among it, refuses that line alone: a read that is not the one the terminal
// sent would take the whole memory for new reads. The other lines are taken.
TEST(MtrBooksFile, ALineWithAFlippedBitIsRefusedAloneAndTheOthersAreTaken)
{
    const std::vector<MtrCatchUp::Book> books{
        {77, 35, false, readOf(35), {}, {31, 32}},
        {90, 40, false, readOf(40), {41}, {}},
    };
    const QByteArray whole = MtrBooksFile::text(books, Event);
    const qsizetype first = whole.indexOf("terminal=77");
    const qsizetype end = whole.indexOf("\r\n", first);
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("MtrTerminals.txt"));
    int flipped = 0;
    for (qsizetype at = first; at < end; at += 9) {
        for (const int bit : {0, 5}) {
            QByteArray damaged = whole;
            damaged[at] = char(damaged[at] ^ (1 << bit));
            // A flip that makes a line end is a line cut in two.
            if (damaged[at] == '\r' || damaged[at] == '\n')
                continue;
            SCOPED_TRACE(QStringLiteral("byte %1 bit %2").arg(at - first).arg(bit).toStdString());
            TestFiles::writeBytes(path, damaged);
            const MtrBooksFile::Kept kept = MtrBooksFile::read(path);
            EXPECT_EQ(described(kept.books), "90 at 40 (read 800040), owes ");
            EXPECT_EQ(kept.refused, 1);
            ++flipped;
        }
    }
    EXPECT_GT(flipped, 100);
}

// A station of an earlier revision kept a file a port, dated: it is read
// for the day it was written, and for no other.
TEST(MtrBooksFile, APortFileOfAnEarlierRevisionIsReadForItsDay)
{
    const QByteArray file = "date=20260503\r\n"
                            "terminal=77;newest=35;empty=0;taken=;owed=31 32;read=\r\n"
                            "terminal=90;newest=40;empty=0;taken=41;owed=;read=\r\n";
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("MtrTerminalsCOM5.txt"));
    ASSERT_TRUE(MtrBooksFile::write(path, file).ok());
    EXPECT_EQ(described(MtrBooksFile::readPortFile(path, Today)), "77 at 35, owes 31 32; 90 at 40, owes ");
    EXPECT_EQ(described(MtrBooksFile::readPortFile(path, Today.addDays(1))), "");
}

} // namespace MtrBooksFileTests
