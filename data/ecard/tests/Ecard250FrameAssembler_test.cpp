#include <data/ecard/Ecard250FrameAssembler.h>
#include <tests/support/Emit250Frames.h>

#include <gtest/gtest.h>

#include <QList>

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

} // namespace
