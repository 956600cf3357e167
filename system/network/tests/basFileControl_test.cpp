#include <system/network/JournalWriter.h>
#include <system/network/basFileControl.h>

#include <common/ListEncoding.h>

#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <random>

namespace {

using TestFiles::utf16;

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A clock that starts at 2026/05/03 09:30:15 and moves on a second each
// time it is read.
basFileControl::Clock steppingClock()
{
    auto next = std::make_shared<QDateTime>(QDate(2026, 5, 3), QTime(9, 30, 15));
    return [next] {
        const QDateTime now = *next;
        *next = next->addSecs(1);
        return now;
    };
}

class EventFolder : public ::testing::Test {
protected:
    TestFiles::TempFolder dir;
    QString folder() const { return dir.path() + u'/'; }
    QString file(const char* name) const { return dir.file(QString::fromLatin1(name)); }
    // The journal's lines as the server reads them, blank ones left out.
    QStringList journalLines() const
    {
        const auto read = basFileControl::ReadChangeData(folder());
        EXPECT_TRUE(read.ok());
        QStringList kept;
        if (read.ok() && read->has_value())
            for (const QString& line : **read)
                if (!line.isEmpty())
                    kept << line;
        return kept;
    }
};

TEST_F(EventFolder, NewJournalIsUtf16WithItsHeader)
{
    ASSERT_TRUE(basFileControl::AppendChangeData(folder(), "a;   ;b;").ok());
    EXPECT_EQ(readBytes(file("Change.dat")), TestFiles::utf16WithMark("Version,1\r\na\r\nb\r\n"));

    const QString record = QString::fromUtf8("ID,101,山田");
    ASSERT_TRUE(basFileControl::AppendChangeData(folder(), record).ok());
    EXPECT_EQ(readBytes(file("Change.dat")),
              TestFiles::utf16WithMark("Version,1\r\na\r\nb\r\n" + record + "\r\n"));
}

TEST_F(EventFolder, AnExistingJournalIsAppendedInItsOwnEncoding)
{
    const QString record = QString::fromUtf8("ID,101,山田");
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    } const cases[] = {
        {"with the mark", TestFiles::utf16WithMark("Version,1\r\n"),
         TestFiles::utf16WithMark("Version,1\r\n") + utf16(record + "\r\n")},
        {"code page 932", TestFiles::cp932("Version,1\r\n"), TestFiles::cp932("Version,1\r\n" + record + "\r\n")},
        // Its one byte is a line without an end: the record gets a line of its own.
        {"one byte counts as code page 932", QByteArray("\xFF", 1),
         QByteArray("\xFF", 1) + TestFiles::cp932("\r\n" + record + "\r\n")},
        // A 0-byte journal is a new one, not one in code page 932.
        {"an empty journal is started like a missing one", QByteArray(),
         TestFiles::utf16WithMark("Version,1\r\n" + record + "\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFiles::writeBytes(file("Change.dat"), c.before);
        ASSERT_TRUE(basFileControl::AppendChangeData(folder(), " " + record + " ;").ok());
        EXPECT_EQ(readBytes(file("Change.dat")), c.after);
    }
}

TEST_F(EventFolder, ARecordWithALineBreakIsRefusedWhole)
{
    TestFiles::writeBytes(file("Change.dat"), TestFiles::utf16WithMark("Version,1\r\n"));
    for (const QString& bad : {QString("x\r\ny"), QString("x\ny"), QString("x") + QChar(0) + "y"}) {
        SCOPED_TRACE(bad.toStdString());
        const auto status = basFileControl::AppendChangeData(folder(), "a;" + bad);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.error().isEmpty());
        EXPECT_EQ(readBytes(file("Change.dat")), TestFiles::utf16WithMark("Version,1\r\n"));
    }
}

TEST_F(EventFolder, OnlyAJournalOfCodePage932ChangesWhatItStores)
{
    const QString record = QString::fromUtf8("ID,101,𠮷田 Café");
    const auto unicode = basFileControl::AppendChangeData(folder(), record + ";");
    ASSERT_TRUE(unicode.ok());
    EXPECT_EQ(unicode.stored, record);

    TestFiles::writeBytes(file("Change.dat"), TestFiles::cp932("Version,1\r\n"));
    const auto ansi = basFileControl::AppendChangeData(folder(), record);
    ASSERT_TRUE(ansi.ok());
    const auto read = basFileControl::ReadChangeData(folder());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(ansi.stored, read->value().value(1));
    EXPECT_NE(ansi.stored, record);
}

TEST_F(EventFolder, WhatIsStoredIsWhatTheJournalHolds)
{
    struct Row {
        const char* name;
        QString records;
        QString stored;
    } const rows[] = {
        {"blanks around records", "  r1,a ;  r2,b ", "r1,a;r2,b"},
        {"an empty record between two", "r3,c;;r4,d", "r3,c;r4,d"},
        {"a closing separator", "r5,e;", "r5,e"},
        {"nothing but blanks", " ; ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto lines = [&] {
            QStringList read = basFileControl::ReadChangeData(folder())->value_or(QStringList());
            while (!read.isEmpty() && read.last().isEmpty())
                read.removeLast();
            return read;
        };
        const QStringList before = lines();
        const auto appended = basFileControl::AppendChangeData(folder(), row.records);
        ASSERT_TRUE(appended.ok());
        EXPECT_EQ(appended.stored, row.stored);
        const QStringList added = lines().mid(before.isEmpty() ? 1 : before.size());
        EXPECT_EQ(added.join(u';'), row.stored);
    }
}

TEST_F(EventFolder, AJournalKeptOpenWritesManyBodiesAtOnce)
{
    basFileControl::ChangeJournal journal(folder());
    const auto results = journal.Append({"r1,a", "bad\r\nforged,1", " r2,b ;r3,c", ""});
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].ok());
    EXPECT_FALSE(results[1].ok()); // refused alone
    EXPECT_EQ(results[2].stored, "r2,b;r3,c");
    EXPECT_TRUE(results[3].ok());
    EXPECT_EQ(journal.writes(), 1);
    EXPECT_EQ(readBytes(file("Change.dat")), TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\r\nr3,c\r\n"));

    // A file removed while held open is started again under its name.
    ASSERT_TRUE(QFile::remove(file("Change.dat")));
    ASSERT_TRUE(journal.Append({"r4,d"}).front().ok());
    EXPECT_EQ(readBytes(file("Change.dat")), TestFiles::utf16WithMark("Version,1\r\nr4,d\r\n"));

    // A write that fails leaves none of the bodies behind, and the next
    // append goes on from where the file ended.
    const QByteArray before = readBytes(file("Change.dat"));
    {
        TestFiles::FullDisk disk(before.size() + 5);
        const auto refused = journal.Append({"r5,e", "r6,f"});
        for (const auto& result : refused) {
            EXPECT_FALSE(result.ok());
            EXPECT_FALSE(result.damaged);
        }
        EXPECT_EQ(readBytes(file("Change.dat")), before);
    }
    ASSERT_TRUE(journal.Append({"r7,g"}).front().ok());
    EXPECT_EQ(readBytes(file("Change.dat")), before + utf16("r7,g\r\n"));
}

