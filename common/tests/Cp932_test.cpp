#include <common/Cp932.h>

#include <gtest/gtest.h>

namespace {

TEST(Cp932, EncodesWithQuestionMarkForMissingCharacters)
{
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("aｱ×山")), QByteArray::fromHex("61b1817e8e52"));
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("é😀x")), QByteArray("??x"));
    // Vendor extensions of the code page (NEC and IBM rows) are held.
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("①髙")).size(), 4);
}

TEST(Cp932, DecodesAndRoundTrips)
{
    const QString text = QString::fromUtf8("東京都ｵﾘｴﾝﾃｰﾘﾝｸﾞ協会 ABC①");
    EXPECT_EQ(Cp932::decode(Cp932::encode(text)), text);
    EXPECT_EQ(Cp932::byteLength(text), Cp932::encode(text).size());
}

} // namespace
