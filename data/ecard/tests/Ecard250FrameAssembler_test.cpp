#include <data/ecard/Ecard250FrameAssembler.h>
#include <tests/support/Emit250Frames.h>
#include <tests/support/Emit250Lays.h>

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

qint32 cardOf(const QByteArray& frame)
{
    return uchar(frame[4]) * 65536 + uchar(frame[3]) * 256 + uchar(frame[2]);
}

QList<qint32> takes(Ecard250FrameAssembler& assembler, QByteArrayView bytes)
{
    QList<qint32> cards;
    for (const QByteArray& frame : assembler.Feed(bytes)) {
        EXPECT_EQ(frame.size(), Ecard250FrameAssembler::FrameSize);
        cards << cardOf(frame);
    }
    return cards;
}

Emit250FrameBuilder card(int number)
{
    return Emit250FrameBuilder().card(number).week(7).year(11).slot(1, 31, 300).slot(2, 32, 600).slot(3, 250, 900);
}

// A decoded frame with one byte changed by delta and, when given, another
// changed back, so that the whole sum stays good.
QByteArray altered(const QByteArray& frame, int byte, int delta, int compensate = 0)
{
    QByteArray out = frame;
    out[byte - 1] = char(uchar(out[byte - 1]) + delta);
    if (compensate)
        out[compensate - 1] = char(uchar(out[compensate - 1]) - delta);
    return Emit250FrameBuilder::lineCoded(out);
}

QByteArray decodedNoise(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out += char(uchar(b));
    return Emit250FrameBuilder::lineCoded(out);
}

TEST(Ecard250FrameAssembler, TakesDoNotDependOnHowTheBytesAreCut)
{
    const QByteArray A = card(123456).wire();
    const QByteArray B = card(654321).wire();
    const QByteArray aDecoded = card(123456).build();
    // Bytes that would complete a header if A's header bytes, left over from
    // before A's body, still counted: bytes 3-7 of A and these three sum
    // to 0 modulo 256.
    int staleSum = 0;
    for (int n = 3; n <= 7; ++n)
        staleSum += uchar(aDecoded[n - 1]);
    const QByteArray completesStale = decodedNoise({0, 0, (256 - staleSum % 256) % 256});

    struct Row {
        const char* name;
        QByteArray stream;
        QList<qint32> taken;
    };
    const Row rows[] = {
        {"noise before a header", decodedNoise({0x01, 0xFF, 0x13, 0xFF}) + A + A, {123456}},
        {"a bad header sum is no header", A + altered(aDecoded, 10, 1, 11) + A, {123456}},
        {"a bad total sum, then a header", altered(aDecoded, 100, 1) + A + A, {123456}},
        {"one frame twice", A + A, {123456}},
        {"one frame three times", A + A + A, {123456}},
        {"A B A", A + A + B + B + A + A, {123456, 654321, 123456}},
        {"the same card again, nothing between", A + A + decodedNoise({0x20, 0x20}) + A + A, {123456}},
        {"A once, then B", A + B + B, {654321}},
        {"two frames once each", A + B, {}},
        {"bytes of an earlier frame make no header", decodedNoise({1, 2, 3}) + A + completesStale + B + B, {654321}},
        {"nor with a third copy", decodedNoise({1, 2, 3}) + A + completesStale + B + B + B, {654321}},
        {"a frame cut short, then another card twice", A + A + A.first(100) + B + B, {123456, 654321}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            Ecard250FrameAssembler whole;
            EXPECT_EQ(takes(whole, row.stream), row.taken);
        }
        for (qsizetype cut = 1; cut < row.stream.size(); ++cut) {
            Ecard250FrameAssembler assembler;
            QList<qint32> got = takes(assembler, QByteArrayView(row.stream).first(cut));
            got += takes(assembler, QByteArrayView(row.stream).sliced(cut));
            if (got != row.taken) {
                ADD_FAILURE() << "cut at " << cut;
                break;
            }
        }
        Ecard250FrameAssembler byteByByte;
        QList<qint32> got;
        for (qsizetype i = 0; i < row.stream.size(); ++i)
            got += takes(byteByByte, QByteArrayView(row.stream).sliced(i, 1));
        EXPECT_EQ(got, row.taken) << "one byte at a time";
    }
}