// The writer on its thread: bodies handed while it writes join the next
// write, and every body gets its result in the order it was handed.
TEST_F(EventFolder, TheJournalWriterWritesInTheOrderHandedAndSaysWhenItWrote)
{
    basFileControl::ChangeJournal journal(folder());
    std::atomic<int> told = 0;
    JournalWriter writer([&told] { ++told; });
    writer.hand("r1,a");
    writer.hand("bad\r\nforged,1");
    writer.start(&journal, false);
    for (int i = 2; i <= 40; ++i) {
        writer.hand(QStringLiteral("r%1,b").arg(i));
        writer.start(&journal, false);
    }
    writer.waitIdle();
    const JournalWriter::Results results = writer.takeResults();
    ASSERT_EQ(results.size(), 41u);
    EXPECT_TRUE(results[0].ok());
    EXPECT_FALSE(results[1].ok()); // refused alone
    QStringList expected{"Version,1", "r1,a"};
    for (size_t i = 2; i < results.size(); ++i) {
        EXPECT_EQ(results[i].stored, QStringLiteral("r%1,b").arg(i)) << i;
        expected << QStringLiteral("r%1,b").arg(i);
    }
    EXPECT_EQ(readBytes(file("Change.dat")), TestFiles::utf16WithMark(expected.join("\r\n") + "\r\n"));
    EXPECT_GE(told.load(), 1);
    EXPECT_EQ(told.load(), int(journal.writes()));
    EXPECT_TRUE(writer.takeResults().empty());
}

// A journal whose end is unknown is not written to again until a new one
// is opened: each body fails with the server's message and the file stays.
TEST_F(EventFolder, TheJournalWriterLeavesADamagedJournalAlone)
{
    basFileControl::ChangeJournal journal(folder());
    JournalWriter writer({});
    writer.hand("r1,a");
    writer.start(&journal, true);
    writer.waitIdle();
    writer.hand("r2,b");
    writer.start(&journal, false); // the damage found before still holds
    writer.waitIdle();
    const JournalWriter::Results refused = writer.takeResults();
    ASSERT_EQ(refused.size(), 2u);
    for (const auto& result : refused)
        EXPECT_EQ(result.error(), JournalWriter::damagedResult().error());
    EXPECT_FALSE(QFile::exists(file("Change.dat")));

    writer.forgetDamage();
    writer.hand("r3,c");
    writer.start(&journal, false);
    writer.waitIdle();
    EXPECT_TRUE(writer.takeResults().front().ok());
    EXPECT_EQ(readBytes(file("Change.dat")), TestFiles::utf16WithMark("Version,1\r\nr3,c\r\n"));
}

TEST_F(EventFolder, ARecordOfMegabytesIsRefusedAndQuotedShort)
{
    QString lap = QStringLiteral("LAP,101");
    for (int i = 0; i < 100000; ++i)
        lap += QStringLiteral(",0:01:02");
    const auto refused = basFileControl::AppendChangeData(folder(), "ok,1;" + lap);
    EXPECT_FALSE(refused.ok());
    EXPECT_LT(refused.error().size(), 400);
    EXPECT_FALSE(QFile::exists(file("Change.dat")));

    // The longest record taken is just below the cap.
    const QString longest = QString(basFileControl::MaxChangeRecordBytes / 2, u'x');
    EXPECT_TRUE(basFileControl::AppendChangeData(folder(), longest).ok());
    EXPECT_FALSE(basFileControl::AppendChangeData(folder(), longest + u'x').ok());
}

TEST_F(EventFolder, AJournalIsReadAppendedToAndReadAgainWithTheSameLineEnds)
{
    const QString longRecord = QStringLiteral("MEMO,") + QString(200, u'x');
    // The lines of a journal as a station must replay them, written out by
    // hand for each file.
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList lines; // its lines, blank ones left out
        const char* added; // the line end the appended records get
        bool unfinished = false; // its last line is not ended: a start sets it aside
    } const rows[] = {
        {"LF only", TestFiles::utf16WithMark("Version,1\nr1,a\nr2,b\n"), {"Version,1", "r1,a", "r2,b"}, "\n"},
        {"CR LF only", TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\r\n"), {"Version,1", "r1,a", "r2,b"}, "\r\n"},
        {"LF, then CR LF appended by an earlier version",
         TestFiles::utf16WithMark("Version,1\nr1,a\nr2,b\r\nr3,c\r\n"), {"Version,1", "r1,a", "r2,b", "r3,c"}, "\n"},
        {"code page 932, LF then CR LF", TestFiles::cp932(QString::fromUtf8("Version,1\n成績,1\r\n欠席,2\r\n")),
         {"Version,1", QString::fromUtf8("成績,1"), QString::fromUtf8("欠席,2")}, "\n"},
        {"CR LF with an LF tail", TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\n"), {"Version,1", "r1,a", "r2,b"},
         "\r\n"},
        {"code page 932 CR LF with an LF tail", TestFiles::cp932(QString::fromUtf8("Version,1\r\n成績,山\n")),
         {"Version,1", QString::fromUtf8("成績,山")}, "\r\n"},
        {"a long first line, LF only, no Version line", TestFiles::utf16WithMark(longRecord + "\nr1,a\n"),
         {longRecord, "r1,a"}, "\n"},
        {"a long first line, LF, then CR LF", TestFiles::utf16WithMark(longRecord + "\nr1,a\r\n"), {longRecord, "r1,a"},
         "\n"},
        {"no Version line, CR LF", TestFiles::utf16WithMark("r1,a\r\nr2,b\r\n"), {"r1,a", "r2,b"}, "\r\n"},
        {"LF only, the last line cut short", TestFiles::utf16WithMark("Version,1\nr1,a"), {"Version,1", "r1,a"}, "\n",
         true},
        {"CR LF, an LF alone inside a record", TestFiles::utf16WithMark("Version,1\r\nr1,a\nb\r\n"),
         {"Version,1", "r1,a\nb"}, "\r\n"},
        {"a new journal", QByteArray(), {}, "\r\n"},
    };
    const auto readBack = [this] { return journalLines(); };
    for (const Row& row : rows) {
        // Once as the server runs it (its tail readied at each start), once
        // appended to without that.
        for (const bool started : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (started ? ", as the server starts" : ", appended as it stands"));
            QFile::remove(file("Change.dat"));
            if (!row.bytes.isEmpty())
                TestFiles::writeBytes(file("Change.dat"), row.bytes);
            QFile::remove(file("Change.dat.cut1"));
            QStringList lines = row.lines;
            if (started) {
                ASSERT_TRUE(basFileControl::PrepareChangeData(folder()).ok());
                if (row.unfinished)
                    lines.removeLast();
            }
            EXPECT_EQ(readBack(), lines);

            QStringList expected = lines.isEmpty() ? QStringList{"Version,1"} : lines;
            {
                basFileControl::ChangeJournal journal(folder());
                for (const QString& record : {QStringLiteral("new,1"), QStringLiteral("new,2")}) {
                    const auto appended = journal.Append({record});
                    ASSERT_TRUE(appended.front().ok()) << appended.front().error().toStdString();
                    EXPECT_EQ(appended.front().stored, record);
                    expected << record;
                }
            }
            const QByteArray bytes = readBytes(file("Change.dat"));
            const QString end = QString::fromLatin1(row.added);
            EXPECT_TRUE(bytes.endsWith(row.bytes.startsWith("\xFF\xFE") || row.bytes.isEmpty()
                                           ? utf16("new,1" + end + "new,2" + end)
                                           : TestFiles::cp932("new,1" + end + "new,2" + end)));
            EXPECT_EQ(readBack(), expected);
            if (started) {
                ASSERT_TRUE(basFileControl::PrepareChangeData(folder()).ok());
            }
            EXPECT_EQ(readBack(), expected) << "after a restart";
        }
    }
}

