#include <system/network/RequestBook.h>

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(RequestBook, KeysAreShortDecimalNumbers)
{
    QSet<QString> keys;
    for (int i = 0; i < 50; ++i) {
        const QString key = RequestBook::NewRequestKey();
        EXPECT_TRUE(QRegularExpression("^\\d{1,10}$").match(key).hasMatch()) << key.toStdString();
        keys << key;
    }
    EXPECT_GT(keys.size(), 45);
}

TEST(RequestBook, OnlyTheAskedEndAnswersAndTheFirstAnswerStays)
{
    RequestBook book;
    ASSERT_TRUE(book.addWaiter("11", -1));
    ASSERT_TRUE(book.addWaiter("22", 4));
    EXPECT_FALSE(book.addWaiter("22", 5)); // the key waits already

    // Another station cannot answer for the server, nor the server for 4.
    EXPECT_FALSE(book.takeAnswerMessage("11;forged", 3));
    EXPECT_FALSE(book.takeAnswerMessage("22;forged", -1));
    // A body without ";" and a key nobody waits for are dropped.
    EXPECT_FALSE(book.takeAnswerMessage("11", -1));
    EXPECT_FALSE(book.takeAnswerMessage("33;late", -1));

    EXPECT_TRUE(book.takeAnswerMessage("11;True,5;x", -1));
    EXPECT_TRUE(book.takeAnswerMessage("11;second", -1));
    EXPECT_TRUE(book.takeAnswerMessage("22;", 4));

    QString answer;
    EXPECT_TRUE(book.TakeAnswer("11", answer));
    EXPECT_EQ(answer, "True,5;x");
    EXPECT_FALSE(book.TakeAnswer("11", answer)); // taken out
    EXPECT_EQ(answer, "");
    // An empty answer is an answer.
    EXPECT_TRUE(book.TakeAnswer("22", answer));
    EXPECT_EQ(answer, "");

    book.removeWaiter("11");
    EXPECT_FALSE(book.takeAnswerMessage("11;after the wait", -1));
}

TEST(RequestBook, RenewForgetsWaitsAndAnswers)
{
    RequestBook book;
    book.addWaiter("1", -1);
    book.takeAnswerMessage("1;a", -1);
    book.addWaiter("2", -1);
    book.renew();
    QString answer;
    EXPECT_FALSE(book.TakeAnswer("1", answer));
    EXPECT_FALSE(book.takeAnswerMessage("2;b", -1));
}

} // namespace
