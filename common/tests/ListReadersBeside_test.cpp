// Lists of every shape organisers make, judged by this tree's reader and,
// beside it, by the readers of two earlier revisions compiled from git (see
// CMakeLists.txt): one that read or refused every list alone, and one that
// asked only where its judgement was unsure. For each shape and reader the
// test prints how its lists were taken, against the text they were written
// as, and fails on every list this tree takes worse than the better of
// them.

#include <common/CbasGeneral.h>
#include <common/ListEncoding.h>
#include <tests/support/HeldOutLists.h>

#if defined(VEZUVU_LIST_READER_REFUSING_BUILT) && defined(VEZUVU_LIST_READER_ASKING_BUILT)
#define VEZUVU_LIST_READERS_BESIDE_BUILT
#include "EventFolderRefusing.h"
#include "ListEncodingAsking.h"
#elif defined(VEZUVU_LIST_READER_REFUSING_BUILT)
#define VEZUVU_LIST_READERS_BESIDE_MISSING VEZUVU_LIST_READER_ASKING_BUILT_MISSING
#elif defined(VEZUVU_LIST_READER_ASKING_BUILT)
#define VEZUVU_LIST_READERS_BESIDE_MISSING VEZUVU_LIST_READER_REFUSING_BUILT_MISSING
#else
#define VEZUVU_LIST_READERS_BESIDE_MISSING \
    VEZUVU_LIST_READER_REFUSING_BUILT_MISSING "; " VEZUVU_LIST_READER_ASKING_BUILT_MISSING
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

#ifdef VEZUVU_LIST_READERS_BESIDE_BUILT
// How a reader took a list against the text it was written as, the best
// first: read right (without a word, as written); asked, the written
// reading offered first or later; kept out (refused, or asked with no
// reading offered that gives the text written); garbled (read without a
// word, not as written), the worst, as nobody is told.
enum class Outcome { Right, AskedWrittenFirst, AskedOtherFirst, KeptOut, Garbled };
constexpr size_t OutcomeCount = 5;

bool worse(Outcome outcome, Outcome than)
{
    return int(outcome) > int(than);
}

// What a reader made of a list: its rows read without a word, or the rows
// of each reading it offers, the first first; neither where it refused.
struct Taking {
    std::optional<QStringList> read;
    QList<std::optional<QStringList>> offered;
};