// Journals whose lines end in several ways at once, made line by line with
// the end each line gets, in both encodings; each is read, appended to,
// started on again and read again. What must be read is worked out here from
// the ends the lines were given, apart from the reader: in a file whose first
// line ends with CR LF, a line ended by an LF alone before a later CR LF
// runs on into the next line (its line break is part of the value), and
// every line behind the last CR LF is a line; in a file whose first line
// ends with an LF alone or a CR alone, every line is a line.
TEST_F(EventFolder, JournalsOfMixedLineEndsKeepTheirLinesThroughAppendsAndRestarts)
{
    enum End { CrLf, Lf, Cr, None };
    struct Line {
        QString text;
        End end;
    };
    std::mt19937 random(131);
    int serial = 0;
    const auto lines = [&](int count, End end) {
        std::vector<Line> made;
        for (int i = 0; i < count; ++i) {
            ++serial;
            made.push_back({QStringLiteral("成績,%1,10:%2:%3,山田").arg(1000 + serial).arg(serial % 60, 2, 10, QChar(u'0'))
                                .arg(int(random() % 60), 2, 10, QChar(u'0')),
                            end});
        }
        return made;
    };
    const auto join = [](std::initializer_list<std::vector<Line>> parts) {
        std::vector<Line> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto some = [&random](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    struct Shape {
        std::string name;
        std::vector<Line> lines;
    };
    std::vector<Shape> shapes;
    const auto unended = [](std::vector<Line> made) {
        made.back().end = None;
        return made;
    };
    for (int round = 0; round < 2; ++round) {
        const std::string n = " (" + std::to_string(round) + ")";
        shapes.push_back({"three LF lines appended at the end" + n, join({lines(some(2, 40), CrLf), lines(3, Lf)})});
        shapes.push_back({"the second half ended by LF" + n, join({lines(89, CrLf), lines(89, Lf)})});
        shapes.push_back({"LF lines at the end, the last unended" + n,
                          unended(join({lines(some(2, 20), CrLf), lines(some(1, 5), Lf)}))});
        shapes.push_back({"an LF stretch in the middle" + n,
                          join({lines(some(2, 20), CrLf), lines(some(1, 4), Lf), lines(some(1, 20), CrLf)})});
        shapes.push_back({"an LF stretch in the middle and at the end" + n,
                          join({lines(some(1, 9), CrLf), lines(2, Lf), lines(some(1, 9), CrLf), lines(some(1, 4), Lf)})});
        shapes.push_back({"an LF stretch at the head" + n, join({lines(some(1, 20), Lf), lines(some(1, 20), CrLf)})});
        shapes.push_back({"CR lines" + n, lines(some(1, 30), Cr)});
        shapes.push_back({"CR lines, the last unended" + n, unended(lines(some(2, 30), Cr))});
        shapes.push_back({"CR LF lines, the last unended" + n, unended(lines(some(2, 30), CrLf))});
    }

    const auto bytesOf = [](const std::vector<Line>& made, bool unicode) {
        QString text = QStringLiteral("Version,1\r\n");
        if (made.front().end == Lf || made.front().end == Cr)
            text = made.front().end == Lf ? QStringLiteral("Version,1\n") : QStringLiteral("Version,1\r");
        for (const Line& line : made)
            text += line.text + (line.end == CrLf ? "\r\n" : line.end == Lf ? "\n" : line.end == Cr ? "\r" : "");
        return unicode ? TestFiles::utf16WithMark(text) : TestFiles::cp932(text);
    };
    // The lines a reader must give, header first, blank ones left out.
    const auto expectedLines = [](const std::vector<Line>& made, bool keepUnended) {
        QStringList expected{QStringLiteral("Version,1")};
        qsizetype lastCrLf = -1;
        for (qsizetype i = 0; i < qsizetype(made.size()); ++i)
            if (made[size_t(i)].end == CrLf)
                lastCrLf = i;
        const bool crLfFile = made.front().end != Lf && made.front().end != Cr;
        QString pending;
        for (qsizetype i = 0; i < qsizetype(made.size()); ++i) {
            const Line& line = made[size_t(i)];
            if (line.end == None && !keepUnended)
                break;
            if (crLfFile && line.end == Lf && i < lastCrLf) {
                pending += line.text + u'\n';
                continue;
            }
            expected << pending + line.text;
            pending.clear();
        }
        return expected;
    };
    const auto readBack = [this] { return journalLines(); };
    const auto append = [this](const QString& record) {
        basFileControl::ChangeJournal journal(folder());
        const auto appended = journal.Append({record});
        EXPECT_TRUE(appended.front().ok()) << appended.front().error().toStdString();
    };

    for (const Shape& shape : shapes) {
        for (const bool unicode : {true, false}) {
            // Once as the server runs it (its tail readied at each start),
            // once appended to while a script had added its lines.
            for (const bool started : {true, false}) {
                SCOPED_TRACE(shape.name + (unicode ? ", UTF-16LE" : ", code page 932")
                             + (started ? ", as the server starts" : ", appended as it stands"));
                QFile::remove(file("Change.dat"));
                QFile::remove(file("Change.dat.cut1"));
                TestFiles::writeBytes(file("Change.dat"), bytesOf(shape.lines, unicode));
                ASSERT_EQ(readBack(), expectedLines(shape.lines, true)) << "read as it stands";

                QStringList expected = expectedLines(shape.lines, !started);
                if (started) {
                    ASSERT_TRUE(basFileControl::PrepareChangeData(folder()).ok());
                    EXPECT_EQ(readBack(), expected) << "read at the start";
                    EXPECT_EQ(QFile::exists(file("Change.dat.cut1")), shape.lines.back().end == None);
                }
                for (const QString& record : {QStringLiteral("欠席,2001"), QStringLiteral("棄権,2002")}) {
                    append(record);
                    expected << record;
                }
                EXPECT_EQ(readBack(), expected) << "read after the appends";
                if (started) {
                    const auto again = basFileControl::PrepareChangeData(folder());
                    ASSERT_TRUE(again.ok());
                    EXPECT_TRUE(again->isEmpty()) << "nothing left to mend: " << again->toStdString();
                }
                append(QStringLiteral("成績,2003,11:00:00"));
                expected << QStringLiteral("成績,2003,11:00:00");
                EXPECT_EQ(readBack(), expected) << "read after a restart and another append";

                // The appended records end as the file's own lines end.
                const QString own = shape.lines.front().end == Lf ? QStringLiteral("\n")
                                    : shape.lines.front().end == Cr ? QStringLiteral("\r")
                                                                    : QStringLiteral("\r\n");
                const QString tail = QStringLiteral("棄権,2002") + own + QStringLiteral("成績,2003,11:00:00") + own;
                EXPECT_TRUE(readBytes(file("Change.dat")).endsWith(unicode ? utf16(tail) : TestFiles::cp932(tail)));
            }
        }
    }
}

TEST_F(EventFolder, AFullDiskLeavesAnUnfinishedLastLineAsItWas)
{
    const QByteArray before = TestFiles::utf16WithMark("Version,1\r\nr1,a\n");
    TestFiles::writeBytes(file("Change.dat"), before);
    {
        TestFiles::FullDisk disk(before.size() + 5);
        const auto refused = basFileControl::AppendChangeData(folder(), QString::fromUtf8("満満満満満満満満,1"));
        EXPECT_FALSE(refused.ok());
        EXPECT_FALSE(refused.damaged);
        EXPECT_EQ(readBytes(file("Change.dat")), before);
    }
    ASSERT_TRUE(basFileControl::AppendChangeData(folder(), "r2,b").ok());
    EXPECT_EQ(readBytes(file("Change.dat")), TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\r\n"));
}

TEST_F(EventFolder, TheJournalsTailIsMendedBeforeTheFirstAppend)
{
    const QByteArray whole = TestFiles::utf16WithMark("Version,1\r\nr1,a\r\n");
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray mended; // the file after the check
        bool noted;
        QByteArray setAside = {}; // the bytes kept beside the journal
    } const cases[] = {
        {"a whole journal", whole, whole, false},
        // A record whose write was cut short was never acknowledged: it
        // goes to a file beside the journal, and the journal keeps its
        // whole lines.
        {"cut in the middle of a line", whole + utf16("自動計時データ,1"), whole, true, utf16("自動計時データ,1")},
        {"cut at an odd byte", whole + utf16("r2").left(3), whole, true, utf16("r2").left(3)},
        {"an odd byte right after a whole line", whole + QByteArray("r", 1), whole, true, QByteArray("r", 1)},
        {"cut between CR and LF", whole + utf16("r2,b\r"), whole, true, utf16("r2,b\r")},
        {"code page 932 cut in a line", TestFiles::cp932(QString::fromUtf8("Version,1\r\n成績,1")),
         TestFiles::cp932("Version,1\r\n"), true, TestFiles::cp932(QString::fromUtf8("成績,1"))},
        {"code page 932 ending on a bare line feed", TestFiles::cp932("Version,1\n"), TestFiles::cp932("Version,1\n"),
         false},
        {"lines ended by a bare line feed, cut in a line", TestFiles::cp932("Version,1\nr1,a"),
         TestFiles::cp932("Version,1\n"), true, QByteArray("r1,a")},
        {"UTF-16 lines ended by a bare line feed, cut in a line", TestFiles::utf16WithMark("Version,1\nr1,a"),
         TestFiles::utf16WithMark("Version,1\n"), true, utf16("r1,a")},
        {"code page 932 cut after a lead byte",
         TestFiles::cp932(QString::fromUtf8("Version,1\r\n成績,1,山")) + TestFiles::cp932(QString::fromUtf8("田")).left(1),
         TestFiles::cp932("Version,1\r\n"), true,
         TestFiles::cp932(QString::fromUtf8("成績,1,山")) + TestFiles::cp932(QString::fromUtf8("田")).left(1)},
        {"cut inside a surrogate pair", whole + utf16(QString::fromUtf8("r,\U0001F600")).chopped(2), whole, true,
         utf16(QString::fromUtf8("r,\U0001F600")).chopped(2)},
        // Lines a script or an editor added with LF alone are ended as the
        // journal ends its lines, so they stay lines once records follow.
        {"LF lines behind the last CR LF", whole + utf16("r2,b\nr3,c\n"), whole + utf16("r2,b\r\nr3,c\r\n"), true},
        {"code page 932 LF lines behind the last CR LF", TestFiles::cp932(QString::fromUtf8("Version,1\r\n成績,山\n欠,2\n")),
         TestFiles::cp932(QString::fromUtf8("Version,1\r\n成績,山\r\n欠,2\r\n")), true},
        {"LF lines behind, the last one cut short", whole + utf16("r2,b\nr3"), whole + utf16("r2,b\r\n"), true,
         utf16("r3")},
        {"a new journal cut inside its header", TestFiles::utf16WithMark("Vers"), QByteArray(), true, utf16("Vers")},
        {"a new journal cut inside its mark", QByteArray("\xFF", 1), QByteArray(), true},
        {"only the mark", QByteArray("\xFF\xFE", 2), QByteArray("\xFF\xFE", 2), false},
        {"empty", QByteArray(), QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFiles::writeBytes(file("Change.dat"), c.before);
        QFile::remove(file("Change.dat.cut1"));
        const auto checked = basFileControl::PrepareChangeData(folder());
        ASSERT_TRUE(checked.ok()) << checked.error().toStdString();
        EXPECT_EQ(readBytes(file("Change.dat")), c.mended);
        EXPECT_EQ(!checked->isEmpty(), c.noted);
        if (c.noted) {
            EXPECT_TRUE(checked->contains(file("Change.dat")));
        }
        EXPECT_EQ(QFile::exists(file("Change.dat.cut1")), !c.setAside.isEmpty());
        if (!c.setAside.isEmpty()) {
            EXPECT_EQ(readBytes(file("Change.dat.cut1")), c.setAside);
            EXPECT_TRUE(checked->contains(file("Change.dat.cut1")));
        }
        // The next record is a line of its own.
        ASSERT_TRUE(basFileControl::AppendChangeData(folder(), "next,1").ok());
        const auto lines = basFileControl::ReadChangeData(folder());
        ASSERT_TRUE(lines.ok());
        EXPECT_EQ(lines->value().value(lines->value().size() - 2), "next,1");
        // No half character reads back as a stand-in, and a journal begun
        // here starts with its header.
        if (c.mended.isEmpty()) {
            EXPECT_EQ(lines->value().value(0), "Version,1");
        }
        for (const QString& line : lines->value()) {
            EXPECT_FALSE(line.contains(QChar(0x1A))) << line.toStdString();
            EXPECT_FALSE(line.contains(QChar::ReplacementCharacter)) << line.toStdString();
        }
    }

    QFile::remove(file("Change.dat"));
    const auto missing = basFileControl::PrepareChangeData(folder());
    ASSERT_TRUE(missing.ok());
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_FALSE(QFile::exists(file("Change.dat")));

    // A folder in the journal's place cannot take a change.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Change.dat"));
    const auto folderInPlace = basFileControl::PrepareChangeData(folder());
    EXPECT_FALSE(folderInPlace.ok());
    EXPECT_TRUE(folderInPlace.error().contains(dir.path()));
    EXPECT_FALSE(basFileControl::AppendChangeData(folder(), "r,1").ok());
}

TEST_F(EventFolder, ARecordRefusedByAFullDiskLeavesNoBytesBehind)
{
    ASSERT_TRUE(basFileControl::AppendChangeData(folder(), "r1,a").ok());
    const QByteArray before = readBytes(file("Change.dat"));
    {
        // Room for two and a half characters of the next line.
        TestFiles::FullDisk disk(before.size() + 5);
        for (int i = 0; i < 3; ++i) {
            const auto refused = basFileControl::AppendChangeData(folder(), QString::fromUtf8("満満満満満満満満,1"));
            EXPECT_FALSE(refused.ok());
            EXPECT_FALSE(refused.damaged);
            EXPECT_EQ(readBytes(file("Change.dat")), before);
        }
    }
    ASSERT_TRUE(basFileControl::AppendChangeData(folder(), "AcceptanceCheck,after-space-freed,1").ok());
    EXPECT_EQ(readBytes(file("Change.dat")),
              TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nAcceptanceCheck,after-space-freed,1\r\n"));

    // A new journal that does not fit is not left half made.
    QFile::remove(file("Change.dat"));
    {
        TestFiles::FullDisk disk(7);
        EXPECT_FALSE(basFileControl::AppendChangeData(folder(), "r1,a").ok());
    }
    EXPECT_FALSE(QFile::exists(file("Change.dat")));
}

TEST_F(EventFolder, AFailedAppendIsReported)
{
    // A journal on a full disk.
    ASSERT_TRUE(QFile::link("/dev/full", file("Change.dat")));
    EXPECT_FALSE(basFileControl::AppendChangeData(folder(), "a").ok());
    ASSERT_TRUE(QFile::link("/dev/full", file("Network.log")));
    EXPECT_FALSE(basFileControl::WriteNetworkLog(folder(), "x").ok());

    // A folder that is not there.
    EXPECT_FALSE(basFileControl::AppendChangeData(folder() + "missing/", "a").ok());
    EXPECT_FALSE(QFile::exists(folder() + "missing/Change.dat"));
}

TEST_F(EventFolder, LogLinesCarryTheirStamp)
{
    const auto clock = steppingClock();
    ASSERT_TRUE(basFileControl::WriteNetworkLog(folder(), QString::fromUtf8("StartServer,0,ホスト,ServerCore"), clock).ok());
    ASSERT_TRUE(basFileControl::WriteMessageLog(folder(), QString::fromUtf8("PC1,山田;こんにちは\r\n元気？"), clock).ok());
    EXPECT_EQ(readBytes(file("Network.log")),
              TestFiles::cp932(QString::fromUtf8("2026/05/03 09:30:15,StartServer,0,ホスト,ServerCore\r\n")));
    // A message's own line break would start a forged log line.
    EXPECT_EQ(readBytes(file("Message.log")),
              TestFiles::cp932(QString::fromUtf8("2026/05/03 09:30:16,PC1,山田;こんにちは  元気？\r\n")));
}

TEST_F(EventFolder, AUtf16LogKeepsGettingUtf16Lines)
{
    TestFiles::writeBytes(file("Network.log"), TestFiles::utf16WithMark("old\r\n"));
    ASSERT_TRUE(basFileControl::WriteNetworkLog(folder(), "StopServer,0,host", steppingClock()).ok());
    EXPECT_EQ(readBytes(file("Network.log")),
              TestFiles::utf16WithMark("old\r\n2026/05/03 09:30:15,StopServer,0,host\r\n"));
}

TEST_F(EventFolder, OperationLogWritesOneLinePerItem)
{
    QList<qint32> asked;
    const auto names = [&asked](qint32 index) {
        asked << index;
        return index == -1 ? QStringLiteral("Server1") : QStringLiteral("Pc%1").arg(index);
    };
    const auto clock = steppingClock();
    ASSERT_TRUE(basFileControl::WriteOperationLog(folder(), "3;A,1; ;B,2", names, clock).ok());
    ASSERT_TRUE(basFileControl::WriteOperationLog(folder(), QString::fromUtf8("0;,【大会情報】 大会,2026/05/03,山"), names, clock).ok());
    EXPECT_EQ(readBytes(file("Operation.log")),
              TestFiles::cp932(QString::fromUtf8("2026/05/03 09:30:15,Pc3,A,1\r\n"
                                                 "2026/05/03 09:30:16,Pc3,B,2\r\n"
                                                 "2026/05/03 09:30:17,Server1,,【大会情報】 大会,2026/05/03,山\r\n")));
    EXPECT_EQ(asked, (QList<qint32>{3, -1}));

    TestFiles::TempFolder other;
    ASSERT_TRUE(basFileControl::WriteOperationLog(other.path(), "3", names, clock).ok());
    ASSERT_TRUE(basFileControl::WriteOperationLog(other.path(), "3;", names, clock).ok());
    EXPECT_FALSE(QFile::exists(other.file("Operation.log")));
}

TEST_F(EventFolder, ReadersKeepOrDropQuotesAndTellAMissingFile)
{
    TestFiles::writeBytes(file("Class.dat"), TestFiles::utf16WithMark("\"Name\",\"Course\"\r\nM21,1\r\n"));
    TestFiles::writeBytes(file("Change.dat"), TestFiles::utf16WithMark("Version,1\r\nMEMO,\"x\"\r\n"));
    TestFiles::writeBytes(file("Option.dat"), TestFiles::cp932(QString::fromUtf8("#RELAY_CLASS\r\n男子,3\r\n")));

    const auto classes = basFileControl::ReadClassList(folder());
    ASSERT_TRUE(classes.ok());
    EXPECT_EQ(**classes, QStringList({"Name,Course", "M21,1", ""}));
    const auto journal = basFileControl::ReadChangeData(folder());
    ASSERT_TRUE(journal.ok());
    EXPECT_EQ(**journal, QStringList({"Version,1", "MEMO,\"x\"", ""}));
    const auto options = basFileControl::ReadOptionData(folder());
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(**options, QStringList({"#RELAY_CLASS", QString::fromUtf8("男子,3"), ""}));

    for (const auto& missing : {basFileControl::ReadControlData(folder()), basFileControl::ReadSpareData(folder()),
                                basFileControl::ReadStartList(folder(), {}),
                                basFileControl::ReadOpenData(folder(), {})}) {
        ASSERT_TRUE(missing.ok());
        EXPECT_FALSE(missing->has_value());
    }
}

// A list saved as UTF-8, with or without its mark, is refused by name with
// how to save it again; the same lines in code page 932 or UTF-16LE read as
// before. The lines are drawn at random from Japanese lists' characters,
// half-width katakana among them, whose code page 932 bytes can pair up
// like UTF-8.
TEST_F(EventFolder, AListSavedAsUtf8IsRefusedByNameAndTheOthersReadAsBefore)
{
    using Reader = std::function<basFileControl::Lines(const QString&)>;
    const std::pair<const char*, Reader> lists[] = {
        {"Class.dat", [](const QString& f) { return basFileControl::ReadClassList(f); }},
        {"Startlist.dat", [](const QString& f) { return basFileControl::ReadStartList(f, {}); }},
        {"Open.dat", [](const QString& f) { return basFileControl::ReadOpenData(f, {}); }},
        {"Control.dat", [](const QString& f) { return basFileControl::ReadControlData(f); }},
        {"Spare.dat", [](const QString& f) { return basFileControl::ReadSpareData(f); }},
        {"Option.dat", [](const QString& f) { return basFileControl::ReadOptionData(f); }},
    };
    const QString pool = QString::fromUtf8("abcXYZ019 :-.ｱｲｳｴｵｶﾞﾟｰﾞﾝｧ｡｢｣あいうアイウ山田太郎組東京ＡＢＣ１２３＿－ー髙﨑①Ⅱ");
    std::mt19937 random(139);
    for (int round = 0; round < 60; ++round) {
        QStringList lines;
        for (int n = std::uniform_int_distribution<int>(1, 5)(random); n > 0; --n) {
            QString line;
            for (int length = std::uniform_int_distribution<int>(1, 30)(random); length > 0; --length)
                line += pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(random)];
            lines << line;
        }
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const bool beyondAscii = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
        const auto& [name, read] = lists[round % std::size(lists)];
        SCOPED_TRACE(std::string(name) + " " + text.toStdString());
        struct Saved {
            const char* how;
            QByteArray bytes;
            bool refused;
        } const saved[] = {
            {"code page 932", TestFiles::cp932(text), false},
            {"UTF-16LE", TestFiles::utf16WithMark(text), false},
            {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), true},
            {"UTF-8", text.toUtf8(), beyondAscii},
        };
        for (const Saved& file : saved) {
            SCOPED_TRACE(file.how);
            TestFiles::writeBytes(dir.file(QString::fromLatin1(name)), file.bytes);
            const basFileControl::Lines got = read(folder());
            if (file.refused) {
                ASSERT_FALSE(got.ok());
                EXPECT_TRUE(got.error().startsWith(QString::fromLatin1(name) + QStringLiteral(" は UTF-8 ")))
                    << got.error().toStdString();
                EXPECT_TRUE(got.error().contains(dir.file(QString::fromLatin1(name))));
                EXPECT_TRUE(got.error().contains(QStringLiteral("iconv -f UTF-8 -t CP932")));
            } else {
                ASSERT_TRUE(got.ok()) << got.error().toStdString();
                EXPECT_EQ(**got, lines + QStringList{QString()});
            }
        }
        QFile::remove(dir.file(QString::fromLatin1(name)));
    }
}

// Lists told by their bytes: each list is written in an encoding the test
// chooses (QStringEncoder, never the reader's test), so it knows the answer.
// A UTF-8 list of names in any script - Japanese with a Greek letter,
// Cyrillic, Greek, Hangul, Vietnamese, accented Latin, emoji - is refused as
// UTF-8; a code page 932 list whose only text beyond ASCII is half-width
// katakana (every two-character word, whose bytes are also two-byte UTF-8
// forms) or Japanese reads as it was written.
TEST_F(EventFolder, ListsAreToldUtf8OrCodePage932ByTheirBytes)
{
    const QStringList utf8Names = QString::fromUtf8(
        "チームα|チームΩ２|γ組|Иван Петров|Ольга Смирнова|наталья|Γιώργος Παπαδόπουλος|Ελένη|김민준|이서연 팀|"
        "Nguyễn Văn An|Trần Thị Bình|Phạm Minh Đức|Thơ|José|Müller|Zoë Ørjan|Łukasz Ševčík|🏃 Runners|山田🌲|Team 🦊")
        .split(u'|');
    const QString japanese = QString::fromUtf8("山田太郎花子東京大阪組会クラブあいうえおかきアイウエオカキＯＬＣ１２３ー");
    const QString halfWidth = QString::fromUtf8("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｬｭｮｯｰﾞﾟ｡｢｣､･");
    std::mt19937 random(144);
    const auto pick = [&random](const QString& pool, int from, int to) {
        QString word;
        for (int n = std::uniform_int_distribution<int>(from, to)(random); n > 0; --n)
            word += pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(random)];
        return word;
    };
    struct Written {
        std::string name;
        QString text;
        bool utf8;
    };
    QList<Written> lists;
    const QString header = QStringLiteral("ID,Name,Club\r\n");
    // Each UTF-8 name alone among ASCII rows, and among Japanese ones.
    for (const QString& name : utf8Names) {
        lists.append({"UTF-8 " + name.toStdString(), header + QStringLiteral("1,%1,OLC\r\n2,Smith,X\r\n").arg(name), true});
        lists.append({"UTF-8 among Japanese " + name.toStdString(),
                      header + QStringLiteral("1,%1,%2\r\n2,%3,OLC\r\n").arg(pick(japanese, 2, 5), name, pick(japanese, 1, 6)),
                      true});
    }
    // Every two-character half-width katakana word whose bytes are also
    // UTF-8, one a list.
    for (int first = 0xFF61; first <= 0xFF9F; ++first)
        for (int second = 0xFF61; second <= 0xFF9F; ++second) {
            const QString word = QString(QChar(first)) + QChar(second);
            QStringDecoder utf8(QStringConverter::Utf8);
            utf8.decode(QStringEncoder("windows-31j").encode(word));
            if (!utf8.hasError())
                lists.append({"code page 932 two-character word", header + QStringLiteral("1,%1,OLC\r\n").arg(word), false});
        }
    // Lists of half-width katakana names and of Japanese, words apart.
    for (int round = 0; round < 300; ++round) {
        QString text = header;
        for (int row = 1; row <= 4; ++row)
            text += QStringLiteral("%1,%2 %3,%4\r\n")
                        .arg(row)
                        .arg(pick(halfWidth, 1, 6), pick(round % 2 ? japanese : halfWidth, 1, 6), pick(halfWidth, 0, 4));
        lists.append({"code page 932 names", text, false});
    }

    for (const Written& list : lists) {
        SCOPED_TRACE(list.name + " " + list.text.toStdString());
        QStringEncoder encoder = list.utf8 ? QStringEncoder(QStringConverter::Utf8) : QStringEncoder("windows-31j");
        const QByteArray bytes = encoder.encode(list.text);
        ASSERT_FALSE(encoder.hasError());
        TestFiles::writeBytes(file("Startlist.dat"), bytes);
        const basFileControl::Lines got = basFileControl::ReadStartList(folder(), {});
        if (list.utf8) {
            ASSERT_FALSE(got.ok()) << (got.ok() && *got ? got->value().join(u'|').toStdString() : std::string());
            EXPECT_TRUE(got.error().startsWith(QStringLiteral("Startlist.dat は UTF-8 "))) << got.error().toStdString();
        } else if (!got.ok() && list.name == "code page 932 two-character word") {
            // A two-kana word alone is also a letter or sign of UTF-8 ("ﾂ｡"
            // is "¡"): where neither reading is likely enough, the refusal
            // shows it both ways.
            EXPECT_TRUE(got.error().contains(QStringLiteral("シフトJIS では「1,%1,OLC」").arg(list.text.split(u'\n').value(1).section(u',', 1, 1))))
                << got.error().toStdString();
        } else {
            ASSERT_TRUE(got.ok()) << got.error().toStdString();
            ASSERT_TRUE(got->has_value());
            EXPECT_EQ(got->value(), list.text.split(QStringLiteral("\r\n")));
        }
    }
}

// Names as organisers' tools write them, through every list the server
// reads: code page 932 names whose bytes are also UTF-8 are served as
// written; UTF-8 names whose bytes are also code page 932, and a UTF-8 row
// added to a code page 932 list, are refused, never served garbled.
TEST_F(EventFolder, EveryListTakesNamesInTheEncodingTheyWereWrittenIn)
{
    using Reader = std::function<basFileControl::Lines(const QString&)>;
    const std::pair<const char*, Reader> lists[] = {
        {"Class.dat", [](const QString& f) { return basFileControl::ReadClassList(f); }},
        {"Startlist.dat", [](const QString& f) { return basFileControl::ReadStartList(f, {}); }},
        {"Open.dat", [](const QString& f) { return basFileControl::ReadOpenData(f, {}); }},
        {"Option.dat", [](const QString& f) { return basFileControl::ReadOptionData(f); }},
    };
    const QString kanji = QString::fromUtf8("1,M21A,山田太郎,東京\r\n");
    struct Row {
        const char* name;
        QByteArray bytes;
        bool read;
    } const rows[] = {
        {"a given name whose bytes are UTF-8", TestFiles::cp932(QString::fromUtf8("#RELAY_TEAM\r\n1,W21A,莉子,OLC\r\n")), true},
        {"places whose bytes are UTF-8, beside kanji",
         TestFiles::cp932(QString::fromUtf8("#RELAY_TEAM\r\n") + kanji + QString::fromUtf8("2,M21A,Ito Ken,茗荷谷\r\n3,M21A,﨑山 Ken,槇本\r\n")),
         true},
        {"a UTF-8 club of a two-letter word", QByteArray("#RELAY_TEAM\r\n1,W21A,Ana Pop,Orientare și Turism\r\n"), false},
        {"UTF-8 names of hooked letters", QByteArray("#RELAY_TEAM\r\n1,M21A,Ɗanjuma Ɓello,OLC\r\n"), false},
        {"code page 932, then UTF-8 Turkish names",
         TestFiles::cp932(QString::fromUtf8("#RELAY_TEAM\r\n") + kanji) + QByteArray("2,M21A,Mehmet Yılmaz,Ayşe Şahin\r\n"), false},
        {"a UTF-8 row appended", TestFiles::cp932(QString::fromUtf8("#RELAY_TEAM\r\n") + kanji) + QByteArray("2,M21A,José,X\r\n"),
         false},
    };
    for (const auto& [name, read] : lists)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(name) + ", " + row.name);
            TestFiles::writeBytes(dir.file(QString::fromLatin1(name)), row.bytes);
            const basFileControl::Lines got = read(folder());
            if (row.read) {
                ASSERT_TRUE(got.ok()) << got.error().toStdString();
                QStringDecoder written("windows-31j");
                EXPECT_EQ(**got, QString(written(row.bytes)).split(QStringLiteral("\r\n")));
            } else {
                ASSERT_FALSE(got.ok()) << (got.ok() && *got ? got->value().join(u'|').toStdString() : std::string());
                EXPECT_TRUE(got.error().startsWith(QString::fromLatin1(name))) << got.error().toStdString();
            }
            QFile::remove(dir.file(QString::fromLatin1(name)));
        }
}

