#include <system/network/ChangeRefusal.h>

#include <system/network/basFileControl.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

namespace {

using RefusalReason = ChangeRefusal::Reason;

// The body of the message, without its command word.
QString bodyOf(const QString& message)
{
    EXPECT_TRUE(message.startsWith(QStringLiteral("ChangeRefused:"))) << message.toStdString();
    return message.mid(14);
}

// A journal that failed to write, with its report.
basFileControl::ChangeAppend notWritten(const QString& error)
{
    basFileControl::ChangeAppend result;
    result.status = Status::failure(error);
    return result;
}

TEST(ChangeRefusalMessage, TheStationReadsBackWhatTheServerSaidOfEachFailure)
{
    const QString full = QStringLiteral("ファイルに書き込めませんでした。\n/ev/Change.dat\nNo space left on device");
    struct Row {
        const char* name;
        QString records;
        bool recordsRefused;
        QString error;
        QString body;
        RefusalReason reason;
        QString shown; // a part of the window's text
    } const rows[] = {
        {"a full disk", QString::fromUtf8(" 成績,1001,\"10:20:30\" ;;欠席,1002;"), false, full,
         QString::fromUtf8("7;NotWritten,2,No space left on device;成績,1001,\"10:20:30\";欠席,1002"), RefusalReason::NotWritten,
         QString::fromUtf8("Change.dat に記録できませんでした")},
        {"a journal stopped after a damaged end", QStringLiteral("r,1"), false,
         QString::fromUtf8("Change.dat の末尾を修復できなかったため、サーバを再起動するまで記録を止めています。"),
         QString::fromUtf8("7;NotWritten,1,Change.dat の末尾を修復できなかったため、サーバを再起動するまで記録を止めています。;r,1"),
         RefusalReason::NotWritten, QString::fromUtf8("再起動するまで")},
        {"a line break", QStringLiteral("ok,1;M,1\r\nforged,2"), true, QStringLiteral("x"),
         QStringLiteral("7;BadCharacter,2,;ok,1;M,1  forged,2"), RefusalReason::BadCharacter,
         QString::fromUtf8("改行または NUL 文字")},
        {"a NUL", QStringLiteral("M,1") + QChar(0) + QStringLiteral("x"), true, QStringLiteral("x"),
         QStringLiteral("7;BadCharacter,1,;M,1 x"), RefusalReason::BadCharacter, QString::fromUtf8("改行または NUL 文字")},
        {"a record too long", QStringLiteral("ok,1;L,") + QString(40000, u'9'), true, QStringLiteral("x"),
         QStringLiteral("7;TooLong,2,80004;ok,1;L,") + QString(198, u'9') + QString::fromUtf8("…"), RefusalReason::TooLong,
         QString::fromUtf8("80004 バイト")},
        // The journal stops at the first record it cannot take: the station
        // is told that one's fault, whatever the records after it hold.
        {"a record too long and then a line break", QStringLiteral("L,") + QString(40000, u'9') + QStringLiteral(";M,1\nx"),
         true, QStringLiteral("x"),
         QStringLiteral("7;TooLong,2,80004;L,") + QString(198, u'9') + QString::fromUtf8("…;M,1 x"),
         RefusalReason::TooLong, QString::fromUtf8("80004 バイト")},
        {"a line break and then a record too long", QStringLiteral("M,1\nx;L,") + QString(40000, u'9'), true,
         QStringLiteral("x"), QStringLiteral("7;BadCharacter,2,;M,1 x;L,") + QString(198, u'9') + QString::fromUtf8("…"),
         RefusalReason::BadCharacter, QString::fromUtf8("改行または NUL 文字")},
        {"a failure whose words hold separators", QStringLiteral("r,1"), false, QStringLiteral("x\ndisk, gone; |now"),
         QString::fromUtf8("7;NotWritten,1,disk， gone； ｜now;r,1"), RefusalReason::NotWritten, QString::fromUtf8("disk， gone")},
    };
    TestFiles::TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Records the journal refuses are refused by the journal itself.
        const basFileControl::ChangeAppend result = row.recordsRefused
                                                        ? basFileControl::AppendChangeData(folder.path(), row.records)
                                                        : notWritten(row.error);
        ASSERT_FALSE(result.ok());
        const QString body = bodyOf(ChangeRefusal::message(7, row.records, result));
        EXPECT_EQ(body, row.body);
        const std::optional<ChangeRefusal::Refusal> refusal = ChangeRefusal::parse(body);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->index, 7);
        EXPECT_EQ(refusal->reason, row.reason);
        const QString text = ChangeRefusal::operatorText(*refusal);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("次の変更はサーバに保存されませんでした。"))) << text.toStdString();
        EXPECT_TRUE(text.contains(row.shown)) << text.toStdString();
        for (const QString& record : refusal->records)
            EXPECT_TRUE(text.contains(QStringLiteral("\n  ") + record));
    }
}

