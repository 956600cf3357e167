#include <data/ecard/Ecard250Framer.h>

#include <gtest/gtest.h>

namespace {

// Line bytes recorded from lays of one card whose two copies both had a
// byte changed on the way, so that neither passed its sum, laid after
// stray bytes (a unit switched on) and followed by a silence: the copies
// showed each other's header whole at its place, so the card is named,
// and no other number, by the silence at the latest. A reader takes a
// header repeated back to back as one card.
TEST(Ecard250FramerSilence, ALayWhoseEveryCopyWasChangedIsNamedByTheSilence)
{
    struct Row {
        const char* name;
        int card;
        const char* wire; // hexadecimal
    };
    const Row rows[] = {
        {"57 stray bytes, both copies changed", 653429,
             "a553e4e176873151d37413b1997c401d00070b26007279621a29eb24fcb8a2e2c6f1a4d587a57b63566a90bd62b7a695"
             "31a42a8f1236dac9252020aa27d6dffeecdfe9dfdfdfb40fdf6cc9dca775dce91bdc36e9dbaabcdb415ed94510d8a851"
             "d687bad4ef96d35b26d20022d196bccfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf1d46a24c40444126dbe2e2afabfa7824a89f8c76e24f9a"
             "ed965bc465ae63c00efb0dc53d2020ba21dadfcbd4dfa62997f1838e44b67e7c21a32020aa27d6dffeecdfe9dfdfdfb4"
             "0fdf6c26dca775dce91bdc36e9dbaabcdb415ed94510d8a851d687bad4ef96d35b26d20022d196bccfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdf1d46a24c40444126dbe2e2afabfa7824a89f8c76e24f9aed965bc465ae63c00efb0dc53d2020ba21dadfcbd4dfa6"
             "2997f1838e44b67ea821a3"},
        {"52 stray bytes, both copies changed, a last copy cut after a byte", 390576,
             "2b7f6cb744b417a2acd55e267ce021e56b94fc91d211c8f46ae616c1b0fe5251c48fde85492b2df1c924a6ac9ece7a3b"
             "97880a8d20206f2adadff5f2df20dfdfdf171edfe137de0d4ddc77a5da840ed89eecd7f95cd77edcd5652ad53d3bd429"
             "75d2dfdfdfdfdfdfdfdfdfdfdfdfdfdfdff9dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf55300646fe6e8920eead6ba781bb440dee31c88e8ec8fab08f92725a"
             "82a6f054dd2cc52ff2621ccfa41c3b532020abf9dcdff3d4dff3b90c3320206f2adadff5f2df20dfdfdf171edfe137de"
             "0d4ddc77a5da840ed89eecd7f95cd77edcd5652ad53d3bd42975d2dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf"
             "dfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdfdf553006"
             "46fe6e8920eead6ba781bb440dee31c88e8ec8fab08f92725a82a6f054dd2cc52ff2621ccfa4263b532020abf9dcdff3"
             "d4dff3b90c3320"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ecard250Framer framer;
        QList<Ecard250Framer::Piece> found;
        framer.Quiet(found);
        for (const char c : QByteArray::fromHex(row.wire))
            framer.Read(uchar(c), found);
        framer.Quiet(found);
        QList<int> told;
        for (const Ecard250Framer::Piece& piece : std::as_const(found))
            if (piece.kind == Ecard250Framer::Piece::Header && (told.isEmpty() || told.constLast() != piece.cardNumber))
                told << piece.cardNumber;
        EXPECT_EQ(told, QList<int>{row.card});
    }
}

} // namespace