// UTF-8 lists of random names whose two-byte forms also read as code page
// 932 without a fault: a first letter (Azerbaijani Ə, Romanian Ș and Ț,
// Ǆ) whose second byte opens a code page 932 character with the next
// letter, a lone Ǆ, and symbols written against a number. Each is written
// by the test as UTF-8 (QStringEncoder), so the writer is the oracle.
TEST_F(EventFolder, AUtf8ListIsRefusedWhateverLetterOrSymbolItsNamesBeginWith)
{
    std::mt19937 random(150);
    const auto among = [&random](const QStringList& pool) {
        return pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(random)];
    };
    const auto word = [&random](int from, int to) {
        QString text;
        for (int n = std::uniform_int_distribution<int>(from, to)(random); n > 0; --n)
            text += QChar(u'a' + std::uniform_int_distribution<int>(0, 25)(random));
        return text;
    };
    const auto number = [&random] { return QString::number(std::uniform_int_distribution<int>(0, 999)(random)); };
    const QStringList initials = QString::fromUtf8("Ə|Ș|Ț|Ǆ|Ǉ|Ǌ|Ɛ|Ɣ").split(u'|');
    const QStringList symbols = QString::fromUtf8("°|±|µ|¥|§|½|£|©|®|¼|¾|×|÷|¶").split(u'|');
    struct Kind {
        const char* name;
        std::function<QString()> field;
    } const kinds[] = {
        {"a name's first letter", [&] { return among(initials) + word(2, 9); }},
        {"a name's first letter, capitals", [&] { return among(initials) + word(2, 9).toUpper(); }},
        {"a letter alone", [&] { return among(initials); }},
        {"a symbol after a number", [&] { return number() + among(symbols); }},
        {"a symbol before a number", [&] { return among(symbols) + number(); }},
    };
    for (int round = 0; round < 500; ++round) {
        const Kind& kind = kinds[round % std::size(kinds)];
        QString text = QStringLiteral("ID,Name,Club\r\n");
        const int rows = std::uniform_int_distribution<int>(1, 4)(random);
        const int odd = std::uniform_int_distribution<int>(1, rows)(random);
        for (int row = 1; row <= rows; ++row)
            text += QStringLiteral("%1,%2 %3,%4\r\n")
                        .arg(row)
                        .arg(row == odd ? kind.field() : word(1, 8), word(1, 8), word(0, 5).toUpper());
        SCOPED_TRACE(std::string(kind.name) + " " + text.toStdString());
        QStringEncoder utf8(QStringConverter::Utf8);
        TestFiles::writeBytes(file("Startlist.dat"), utf8.encode(text));
        const basFileControl::Lines got = basFileControl::ReadStartList(folder(), {});
        ASSERT_FALSE(got.ok()) << (got.ok() && *got ? got->value().join(u'|').toStdString() : std::string());
        // Refused as UTF-8, or left to the operator with the UTF-8 reading
        // offered: never read as code page 932 without a word.
        const ListEncoding::Judgement judged = ListEncoding::Judge(utf8.encode(text));
        const bool offered = judged.verdict == ListEncoding::Verdict::Unsure &&
                             judged.readings.contains(ListEncoding::Reading{ListEncoding::Reading::Kind::Utf8});
        EXPECT_TRUE(judged.verdict == ListEncoding::Verdict::Utf8 || offered) << got.error().toStdString();
        EXPECT_TRUE(got.error().startsWith(QStringLiteral("Startlist.dat は UTF-8 ")) ||
                    got.error().startsWith(QStringLiteral("Startlist.dat はシフトJIS（コードページ 932）と UTF-8 のどちらで")))
            << got.error().toStdString();
    }
}