TEST(ChangeRefusalMessage, AChangeOfManyRecordsIsNamedByItsFirstOnesAndCounted)
{
    QStringList records;
    for (int i = 0; i < 250; ++i)
        records << QStringLiteral("r%1,x").arg(i);
    const QString body = bodyOf(ChangeRefusal::message(3, records.join(u';'), notWritten(QStringLiteral("full"))));
    // However large the change, the answer stays small.
    EXPECT_LT(body.size(), 400);
    const std::optional<ChangeRefusal::Refusal> refusal = ChangeRefusal::parse(body);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->recordCount, 250);
    EXPECT_EQ(refusal->records, records.mid(0, ChangeRefusal::NamedRecords));
    const QString text = ChangeRefusal::operatorText(*refusal);
    EXPECT_TRUE(text.contains(QString::fromUtf8("変更データ (250 件)")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("ほか 230 件"))) << text.toStdString();
}

TEST(ChangeRefusalMessage, WhatOtherServersMaySayIsReadSafely)
{
    struct Row {
        const char* name;
        QString body;
        bool refusal;
        QString shown;
    } const rows[] = {
        {"empty", QString(), false, {}},
        {"an index alone", QStringLiteral("5"), false, {}},
        {"no reason", QStringLiteral("5;"), false, {}},
        {"a reason alone", QStringLiteral("5;NotWritten"), true, QString::fromUtf8("変更データ (0 件)")},
        {"a reason this station does not know", QStringLiteral("x;Quota,3,over;r,1"), true,
         QString::fromUtf8("(Quota)")},
        {"a record too long for a window", QStringLiteral("5;NotWritten,1,;") + QString(5000, u'z'), true,
         QString(200, u'z') + QString::fromUtf8("…")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<ChangeRefusal::Refusal> refusal = ChangeRefusal::parse(row.body);
        ASSERT_EQ(bool(refusal), row.refusal);
        if (!refusal)
            continue;
        const QString text = ChangeRefusal::operatorText(*refusal);
        EXPECT_TRUE(text.contains(row.shown)) << text.toStdString();
        EXPECT_LT(text.size(), 1000);
    }
}

TEST(ChangeSenders, ARefusalFindsTheStationWhoseChangeItWas)
{
    using Sender = ChangeRefusal::ChangeSenders::Sender;
    const auto refusalOf = [](const QString& records) {
        return *ChangeRefusal::parse(bodyOf(ChangeRefusal::message(7, records, notWritten(QStringLiteral("full")))));
    };
    ChangeRefusal::ChangeSenders senders;
    senders.sent({1, 11, 1}, QStringLiteral("a,1"));
    senders.sent({2, 22, 2}, QStringLiteral(" ;b,1;b,2"));
    senders.sent({1, 11, 1}, QStringLiteral(";;")); // nothing will answer it
    senders.sent({3, 33, 5}, QStringLiteral("c,1"));
    senders.sent({1, 11, 1}, QStringLiteral("L,") + QString(500, u'9'));
    EXPECT_EQ(senders.size(), 4u);

    // The first was saved (the relay comes back as the journal holds it);
    // the second is refused.
    senders.saved(QStringLiteral("a,1"));
    std::optional<Sender> sender = senders.refused(refusalOf(QStringLiteral("b,1;b,2")));
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->slot, 2);
    EXPECT_EQ(sender->connection, 22u);
    // A refusal of nothing sent here finds no one and forgets nothing.
    EXPECT_FALSE(senders.refused(refusalOf(QStringLiteral("x,1"))));
    EXPECT_EQ(senders.size(), 2u);
    // A relay the journal changed is not recognised; the next answer
    // settles it with its own, a record named short included.
    senders.saved(QStringLiteral("c?1"));
    sender = senders.refused(refusalOf(QStringLiteral("L,") + QString(500, u'9')));
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->index, 1);
    EXPECT_EQ(senders.size(), 0u);

    // Only the last changes are remembered.
    for (std::size_t i = 0; i < ChangeRefusal::ChangeSenders::Kept + 10; ++i)
        senders.sent({4, 44, 4}, QStringLiteral("n,%1").arg(i));
    EXPECT_EQ(senders.size(), ChangeRefusal::ChangeSenders::Kept);
    EXPECT_FALSE(senders.refused(refusalOf(QStringLiteral("n,0"))));
    EXPECT_TRUE(senders.refused(refusalOf(QStringLiteral("n,10"))));
}

} // namespace
