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

TEST(parseMessageBody, ALongTextIsCutWithANote)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype kept; // characters of the text kept; all when it is not cut
    } const cases[] = {
        {"at the limit", QString(MaxShownMessageChars, u'a'), MaxShownMessageChars},
        {"one over the limit", QString(MaxShownMessageChars + 1, u'a'), MaxShownMessageChars},
        {"60 KiB", QString(30 * 1024, QChar(0x3042)), MaxShownMessageChars},
        {"a pair of surrogates across the limit",
         QString(MaxShownMessageChars - 1, u'a') + QString::fromUtf8("\U0001F600") + u'b', MaxShownMessageChars - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = parseMessageBody(QStringLiteral("PC1,Desk;") + c.text, QDateTime());
        ASSERT_TRUE(item.has_value());
        EXPECT_TRUE(item->Message.startsWith(c.text.left(c.kept)));
        if (c.kept == c.text.size()) {
            EXPECT_EQ(item->Message, c.text);
            continue;
        }
        EXPECT_FALSE(item->Message.at(c.kept).isLowSurrogate());
        const QString note = item->Message.mid(c.kept);
        EXPECT_TRUE(note.contains(QString::fromUtf8("長すぎる"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QString::number(c.text.size()))) << note.toStdString();
        EXPECT_LT(note.size(), 100);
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