// The one line the refusal prints, run as it stands: a list that code page
// 932 can hold becomes code page 932, one with characters it lacks becomes
// UTF-16LE with its mark, and either then reads as it was written. A line
// whose conversion fails leaves the list as it was and nothing beside it.
TEST_F(EventFolder, TheLineTheRefusalPrintsConvertsTheListInOneStep)
{
    const QByteArray mark("\xEF\xBB\xBF");
    const QString japanese = QString::fromUtf8("ＩＤ,名前,所属\r\n1,髙橋 翔,東京ＯＬＣ\r\n2,﨑山 葵,ｵｵｻｶ\r\n");
    const QString anyScript =
        QString::fromUtf8("ＩＤ,名前,所属\r\n1,김민수,OLC\r\n2,Иванов Пётр,X\r\n3,Nguyễn Thị Hương,Y\r\n"
                          "4,髙橋 翔,〜\r\n5,﨑山 葵,🦊\r\n6,Əliyev Ștefan,Z\r\n");
    struct Row {
        const char* name;
        QByteArray bytes;
        QString readBack; // empty: the conversion fails
        QByteArray converted;
    } const rows[] = {
        {"Japanese", japanese.toUtf8(), japanese, TestFiles::cp932(japanese)},
        {"Japanese with the mark", mark + japanese.toUtf8(), japanese, TestFiles::cp932(japanese)},
        {"any script", anyScript.toUtf8(), anyScript, TestFiles::utf16WithMark(anyScript)},
        {"any script with the mark", mark + anyScript.toUtf8(), anyScript, TestFiles::utf16WithMark(anyScript)},
        {"with the mark, then bytes no UTF-8", mark + QByteArray("ID,Name\r\n1,A\xFF\xFE\r\n"), {}, {}},
        {"with the mark, any script, then bytes neither UTF-8 nor code page 932",
         mark + anyScript.toUtf8() + QByteArray("7,\xC0\xAF\xFF\r\n"), {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder name that a shell would otherwise take apart.
        TestFiles::TempFolder parent;
        const QString event = parent.path() + QStringLiteral("/O'Brien Cup & 練習会 $HOME/");
        ASSERT_TRUE(QDir().mkpath(event));
        const QString list = event + QStringLiteral("Startlist.dat");
        TestFiles::writeBytes(list, row.bytes);
        const basFileControl::Lines refused = basFileControl::ReadStartList(event, {});
        ASSERT_FALSE(refused.ok());
        const QStringList said = refused.error().split(u'\n');
        const auto command = std::find_if(said.begin(), said.end(), [](const QString& line) { return line.startsWith(QStringLiteral("    ")); });
        ASSERT_NE(command, said.end()) << refused.error().toStdString();

        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command->trimmed()});
        ASSERT_TRUE(shell.waitForFinished(10000));
        const QStringList left = QDir(event).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, QStringList{QStringLiteral("Startlist.dat")}) << command->toStdString();
        if (row.readBack.isEmpty()) {
            EXPECT_NE(shell.exitCode(), 0) << command->toStdString();
            EXPECT_EQ(TestFiles::readBytes(list), row.bytes);
            continue;
        }
        EXPECT_EQ(shell.exitCode(), 0) << command->toStdString() << shell.readAllStandardError().toStdString();
        EXPECT_EQ(TestFiles::readBytes(list), row.converted) << command->toStdString();
        const basFileControl::Lines read = basFileControl::ReadStartList(event, {});
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        ASSERT_TRUE(read->has_value());
        EXPECT_EQ(read->value(), row.readBack.split(QStringLiteral("\r\n")));
    }
}

