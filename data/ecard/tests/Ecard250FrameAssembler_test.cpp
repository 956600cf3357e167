#include <data/ecard/Ecard250FrameAssembler.h>
#include <tests/support/Emit250Frames.h>

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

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
    // After noise of three bytes, A's header is found with the ring's newest
    // byte at position 3; its stale bytes then begin a header again, which
    // three more bytes summing the rest of it to 0 complete.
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
        {"a header made with stale ring bytes eats the next copy",
         decodedNoise({1, 2, 3}) + A + completesStale + B + B, {}},
        {"the copy after the stale frame is taken", decodedNoise({1, 2, 3}) + A + completesStale + B + B + B, {654321}},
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
// it, and a frame cut by the pause is completed by the bytes that follow.
TEST(Ecard250FrameAssembler, StateCarriesOverAPause)
{
    const QByteArray A = card(123456).wire();
    const QByteArray B = card(654321).wire();
    Ecard250FrameAssembler assembler;
    EXPECT_EQ(takes(assembler, A + A), QList<qint32>{123456});
    EXPECT_EQ(takes(assembler, A.first(100)), QList<qint32>{});
    EXPECT_EQ(takes(assembler, A + A), QList<qint32>{}) << "the cut copy swallows the start of the next";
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

// A unit watcher that reports card numbers only passes every byte through
// the header ring, a frame's body included: a body that happens to hold a
// header is taken for one there, and no frame is ever taken.
TEST(Ecard250FrameAssembler, HeadersOnlyStageRingsEveryByte)
{
    // Display bytes that read as the header of card 777 (0x0309).
    const QByteArray fakeHeader("\xFF\xFF\x09\x03\x00\x00\x00\x00\x00\xF4", 10);
    const QByteArray A = Emit250FrameBuilder(card(123456)).display(fakeHeader).wire();
    auto headers = [](Ecard250FrameAssembler& assembler, const QByteArray& bytes) {
        QList<qint32> got;
        for (const auto& event : assembler.FeedEvents(bytes)) {
            EXPECT_EQ(event.kind, Ecard250FrameAssembler::Event::NewCard);
            got << event.cardNumber;
        }
        return got;
    };
    Ecard250FrameAssembler watcher({}, Ecard250FrameAssembler::Stage::HeadersOnly);
    EXPECT_EQ(headers(watcher, A + A), (QList<qint32>{123456, 777, 123456, 777}));
    Ecard250FrameAssembler frames;
    QList<qint32> newCards;
    for (const auto& event : frames.FeedEvents(A + A))
        if (event.kind == Ecard250FrameAssembler::Event::NewCard)
            newCards << event.cardNumber;
    EXPECT_EQ(newCards, QList<qint32>{123456});
}

} // namespace
