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
// written on the same day; a file of another day, a line cut short by a
// damaged disk or no file at all give the terminals concerned no books,
// so that they are met afresh, and the others keep theirs.
TEST(MtrBooksFile, BooksComeBackAsWrittenOnTheSameDayAndNothingElse)
{
    const std::vector<MtrCatchUp::Book> books{
        {77, 35, false, readOf(35), {}, {31, 32}},
        {90, 40, false, nullptr, {41}, {}},
    };
    const QByteArray whole = MtrBooksFile::text(books, Today);
    const struct Row {
        const char* name;
        QByteArray file;
        QString expected;
    } rows[] = {
        {"as written", whole, "77 at 35 (read 800035), owes 31 32; 90 at 40, owes "},
        {"another day", MtrBooksFile::text(books, Today.addDays(-1)), ""},
        {"the last line cut short", whole.left(whole.indexOf("terminal=90") + 20), "77 at 35 (read 800035), owes 31 32"},
        {"no file", QByteArray(), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::TempFolder folder;
        const QString path = folder.file(QStringLiteral("MtrTerminalsCOM5.txt"));
        if (!row.file.isNull()) {
            ASSERT_TRUE(MtrBooksFile::write(path, row.file).ok());
        }
        EXPECT_EQ(described(MtrBooksFile::read(path, Today)), row.expected);
    }
}

} // namespace MtrBooksFileTests