// Two exports joined as cat joins them, one in code page 932 and one in
// UTF-8, each written by its own encoder: either reading garbles the other's
// names, so nothing is read and the refusal names the file and the lines in
// the encoding the list does not begin in. ASCII lines are none of them; a
// line whose bytes read either way (a Latin name, katakana words that pair
// up as UTF-8) goes with the line above it.
TEST_F(EventFolder, AListJoiningCodePage932AndUtf8IsRefusedWithTheLinesOfTheOther)
{
    const QByteArray mark("\xEF\xBB\xBF");
    const QString header = QString::fromUtf8("ＩＤ,クラス,名前,所属\r\n");
    const QString japanese = QString::fromUtf8("1,M21,山田太郎,東京ＯＬＣ\r\n2,W21,鈴木花子,ﾆｼ1\r\n");
    const QString more = QString::fromUtf8("3,M21,髙橋翔,大阪\r\n4,M35,佐藤一郎,京都\r\n");
    const QString latin = QString::fromUtf8("3,M21,Ștefan Müller,OLC\r\n4,W21,Zoë Ørjan,X\r\n5,M21,Smith,Y\r\n");
    const QString hangul = QString::fromUtf8("3,M21,김민수,OLC\r\n");
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* other; // the encoding whose lines are named
        const char* lines;
    } const rows[] = {
        {"code page 932, then UTF-8 Japanese", TestFiles::cp932(header + japanese) + more.toUtf8(), "UTF-8", "4, 5"},
        {"code page 932, then UTF-8 Latin names, the first one code page 932 cannot read",
         TestFiles::cp932(header + japanese) + latin.toUtf8(), "UTF-8", "4, 5"},
        {"code page 932, then UTF-8 Hangul", TestFiles::cp932(header + japanese) + hangul.toUtf8(), "UTF-8", "4"},
        {"UTF-8, then code page 932", (header + japanese).toUtf8() + TestFiles::cp932(more), "シフトJIS", "4, 5"},
        {"UTF-8 with its mark, then code page 932", mark + (header + japanese).toUtf8() + TestFiles::cp932(more),
         "シフトJIS", "4, 5"},
        {"code page 932 with one UTF-8 line amid", TestFiles::cp932(header) + hangul.toUtf8() + TestFiles::cp932(more),
         "UTF-8", "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::writeBytes(file("Startlist.dat"), row.bytes);
        const basFileControl::Lines got = basFileControl::ReadStartList(folder(), {});
        ASSERT_FALSE(got.ok()) << (got.ok() && *got ? got->value().join(u'|').toStdString() : std::string());
        const QStringList said = got.error().split(u'\n');
        EXPECT_EQ(said.value(0), QString::fromUtf8("Startlist.dat にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっているため、"
                                                   "読み込みません。"));
        EXPECT_EQ(said.value(1), file("Startlist.dat"));
        EXPECT_TRUE(said.contains(QString::fromUtf8("%1 の行：%2 行目").arg(QString::fromUtf8(row.other), QLatin1String(row.lines))))
            << got.error().toStdString();
    }
}