QStringList rowsOf(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

// The rows a reader's taking of a list gives other than written, at most
// a few: of what it read, else of the first reading it offers; where it
// offers none, the written rows beyond ASCII.
QStringList rowsAmiss(const Taking& taking, const QStringList& written)
{
    const std::optional<QStringList> taken = taking.read ? taking.read
                                             : taking.offered.isEmpty() ? std::nullopt
                                                                        : taking.offered.front();
    QStringList amiss;
    for (qsizetype n = 0; n < written.size() && amiss.size() < 3; ++n) {
        const bool beyondAscii = std::any_of(written[n].cbegin(), written[n].cend(), [](QChar c) { return c.unicode() >= 0x80; });
        if (taken ? n >= taken->size() || taken->at(n) != written[n] : beyondAscii)
            amiss << QStringLiteral("%1 行目: %2 → %3")
                         .arg(n + 1)
                         .arg(written[n], taken && n < taken->size() ? taken->at(n) : QStringLiteral("（なし）"));
    }
    return amiss;
}

Outcome outcomeOf(const Taking& taking, const QStringList& written)
{
    if (taking.read)
        return *taking.read == written ? Outcome::Right : Outcome::Garbled;
    for (qsizetype n = 0; n < taking.offered.size(); ++n)
        if (taking.offered[n] && *taking.offered[n] == written)
            return n == 0 ? Outcome::AskedWrittenFirst : Outcome::AskedOtherFirst;
    return Outcome::KeptOut;
}

// This tree: read without a word only as code page 932, in the reader's
// rows; every other verdict asks, offering the judgement's readings.
Taking thisTree(const QByteArray& bytes)
{
    const ListEncoding::Judgement judged = ListEncoding::Judge(bytes);
    Taking taking;
    if (judged.verdict == ListEncoding::Verdict::Cp932) {
        taking.read = CbasGeneral::TextRows(bytes, false);
        return taking;
    }
    for (const ListEncoding::Reading& reading : judged.readings) {
        const std::optional<QString> text = ListEncoding::Text(bytes, reading);
        taking.offered << (text ? std::optional<QStringList>(rowsOf(*text)) : std::nullopt);
    }
    return taking;
}

// The reader that asked only where unsure: a list it was sure of in another
// reading it refused, with the line that converts it.
Taking asking(const QByteArray& bytes)
{
    const ListEncodingAsking::Judgement judged = ListEncodingAsking::Judge(bytes);
    Taking taking;
    switch (judged.verdict) {
    case ListEncodingAsking::Verdict::Cp932: taking.read = CbasGeneral::TextLines(bytes, false); return taking;
    case ListEncodingAsking::Verdict::Unsure: break;
    case ListEncodingAsking::Verdict::Utf8:
    case ListEncodingAsking::Verdict::Joined:
    case ListEncodingAsking::Verdict::Mixed: return taking;
    }
    for (const ListEncodingAsking::Reading& reading : judged.readings) {
        const std::optional<QString> text = ListEncodingAsking::Text(bytes, reading);
        taking.offered << (text ? std::optional<QStringList>(rowsOf(*text)) : std::nullopt);
    }
    return taking;
}

// The reader that never asked: read, or refused.
Taking refusing(const QByteArray& bytes)
{
    const Result<QStringList> lines = EventFolderRefusing::ListLines(bytes, QStringLiteral("/event/Startlist.dat"), false);
    Taking taking;
    if (lines.ok())
        taking.read = *lines;
    return taking;
}

// The earlier readers' revisions, as the figures name them.
const QByteArray AskingRevision = QByteArray(VEZUVU_LIST_READER_ASKING_BUILT).left(7);
const QByteArray RefusingRevision = QByteArray(VEZUVU_LIST_READER_REFUSING_BUILT).left(7);

// How the lists of a shape were taken by one reader.
struct Tally {
    std::array<int, OutcomeCount> counts{};

    void add(Outcome outcome) { ++counts[size_t(outcome)]; }
    int of(Outcome outcome) const { return counts[size_t(outcome)]; }
};

void printHeading()
{
    std::printf("%-8s %5s %6s %8s %8s %8s %8s %6s  %s\n", "reader", "lists", "right", "asked,", "asked,", "kept",
                "garbled", "worse", "shape");
    std::printf("%-8s %5s %6s %8s %8s %8s\n", "", "", "", "written", "other", "out");
    std::printf("%-8s %5s %6s %8s %8s\n", "", "", "", "first", "first");
}

void printRow(const char* reader, int lists, const Tally& tally, std::optional<int> worse, const QString& shape)
{
    std::printf("%-8s %5d %6d %8d %8d %8d %8d %6s  %s\n", reader, lists, tally.of(Outcome::Right),
                tally.of(Outcome::AskedWrittenFirst), tally.of(Outcome::AskedOtherFirst), tally.of(Outcome::KeptOut),
                tally.of(Outcome::Garbled), worse ? QByteArray::number(*worse).constData() : "",
                shape.toUtf8().constData());
}
#endif

// Generated lists of every shape from the sources the weights were not
// drawn from, each judged by this tree's reader and by the two earlier
// ones: the figures of each shape are printed, with how many lists are
// taken worse here than by the better of the earlier readers (a list they
// asked about with the written reading first and that is garbled here
// counts too), and no list an earlier reader read right (without a word,
// as written) is asked about, kept out or garbled here. The failures name
// each shape that falls short.
TEST(ListReadersBeside, NoListAnEarlierReaderReadRightIsTakenWorse)
{
#ifndef VEZUVU_LIST_READERS_BESIDE_BUILT
    GTEST_SKIP() << VEZUVU_LIST_READERS_BESIDE_MISSING;
#else
    const HeldOutLists::Maker maker;
    ASSERT_FALSE(maker.empty()) << "common/tests/data/list-encoding-heldout.txt cannot be read";
    constexpr int ListsOfAShape = 40;
    const std::vector<HeldOutLists::WrittenShape> shapes = maker.everyShape(ListsOfAShape, 175);
    ASSERT_FALSE(shapes.empty());
    printHeading();
    QStringList worseShapes;
    for (const HeldOutLists::WrittenShape& shape : shapes) {
        SCOPED_TRACE(shape.name.toStdString());
        Tally here;
        Tally before;
        Tally beforeThat;
        int takenWorse = 0;
        int readRightBefore = 0;
        QStringList seen;
        for (const HeldOutLists::WrittenList& list : shape.lists) {
            const QStringList written = rowsOf(list.text);
            const Taking taken = thisTree(list.bytes);
            const Outcome now = outcomeOf(taken, written);
            const Outcome asked = outcomeOf(asking(list.bytes), written);
            const Outcome refused = outcomeOf(refusing(list.bytes), written);
            here.add(now);
            before.add(asked);
            beforeThat.add(refused);
            const Outcome better = std::min(asked, refused);
            if (!worse(now, better))
                continue;
            ++takenWorse;
            if (better != Outcome::Right)
                continue;
            ++readRightBefore;
            if (seen.isEmpty())
                seen = rowsAmiss(taken, written);
        }
        const int lists = int(shape.lists.size());
        printRow("this", lists, here, takenWorse, shape.name);
        printRow(AskingRevision.constData(), lists, before, std::nullopt, shape.name);
        printRow(RefusingRevision.constData(), lists, beforeThat, std::nullopt, shape.name);
        if (takenWorse > 0)
            worseShapes << shape.name;
        EXPECT_GT(lists, 0);
        EXPECT_EQ(readRightBefore, 0) << shape.name.toStdString() << ": " << readRightBefore << " of " << lists
                                      << " lists an earlier reader read right are taken worse here; the first, as taken here:\n"
                                      << seen.join(u'\n').toStdString();
    }
    std::printf("Shapes taken worse here than by an earlier reader: %s\n",
                worseShapes.isEmpty() ? "none" : worseShapes.join(QStringLiteral("; ")).toUtf8().constData());
    std::fflush(stdout);
#endif
}

} // namespace
