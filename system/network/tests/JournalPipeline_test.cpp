#include <system/network/JournalPipeline.h>

#include <tests/support/LineWait.h>
#include <tests/support/SlowJournal.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A pipeline on a temporary event folder whose disk the test holds, and
// what it handed back, in order.
class Pipeline : public ::testing::Test {
protected:
    TestFiles::TempFolder folder;
    std::shared_ptr<SlowDisk> disk = std::make_shared<SlowDisk>();
    QStringList handedBack;
    std::function<void(const JournalPipeline::Change&)> onChange;
    JournalPipeline pipeline{[this](const JournalPipeline::Change& change, const basFileControl::ChangeAppend& result) {
        handedBack << (result.ok() ? result.stored : QStringLiteral("refused:") + change.records);
        if (onChange)
            onChange(change);
    }};

    void SetUp() override
    {
        pipeline.setJournalFactory(
            [this](const QString& path) { return std::make_unique<SlowJournal>(path, disk); });
        pipeline.open(folder.path() + u'/');
    }

    static JournalPipeline::Change change(const QString& records, qint32 slot = 1)
    {
        return {slot, quint64(slot), QStringLiteral("Station"), QStringLiteral("127.0.0.1"), slot, records};
    }

};

TEST_F(Pipeline, CommandsWaitInTheirTurnBehindChangesWhileTheThreadGoesOn)
{
    pipeline.take(change("r1,a"));
    pipeline.inOrder([this] { handedBack << "command 1"; });
    pipeline.take(change("r2,b"));
    pipeline.inOrder([this] { handedBack << "command 2"; });
    EXPECT_TRUE(handedBack.isEmpty());

    // The write is held: the thread goes on with its events meanwhile.
    ASSERT_TRUE(LineTest::waitUntil([this] { return disk->isWriting(); }));
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(LineTest::waitUntil([&] { return ticked; }));
    EXPECT_TRUE(handedBack.isEmpty());
    EXPECT_FALSE(pipeline.idle());

    disk->letGo();
    ASSERT_TRUE(LineTest::waitUntil([this] { return pipeline.idle(); }));
    EXPECT_EQ(handedBack, (QStringList{"r1,a", "command 1", "r2,b", "command 2"}));
    EXPECT_EQ(pipeline.writes(), 1) << "the changes taken together are written together";

    // With nothing waiting, a command runs at once.
    pipeline.inOrder([this] { handedBack << "command 3"; });
    EXPECT_EQ(handedBack.last(), "command 3");
}

TEST_F(Pipeline, AFlushWritesAndHandsBackBeforeItReturns)
{
    disk->letGo();
    pipeline.take(change("r1,a"));
    pipeline.take(change("r\r\nforged,1"));
    pipeline.inOrder([this] { handedBack << "command"; });
    pipeline.flush();
    EXPECT_EQ(handedBack, (QStringList{"r1,a", "refused:r\r\nforged,1", "command"}));
    EXPECT_TRUE(pipeline.idle());
    EXPECT_EQ(pipeline.writes(), 1);
}

TEST_F(Pipeline, AFlushEndsWhenTheJournalAnswersNothing)
{
    // A journal that gives no answer for what it is handed.
    struct Mute : basFileControl::ChangeJournal {
        using ChangeJournal::ChangeJournal;
        std::vector<basFileControl::ChangeAppend> Append(const QStringList&) override { return {}; }
    };
    pipeline.setJournalFactory([](const QString& path) { return std::make_unique<Mute>(path); });
    pipeline.take(change("r1,a"));
    pipeline.inOrder([this] { handedBack << "command"; });
    pipeline.flush();
    // The change is reported as not written, and nothing waits behind it.
    EXPECT_EQ(handedBack, (QStringList{"refused:r1,a", "command"}));
    EXPECT_TRUE(pipeline.idle());
}

TEST_F(Pipeline, ClosingInsideAHandBackLetsTheJournalGoOnlyOnceTheWriterIsDone)
{
    disk->letGo(1);
    pipeline.take(change("r1,a"));
    pipeline.flush();
    ASSERT_EQ(handedBack, QStringList{"r1,a"});

    // r2 is being written; r3 comes meanwhile and is handed to the writer
    // behind it. The relay of r2 reopens the event (a 再接続) while the
    // writer is on r3.
    bool closed = false;
    onChange = [&](const JournalPipeline::Change& handed) {
        if (handed.records != "r2,b")
            return;
        EXPECT_TRUE(LineTest::waitUntil([this] { return disk->isWriting(); }));
        disk->letGo(3);
        pipeline.close();
        closed = true;
    };
    pipeline.take(change("r2,b"));
    ASSERT_TRUE(LineTest::waitUntil([this] { return disk->isWriting(); }));
    pipeline.take(change("r3,c"));
    disk->letGo(2);
    ASSERT_TRUE(LineTest::waitUntil([&] { return closed; }));
    EXPECT_FALSE(disk->freedWhileWriting);
    // What was taken went into the journal being left, and out after it.
    ASSERT_TRUE(LineTest::waitUntil([this] { return pipeline.idle(); }));
    EXPECT_EQ(handedBack, (QStringList{"r1,a", "r2,b", "r3,c"}));
    EXPECT_TRUE(TestFiles::readBytes(folder.file("Change.dat")).endsWith(QByteArray("r\0" "3\0,\0c\0\r\0\n\0", 12)));
}

} // namespace