// A list whose bytes also read as code page 932 - a sign against a number,
// whose bytes are a two-kana word against a digit - is shown both
// ways, and of the two lines printed the one for the encoding it was
// written in, run by a shell, gives back what was written: no line changes
// the names of the reading it is offered for.
TEST_F(EventFolder, AListReadBothWaysIsShownBothWaysAndEachLineKeepsItsReading)
{
    struct Row {
        const char* name;
        QString text;
        bool utf8;
        const char* from;
    } const rows[] = {
        {"UTF-8, a degree sign after a number", QStringLiteral("ID,Name\r\n1,5°,X\r\n"), true, "-f UTF-8"},
        {"code page 932, the same bytes", QStringLiteral("ID,Name\r\n1,5ﾂｰ,X\r\n"), false, "-f CP932"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::TempFolder event;
        const QString list = event.file(QStringLiteral("Startlist.dat"));
        QStringEncoder encoder = row.utf8 ? QStringEncoder(QStringConverter::Utf8) : QStringEncoder("windows-31j");
        TestFiles::writeBytes(list, encoder.encode(row.text));
        const basFileControl::Lines refused = basFileControl::ReadStartList(event.path(), {});
        ASSERT_FALSE(refused.ok());
        const QStringList said = refused.error().split(u'\n');
        const QByteArray second = encoder.encode(row.text.split(QStringLiteral("\r\n")).at(1));
        QStringDecoder cp932("windows-31j");
        EXPECT_EQ(said.value(2), QStringLiteral("2 行目：UTF-8 では「%1」、シフトJIS では「%2」")
                                     .arg(QString::fromUtf8(second), cp932.decode(second)))
            << refused.error().toStdString();
        EXPECT_EQ(said.filter(QRegularExpression(QStringLiteral("^    .*iconv"))).size(), 2) << refused.error().toStdString();
        const auto command = std::find_if(said.begin(), said.end(), [&row](const QString& line) {
            return line.startsWith(QStringLiteral("    ")) && line.contains(QLatin1String(row.from));
        });
        ASSERT_NE(command, said.end()) << refused.error().toStdString();
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command->trimmed()});
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 0) << command->toStdString() << shell.readAllStandardError().toStdString();
        const basFileControl::Lines read = basFileControl::ReadStartList(event.path(), {});
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        ASSERT_TRUE(read->has_value());
        EXPECT_EQ(read->value(), row.text.split(QStringLiteral("\r\n")));
    }
}

