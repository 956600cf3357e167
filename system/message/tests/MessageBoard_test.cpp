#include <system/message/MessageBoard.h>

#include <gtest/gtest.h>

namespace {

TEST(parseMessageBody, SplitsAtTheFirstSemicolonOnly)
{
    const QDateTime arrival(QDate(2026, 5, 3), QTime(9, 5));
    struct Case {
        const char* name;
        const char* body;
        const char* fromPC;
        const char* fromName;
        const char* text;
    } const cases[] = {
        {"semicolon inside the text", "PC1,Desk;meet at 10;bring cards", "PC1", "Desk", "meet at 10;bring cards"},
        {"empty sender", "PC2,;hello", "PC2", "", "hello"},
        {"no sender field", "PC3;text, with a comma", "PC3", "", "text, with a comma"},
        {"extra head field ignored", "PC1,Desk,more;x", "PC1", "Desk", "x"},
        {"empty text", "PC1,Desk;", "PC1", "Desk", ""},
        {"nothing but the separator", ";", "", "", ""},
        {"Japanese", "受付,山田;スタート変更；了解", "受付", "山田", "スタート変更；了解"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<clsMessageItem> item = parseMessageBody(QString::fromUtf8(c.body), arrival);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->FromPC, QString::fromUtf8(c.fromPC));
        EXPECT_EQ(item->FromName, QString::fromUtf8(c.fromName));
        EXPECT_EQ(item->Message, QString::fromUtf8(c.text));
        EXPECT_EQ(item->SendTime, arrival);
    }
}

TEST(parseMessageBody, ABodyWithoutSemicolonIsNoMessage)
{
    for (const char* body : {"PC1,Desk", "", "PC1,Desk,text"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(parseMessageBody(QString::fromUtf8(body), QDateTime()).has_value());
    }
}

} // namespace
