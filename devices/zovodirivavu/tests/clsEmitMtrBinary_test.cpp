/*
 * Feeds byte streams to the MTR framer one byte at a time and compares the messages it raises, in
 * order, with a table of expectations. Each row runs through a framer of its own, so no half-read
 * message passes from one row to the next. Whole messages come from the builders; the damaged ones
 * are made by changing or cutting those bytes.
 */
#include "clsEmitMtrBinary_p.h"

#include <tests/support/MtrMessages.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Taken {
    char type;
    QByteArray message;
    bool operator==(const Taken&) const = default;
};

std::vector<Taken> replay(const QByteArray& stream)
{
    clsEmitMtrBinary framer;
    std::vector<Taken> taken;
    QObject::connect(&framer, &clsEmitMtrBinary::GotDataMessage,
                     [&](const QByteArray& m) { taken.push_back({'M', m}); });
    QObject::connect(&framer, &clsEmitMtrBinary::GotStatusMessage,
                     [&](const QByteArray& m) { taken.push_back({'S', m}); });
    // Plain char may be signed; the cast keeps 0xFF at 255 instead of -1.
    for (char c : stream)
        framer.Read(uchar(c));
    return taken;
}

} // namespace

TEST(clsEmitMtrBinary, TakesCheckedMessages)
{
    MtrMessages::DataMessage data;
    data.card = 123456;
    data.slot(1, 31, 100).slot(2, 250, 200);
    const QByteArray d = data.build();
    const QByteArray s = MtrMessages::StatusMessage().build();

    QByteArray lastByteOne = d;
    lastByteOne[233] = 1;
    // Adding one wraps 255 to 0, so the check byte is wrong whatever value the builder gave it.
    QByteArray wrongCheck = d;
    wrongCheck[232] = char(uchar(wrongCheck[232]) + 1);
    QByteArray statusWithDataLength = s;
    statusWithDataLength[4] = char(230);
    // Package numbers with their top bit set, as an MTR4 numbers them.
    MtrMessages::DataMessage huge = data;
    huge.package = 0xF7DFA7B8u;
    MtrMessages::StatusMessage hugeStatus;
    hugeStatus.recent = 0xF7DFA7C0u;
    hugeStatus.oldest = 0xF7DFA7B8u;
    hugeStatus.currentSession = 0xF7DFA7B8u;
    hugeStatus.previous[6] = 0x90000000u;
    // A card text holding a run of 0xFF that is no message start.
    MtrMessages::DataMessage ffText = data;
    ffText.text = QByteArray(32, 'E') + QByteArray("\xFF\xFF\xFF\xFF\xFF\x01XYZ");

    struct Row {
        const char* name;
        QByteArray stream;
        std::vector<Taken> expected;
    };
    // A start in mid-message drops the 100 bytes before it, and the message it opens is taken
    // whole. The plain message that ends the row with the large numbers shows the framer still in
    // step after them.
    const std::vector<Row> rows = {
        {"data message", d, {{'M', d}}},
        {"status message", s, {{'S', s}}},
        {"noise, then both kinds", QByteArray("\x12\xFF\xFF\x00", 4) + d + s, {{'M', d}, {'S', s}}},
        {"last byte 1", lastByteOne, {}},
        {"wrong check byte", wrongCheck, {}},
        {"preamble with 230 and S", statusWithDataLength, {}},
        {"new preamble in mid-message", d.left(100) + s + d, {{'S', s}, {'M', d}}},
        {"32-bit fields with their top bit set",
         huge.build() + hugeStatus.build() + d,
         {{'M', huge.build()}, {'S', hugeStatus.build()}, {'M', d}}},
        {"0xFF run in the card text", ffText.build(), {{'M', ffText.build()}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Taken> taken = replay(row.stream);
        // A count mismatch ends the test here, because the loop below indexes both lists by the
        // size of one.
        ASSERT_EQ(taken.size(), row.expected.size());
        for (size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].type, row.expected[i].type);
            EXPECT_EQ(taken[i].message.toHex(), row.expected[i].message.toHex());
        }
    }
}