TEST_F(EventFolder, AnOldStartListIsRenamedOnlyWhenTheOperatorAgrees)
{
    TestFiles::writeBytes(file("Startlist.csv"), "ID,Name\r\n101,\"A\"\r\n");
    QString title;
    QString text;
    const auto no = [&](const QString& t, const QString& q) {
        title = t;
        text = q;
        return false;
    };
    const auto declined = basFileControl::ReadStartList(folder(), no);
    ASSERT_TRUE(declined.ok());
    EXPECT_FALSE(declined->has_value());
    EXPECT_TRUE(QFile::exists(file("Startlist.csv")));
    EXPECT_EQ(title, QString::fromUtf8("確認"));
    EXPECT_EQ(text, QString::fromUtf8("Startlist.csvが見つかりました。\r\nこれをStartlist.datに変更して読み込みますか？"));

    const auto yes = [](const QString&, const QString&) { return true; };
    const auto renamed = basFileControl::ReadStartList(folder(), yes);
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(**renamed, QStringList({"ID,Name", "101,A", ""}));
    EXPECT_FALSE(QFile::exists(file("Startlist.csv")));
    EXPECT_TRUE(QFile::exists(file("Startlist.dat")));

    TestFiles::writeBytes(file("Open.csv"), "ID\r\n");
    basFileControl::ReadOpenData(folder(), no);
    EXPECT_EQ(text, QString::fromUtf8("Open.csvが見つかりました。\r\nOpen.datに変更して読み込みますか？"));
}

TEST_F(EventFolder, AFailedRenameIsReported)
{
    TestFiles::writeBytes(file("Open.csv"), "ID\r\n");
    // A folder in the way of the new name.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Open.dat"));
    const auto result = basFileControl::ReadOpenData(folder(), [](const QString&, const QString&) { return true; });
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(QFile::exists(file("Open.csv")));
}

TEST(EventFileValues, EachFieldIsCleanedAsAChangeRecordsValue)
{
    struct Row {
        const char* name;
        QStringList lines;
        bool keepListSeparator;
        QStringList cleaned;
        QList<qsizetype> changed;
    };
    const Row rows[] = {
        {"clean lines stay", {"クラス名,ポスト数", "M21,12", ""}, false, {"クラス名,ポスト数", "M21,12", ""}, {}},
        {"separators inside values", {"ID,名前", "1,R&D;x,山田|一郎", "2,a\tb"}, false,
         {"ID,名前", "1,R&D；x,山田｜一郎", "2,a b"}, {2, 3}},
        {"a journal record keeps its fields", {"Version,1", "エントリー変更,1,10:00:00,A;B,,30,C|D"}, false,
         {"Version,1", "エントリー変更,1,10:00:00,A；B,,30,C｜D"}, {2}},
        {"option entries keep their divider", {"#RELAY_TEAM", "1,T|1;2,T2", "3,T3;4"}, true,
         {"#RELAY_TEAM", "1,T｜1;2,T2", "3,T3;4"}, {2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList lines = row.lines;
        EXPECT_EQ(basFileControl::CleanEventFileLines(lines, row.keepListSeparator), row.changed);
        EXPECT_EQ(lines, row.cleaned);
    }
}

} // namespace
