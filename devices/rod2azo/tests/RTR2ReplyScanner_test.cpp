/*
 * Feeds byte streams to RTR2ReplyScanner and checks the reply it settles on and how many lines it
 * drops. A table covers short answers, lines with right and wrong check characters and mixtures of
 * them, and two further tests pin the check character's arithmetic and the effect of a reset.
 */
#include "RTR2ReplyScanner_p.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// 22 bytes, without check character and CR; the rows below add those, so a complete line is 24
// bytes long.
const QByteArray Line = "A00000001200:11.530100";

// Every reply a reader can give, recognised the same whatever chunks the
// bytes arrive in: each stream is fed whole and split at every position.
TEST(RTR2ReplyScanner, RecognisesRepliesInAnyChunks)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        std::optional<QString> reply; // none: the exchange still waits
        int dropped;
    };
    // The count of bytes decides whether a sign is an answer. It is one at 2 ("+\r"), at 24 (21 +
    // 3) and at 26 (24 + 2), but not at 3 ("\r+\r") or 5 ("abc+\r").
    const Row rows[] = {
        {"plus", "+\r", QStringLiteral("+"), 0},
        {"minus", "-\r", QStringLiteral("-"), 0},
        {"another first byte is no answer", "x\r", std::nullopt, 0},
        {"a line with its check character", Line + "G\r", QString::fromLatin1(Line), 0},
        {"a line with another check character", Line + "H\r", std::nullopt, 1},
        {"a sign after a stray CR is no answer", "\r+\r", std::nullopt, 0},
        {"a sign after a few bytes is no answer", "abc+\r", std::nullopt, 0},
        {"plus after a line, at a count of 26", Line + "G\r+\r", QStringLiteral("+"), 0},
        {"minus after a dropped line", Line + "H\r-\r", QStringLiteral("-"), 1},
        {"CR plus at exactly 24", QByteArray(21, 'z') + "\r+\r", QStringLiteral("+"), 0},
        {"a later line replaces a short answer", "-\r" + Line + "G\r", QString::fromLatin1(Line), 0},
        {"a line after one with a wrong check", Line + "H\r" + "C00      206:12.960400" + "y\r",
         QStringLiteral("C00      206:12.960400"), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (qsizetype split = 0; split <= row.bytes.size(); ++split) {
            SCOPED_TRACE(split);
            RTR2ReplyScanner scanner;
            scanner.reset();
            // Either chunk may complete a bad line, so the drops of both feeds are added. At the
            // first and last split one chunk is empty, which must change nothing.
            int dropped = scanner.feed(row.bytes.left(split));
            dropped += scanner.feed(row.bytes.mid(split));
            EXPECT_EQ(dropped, row.dropped);
            ASSERT_EQ(scanner.hasReply(), row.reply.has_value());
            if (row.reply) {
                EXPECT_EQ(scanner.reply(), *row.reply);
            }
        }
    }
}

TEST(RTR2ReplyScanner, CheckCharacterIsTheSumKeptPrintable)
{
    EXPECT_EQ(RTR2ReplyScanner::checkCharacter(Line), 'G') << "1095 AND 127 is 71";
    // 22 bytes of 0x40 sum to 1408; AND 127 gives 0, below 32, so 32 is added.
    EXPECT_EQ(RTR2ReplyScanner::checkCharacter(QByteArray(22, '@')), ' ');
}

TEST(RTR2ReplyScanner, ResetStartsAFreshExchange)
{
    RTR2ReplyScanner scanner;
    scanner.feed("+\r");
    ASSERT_TRUE(scanner.hasReply());
    scanner.reset();
    EXPECT_FALSE(scanner.hasReply());
    EXPECT_EQ(scanner.count(), 0);
    scanner.feed("-\r");
    EXPECT_EQ(scanner.reply(), QStringLiteral("-")) << "the count starts again at 1";
}

} // namespace