// The state lives on: a card taken before a pause is not taken again after
// it, and a frame cut by the pause is completed by the bytes that follow;
// it then fails its sum, and the header after the cut still counts.
TEST(Ecard250FrameAssembler, StateCarriesOverAPause)
{
    const QByteArray A = card(123456).wire();
    const QByteArray B = card(654321).wire();
    Ecard250FrameAssembler assembler;
    EXPECT_EQ(takes(assembler, A + A), QList<qint32>{123456});
    EXPECT_EQ(takes(assembler, A.first(100)), QList<qint32>{});
    EXPECT_EQ(takes(assembler, A + A), QList<qint32>{}) << "the same card again";
    EXPECT_EQ(takes(assembler, B.first(150)), QList<qint32>{});
    EXPECT_EQ(takes(assembler, A + A), QList<qint32>{}) << "still the same card";
    EXPECT_EQ(takes(assembler, A.first(60)), QList<qint32>{});
    EXPECT_EQ(takes(assembler, B + B + A + A), (QList<qint32>{654321, 123456}));
}

// Headers of new cards and taken frames, with the time each carries. The
// clock reads the time of the chunk being fed, so a time tells which chunk
// a header or a take came from.
TEST(Ecard250FrameAssembler, NewCardHeadersAndReadTimes)
{
    const QByteArray A = card(123456).wire();
    const QByteArray B = card(654321).wire();
    const QByteArray changedA = Emit250FrameBuilder(card(123456)).slot(4, 33, 1200).wire();
    const QByteArray zero = card(0).wire();
    QByteArray badA = A;
    badA[badA.size() - 1] = char(uchar(badA[badA.size() - 1]) ^ 0x01);

    struct Chunk {
        int at;
        QByteArray bytes;
    };
    // "R card @t" is a new-card header, "T card @t" a frame taken with read
    // time t.
    struct Row {
        const char* name;
        std::vector<Chunk> chunks;
        QStringList events;
    };
    const Row rows[] = {
        {"two copies: the header of the first, the take at the end of the second", {{1, A}, {2, A}},
         {"R 123456 @1", "T 123456 @1"}},
        {"a bad sum in the first copy takes nothing", {{1, badA}, {2, A}}, {"R 123456 @1"}},
        {"the same card again gives nothing", {{1, A + A}, {2, A + A}}, {"R 123456 @1", "T 123456 @1"}},
        {"another card in between makes it count again", {{1, A + A}, {2, B + B}, {3, A + A}},
         {"R 123456 @1", "T 123456 @1", "R 654321 @2", "T 654321 @2", "R 123456 @3", "T 123456 @3"}},
        {"changed contents, no other card between, keep the earlier read time", {{1, A + A}, {5, changedA + changedA}},
         {"R 123456 @1", "T 123456 @1", "T 123456 @1"}},
        {"a card numbered 0 has no header and is stamped when taken", {{1, zero}, {2, zero}}, {"T 0 @2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool byteByByte : {false, true}) {
            int at = 0;
            Ecard250FrameAssembler assembler([&at] { return TimeValue::fromSeconds(at); });
            QStringList got;
            for (const Chunk& chunk : row.chunks) {
                at = chunk.at;
                const qsizetype step = byteByByte ? 1 : chunk.bytes.size();
                for (qsizetype i = 0; i < chunk.bytes.size(); i += step)
                    for (const auto& event : assembler.FeedEvents(QByteArrayView(chunk.bytes).sliced(i, step))) {
                        const bool frame = event.kind == Ecard250FrameAssembler::Event::Frame;
                        if (frame) {
                            EXPECT_EQ(cardOf(event.frame), event.cardNumber);
                        }
                        got << QStringLiteral("%1 %2 @%3")
                                   .arg(QLatin1String(frame ? "T" : "R"))
                                   .arg(event.cardNumber)
                                   .arg(event.time.truncatedSeconds());
                    }
            }
            EXPECT_EQ(got.join(u','), row.events.join(u',')) << (byteByByte ? "one byte at a time" : "chunks whole");
        }
    }
}

// A card's body is never searched for a header while it is collected: a
// display text that reads as a header is no new card.
TEST(Ecard250FrameAssembler, ABodyThatReadsAsAHeaderIsNone)
{
    // Display bytes that read as the header of card 777 (0x0309).
    const QByteArray fakeHeader("\xFF\xFF\x09\x03\x00\x00\x00\x00\x00\xF4", 10);
    const QByteArray A = Emit250FrameBuilder(card(123456)).display(fakeHeader).wire();
    Ecard250FrameAssembler assembler;
    QList<qint32> newCards;
    QList<qint32> taken;
    for (const auto& event : assembler.FeedEvents(A + A + A))
        (event.kind == Ecard250FrameAssembler::Event::NewCard ? newCards : taken) << event.cardNumber;
    EXPECT_EQ(newCards, QList<qint32>{123456});
    EXPECT_EQ(taken, QList<qint32>{123456});
}

// Each card laid gives one new-card header and one take, both with its own
// number, and nothing else. Which contents would trip a framer depends on
// every byte of the frames, so besides the lays seen going wrong, thousands
// of random cards are laid, with and without stray bytes between the lays,
// and the bytes are fed in chunks of random sizes.
TEST(Ecard250FrameAssembler, EveryCardLaidOnceAndNoOther)
{
    struct Row {
        const char* name;
        std::vector<int> cards;
        QByteArray wire;
    };
    auto recorded = [](int number, int week, int year, std::vector<std::pair<int, int>> controls, int copies) {
        Emit250FrameBuilder frame = Emit250FrameBuilder().card(number).week(week).year(year).slot(1, 0, 0);
        for (size_t i = 0; i < controls.size(); ++i)
            frame.slot(int(i) + 2, controls[i].first, controls[i].second);
        QByteArray wire;
        for (int i = 0; i < copies; ++i)
            wire += frame.wire();
        return Row{"", {number}, wire};
    };
    std::vector<Row> rows;
    rows.push_back(recorded(100072, 27, 14, {{205, 90}, {241, 150}, {145, 210}, {103, 270}, {214, 330}, {129, 390}}, 3));
    rows.back().name = "card 100072, three copies";
    rows.push_back(recorded(335103, 1, 11,
                            {{68, 546}, {151, 886}, {118, 1423}, {58, 1603}, {192, 1765}, {45, 2031}, {84, 2376},
                             {207, 2865}, {86, 3054}, {55, 3319}},
                            2));
    rows.back().name = "card 335103, two copies";
    Emit250Lays lays(46);
    for (const bool noise : {false, true}) {
        const Emit250Lays::Run run = lays.run(3000, noise);
        rows.push_back(Row{noise ? "random cards, stray bytes between" : "random cards back to back", run.cards,
                           run.wire});
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ecard250FrameAssembler assembler([] { return TimeValue::fromSeconds(1); });
        QList<qint32> newCards;
        QList<qint32> taken;
        for (qsizetype at = 0; at < row.wire.size();) {
            const qsizetype chunk = std::min<qsizetype>(lays.pick(1, 700), row.wire.size() - at);
            for (const auto& event : assembler.FeedEvents(QByteArrayView(row.wire).sliced(at, chunk))) {
                if (event.kind == Ecard250FrameAssembler::Event::NewCard) {
                    newCards << event.cardNumber;
                    continue;
                }
                EXPECT_EQ(cardOf(event.frame), event.cardNumber);
                taken << event.cardNumber;
            }
            at += chunk;
        }
        EXPECT_TRUE(Emit250Lays::sameCards(taken, row.cards)) << "taken";
        EXPECT_TRUE(Emit250Lays::sameCards(newCards, row.cards)) << "new cards";
    }
}

// What an assembler made of a stream fed in chunks of random sizes: the
// cards of the new-card headers and of the frames taken.
struct Heard {
    std::vector<int> newCards;
    std::vector<int> taken;
};

Heard hear(QByteArrayView wire, Emit250Lays& sizes)
{
    Ecard250FrameAssembler assembler([] { return TimeValue::fromSeconds(1); });
    Heard heard;
    for (qsizetype at = 0; at < wire.size();) {
        const qsizetype chunk = std::min<qsizetype>(sizes.pick(1, 700), wire.size() - at);
        for (const auto& event : assembler.FeedEvents(wire.sliced(at, chunk))) {
            if (event.kind == Ecard250FrameAssembler::Event::NewCard) {
                heard.newCards.push_back(event.cardNumber);
                continue;
            }
            EXPECT_EQ(cardOf(event.frame), event.cardNumber);
            heard.taken.push_back(event.cardNumber);
        }
        at += chunk;
    }
    return heard;
}

QByteArray wireOf(const std::vector<Emit250Lays::Lay>& lays)
{
    QByteArray wire;
    for (const Emit250Lays::Lay& lay : lays)
        wire += lay.wire();
    return wire;
}

// Cards lifted mid-copy and bytes changed on the way: every card with a
// whole copy equal to the whole copy before it is taken, as the lays say,
// and no header names a card nobody laid.
TEST(Ecard250FrameAssembler, CutCopiesAndDamagedBytesTakeWhatWasLaid)
{
    Emit250Lays lays(131);
    const Emit250Lays::Run run = lays.run(3000, Emit250Lays::Mishaps{true, true, true});
    const Heard heard = hear(run.wire, lays);
    EXPECT_TRUE(Emit250Lays::sameCards(heard.taken, Emit250Lays::repeatsTaken(run.lays))) << "taken";
    EXPECT_TRUE(Emit250Lays::toldInOrder(heard.newCards, run.lays)) << "new cards";
}

// A first copy cut where it and the start of the next copy pass as a
// frame: the next copy's header stands inside that frame, and the two whole
// copies after the cut are still a take.
TEST(Ecard250FrameAssembler, ACutCopyThatPassesItsSumHidesNoCopy)
{
    Emit250Lays lays(7);
    for (const auto& [card, cut] : {std::pair{686068, 164}, {718539, 167}, {831105, 111}, {500001, 10}, {500002, 216}}) {
        SCOPED_TRACE(card);
        std::vector<Emit250Lays::Lay> laid{lays.next(false), lays.cutCopyThatPasses(card, cut)};
        const QByteArray f = laid.back().frame.build();
        ASSERT_EQ((Emit250Lays::sumOf(f, 0, cut) + Emit250Lays::sumOf(f, 0, 217 - cut)) % 256, 0);
        const Heard heard = hear(wireOf(laid), lays);
        EXPECT_EQ(heard.taken, (std::vector<int>{laid[0].card, card}));
        EXPECT_EQ(heard.newCards, (std::vector<int>{laid[0].card, card}));
        // The cut copy after another card's last copy.
        laid.back().cutFirst = 0;
        laid.front().cutLast = cut;
        laid.push_back(lays.next(false));
        const Heard after = hear(wireOf(laid), lays);
        EXPECT_EQ(after.taken, (std::vector<int>{laid[0].card, card, laid[2].card}));
    }
}

// A lone 0xFF (a stray byte, a copy cut after its first byte) before a card
// whose header check byte and last byte are 0xFF: the lone byte and the copy
// pass as a header and frame one byte early, repeated as often as the card
// is, and the card still gives its own number; so it does wherever in the
// bytes before it the assembler starts. Without a spare byte the early
// header's week is 0; with one it is a week like any other.
TEST(Ecard250FrameAssembler, ALayGivesItsOwnNumberWhereverTheAssemblerStarts)
{
    const QByteArray A = card(123456).wire();
    const QByteArray C = card(654321).wire();
    for (const int spare : {0, 5}) {
        SCOPED_TRACE(spare);
        const Emit250FrameBuilder b = Emit250Lays::endsInFF(200136, spare);
        ASSERT_EQ(uchar(b.build()[9]), 0xFF);
        ASSERT_EQ(uchar(b.build()[216]), 0xFF);
        const QByteArray B = b.wire();
        for (const QByteArray& lone : {QByteArray("\x20"), B.first(1), decodedNoise({0xFF, 0x00, 0xFF})}) {
            const QByteArray before = A + A + lone;
            const QByteArray wire = before + B + B + C + C + B + B;
            // Every byte from the other card's last copy on; a stride
            // through its first copy.
            for (qsizetype start = 0; start <= before.size(); start += start < A.size() ? 7 : 1) {
                Ecard250FrameAssembler assembler;
                QList<qint32> newCards;
                QList<qint32> taken;
                for (const auto& event : assembler.FeedEvents(QByteArrayView(wire).sliced(start)))
                    (event.kind == Ecard250FrameAssembler::Event::NewCard ? newCards : taken) << event.cardNumber;
                QList<qint32> expected{200136, 654321, 200136};
                if (start == 0)
                    expected.prepend(123456);
                const QList<qint32> heads{200136, 654321, 200136};
                const bool headsRight = newCards == heads || newCards == QList<qint32>{123456} + heads;
                if (taken != expected || !headsRight) {
                    ADD_FAILURE() << "starting at byte " << start << ": taken " << ::testing::PrintToString(taken)
                                  << ", new cards " << ::testing::PrintToString(newCards);
                    break;
                }
            }
        }
    }
}

// An assembler that starts anywhere in the bytes (its port opened while a
// card lies on the unit): the copies begun before it are lost, and every
// lay from there gives its own card as the copies left of it say.
TEST(Ecard250FrameAssembler, WhereverTheAssemblerStartsEachLayGivesItsOwnCard)
{
    Emit250Lays lays(134);
    const Emit250Lays::Run run = lays.run(40, Emit250Lays::Mishaps{true, true, true});
    for (int trial = 0; trial < 100; ++trial) {
        const qsizetype start = lays.pick(0, int(run.wire.size()) - 1);
        std::vector<Emit250Lays::Lay> seen;
        qsizetype at = 0;
        for (const Emit250Lays::Lay& lay : run.lays) {
            const qsizetype next = at + lay.wire().size();
            const qsizetype firstCopy = at + lay.noise.size() + lay.cutFirst;
            Emit250Lays::Lay rest = lay;
            if (start > at + lay.noise.size()) {
                rest.noise.clear();
                rest.cutFirst = 0;
                int lost = 0;
                while (lost < lay.copies && firstCopy + lost * 217 < start)
                    ++lost;
                rest.copies = lay.copies - lost;
                rest.damaged.clear();
                for (const auto& [copy, hit] : lay.damaged)
                    if (copy >= lost)
                        rest.damaged[copy - lost] = hit;
                if (firstCopy + lay.copies * 217 < start)
                    rest.cutLast = 0;
            }
            if (next > start)
                seen.push_back(rest);
            at = next;
        }
        const Heard heard = hear(QByteArrayView(run.wire).sliced(start), lays);
        const auto taken = Emit250Lays::sameCards(heard.taken, Emit250Lays::repeatsTaken(seen));
        const auto told = Emit250Lays::toldInOrder(heard.newCards, seen);
        if (!taken || !told) {
            ADD_FAILURE() << "starting at byte " << start << ": " << taken.message() << told.message();
            break;
        }
    }
}

// A first copy cut after its display text, which holds the header of
// another card: that header stands in the cut copy's body, and no other
// card than the one laid is named.
TEST(Ecard250FrameAssembler, AHeaderInACutCopyNamesNoCard)
{
    const QByteArray fakeHeader = Emit250FrameBuilder().card(122239).week(9).build().first(10);
    const Emit250FrameBuilder laid = Emit250FrameBuilder(card(774437)).display(fakeHeader + "TEXT");
    const QByteArray L = laid.wire();
    for (int cut = 202; cut < 217; ++cut) {
        SCOPED_TRACE(cut);
        Emit250Lays sizes{unsigned(cut)};
        const Heard heard = hear(card(111111).wire().repeated(2) + L.first(cut) + L + L, sizes);
        EXPECT_EQ(heard.newCards, (std::vector<int>{111111, 774437}));
        EXPECT_EQ(heard.taken, (std::vector<int>{111111, 774437}));
    }
}

} // namespace
