/*
 * Runs a real server on a copy of the sample event, a router connected to it, and clients that
 * each keep a data model, to check that a client behind the router ends up in the same state as
 * one joined directly. SetUp brings up the server first and the router second, and a test joins
 * stations only once the router is connected. Changes go up as ChangeData and come back to the
 * stations as ChangeDataArrival, which the tests count to know when a model can be compared. What
 * the server itself holds is asked through the direct station, so the answer does not pass through
 * the router.
 */
#include <server/VezuvuRouter/NetworkRouter.h>

#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsOpenDatabase.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/network/frmNetworkClient.h>
#include <system/network/frmNetworkServer.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/SourceTree.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

// The real server, the router in front of it, and real clients with their
// data models: one joined directly, the others through the router.

namespace {

const QString Password = QStringLiteral("pw");

// The model as text, line by line, so that two models compare as lists.
QStringList dump(const clsVezuvuDataSystem& data)
{
    const clsMainData& main = data.MainDataObject();
    QStringList lines{main.TaikaiName()};
    // Classes, runners and open entries are numbered from 1 to the count inclusive. A class number
    // without data is skipped here, while item(i) below is dereferenced unchecked.
    for (int i = 1; i <= main.ClassCount(mdcAll); ++i)
        if (const auto c = main.ClassData(i))
            lines << QStringLiteral("class %1,%2,%3").arg(c->ClassName()).arg(c->ControlCount()).arg(c->PrizeCount());
    const RunnerCollection& runners = main.Runners();
    for (int i = 1; i <= runners.count(); ++i) {
        const clsRunnerData& r = *runners.item(i);
        // One line per runner, with times as milliseconds, so a failed comparison points at the
        // runner that differs and not at a format.
        lines << QStringList{QString::number(r.ID()), r.ClassName(), r.Namae(), r.Furigana(),
                             QString::number(r.Age()), r.Shozoku(), QString::number(r.EcardNum()),
                             QString::number(r.StartTime().milliseconds()), r.Result(),
                             QString::number(r.GoalTime().milliseconds()),
                             QString::number(r.RecordTime().milliseconds()), QString::number(r.Rank()),
                             QString::number(int(r.Status())), r.Seed(), QString::number(r.Prize()),
                             QString::number(r.TimeOver())}
                     .join(u'|');
    }
    const clsOpenDatabase& open = data.OpenDataObject();
    lines << open.DatabaseHeaderString();
    for (int i = 1; i <= open.Count(); ++i) {
        // Declared inside the loop so that no entry can show a value left over from the one
        // before.
        qint32 id = 0, ecard = 0;
        QString className;
        TimeValue start;
        open.GetData(i, id, className, start, ecard);
        lines << QStringLiteral("open %1,%2,%3,%4").arg(id).arg(className).arg(start.milliseconds()).arg(ecard);
    }
    return lines;
}

// A client with its own data model.
struct Station {
    Station(quint16 port, const QString& name, const QString& programType = QString())
        : line(port, 45056, name, programType)
    {
        // The model is attached before the test calls join, so it is already there for the data
        // that joining brings.
        data.setNetworkSystem(&line.system);
    }
    // This body runs while both members still exist; after it data is destroyed first and line
    // second, the reverse of their declaration.
    ~Station() { data.setNetworkSystem(nullptr); }

    qsizetype changes() const { return line.events.count(QStringLiteral("ChangeDataArrival:")); }
    // Sends records as one change from this station.
    void change(const QString& records)
    {
        // With index 3, the records "欠席,1001;" go out as "ChangeData:3;欠席,1001;". The tests wait
        // on changes() before they look at a model.
        line.client().SendData(MainLine::ServerIndex,
                               QStringLiteral("ChangeData:%1;%2").arg(line.client().MyClientIndex()).arg(records));
    }

    LoopbackClient line;
    clsVezuvuDataSystem data;
};

} // namespace

class RouterLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir sample(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT)));
        // The server works on copies, so changes made by a test do not touch the sample.
        // QFile::copy does not overwrite, so a name that already exists fails the setup.
        for (const QString& name : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(name), server.file(name)));
        server.setPassword(Password);
        ASSERT_TRUE(server.start());

        router.setLineClock(&LineTest::clock());
        router.setMainPort(server.port());
        // Port 0 lets the system choose a free port; stations ask listenPort() for the real one
        // once the router is connected.
        router.setListenPort(0);
        router.Connect(QStringLiteral("127.0.0.1,") + Password);
        ASSERT_TRUE(LineTest::waitUntil([this] { return router.Connected(); }));
    }

    // The router is declared after the server and so is destroyed first, while the server it is
    // linked to still exists.
    LoopbackServer server;
    NetworkRouter router;
};

TEST_F(RouterLineTest, ClientsThroughTheRouterHoldTheSameEventAsClientsOfTheServer)
{
    Station direct(server.port(), QStringLiteral("Direct"));
    Station routed(router.listenPort(), QStringLiteral("Routed"));
    ASSERT_TRUE(direct.line.join(Password));
    ASSERT_TRUE(routed.line.join(Password));
    // Two empty models would also compare equal, so the event must hold runners.
    ASSERT_GT(direct.data.MainDataObject().Runners().count(), 0);
    EXPECT_EQ(dump(routed.data), dump(direct.data));

    // Changes made on both sides reach both models, in the server's order.
    const qsizetype d = direct.changes(), r = routed.changes();
    // Two records in one message count as one arrival. With the two messages from the routed
    // station that makes three, and both stations get all three, their own included.
    direct.change(QStringLiteral("欠席,1001;計セン記録変更,1002,0:45:12,;"));
    routed.change(QStringLiteral("エントリー変更,1003,10:05:00,村上　次郎,むらかみ　じろう,24,ＯＬＣレオ;"));
    routed.change(QStringLiteral("計セン記録変更,1004,DNF,;"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return direct.changes() == d + 3 && routed.changes() == r + 3; }));
    // Equal dumps alone would also pass if both models had ignored the changes, so two results are
    // checked by value.
    EXPECT_EQ(direct.data.MainDataObject().RunnerData(1001)->Result(), QStringLiteral("DNS"));
    EXPECT_EQ(direct.data.MainDataObject().RunnerData(1003)->Namae(), QStringLiteral("村上　次郎"));
    EXPECT_EQ(dump(routed.data), dump(direct.data));

    // A station that joins the router later is served the journal with the
    // changes in it.
    Station later(router.listenPort(), QStringLiteral("Later"));
    ASSERT_TRUE(later.line.join(Password));
    // Compared without a wait, so join must not return before the event is loaded.
    EXPECT_EQ(dump(later.data), dump(direct.data));
}

TEST_F(RouterLineTest, TheLocksOfAStationThatLeftTheRouterAreReleased)
{
    Station direct(server.port(), QStringLiteral("Direct"));
    Station routed(router.listenPort(), QStringLiteral("Routed"));
    ASSERT_TRUE(direct.line.join(Password));
    ASSERT_TRUE(routed.line.join(Password));

    frmNetworkClient& editor = routed.line.client();
    const QString handle = editor.RequestData(MainLine::ServerIndex, QStringLiteral("GetLockHandle"));
    ASSERT_GT(handle.toInt(), 0);
    ASSERT_EQ(editor.RequestData(MainLine::ServerIndex, QStringLiteral("LockID;%1,1001").arg(handle)), QStringLiteral("1"));
    const auto holder = [&] {
        return direct.line.client().RequestData(MainLine::ServerIndex, QStringLiteral("LockStatusID;1001"));
    };
    // The server knows the routed station only by the router's index, so it names the router as
    // the holder.
    EXPECT_EQ(holder(), QString::number(router.UpstreamIndex()));

    editor.DisConnect();
    ASSERT_TRUE(LineTest::waitUntil([&] { return holder() == QStringLiteral("0"); }));
    // The router's own link must have stayed up, or the lock could have gone with that link and
    // not with the station.
    EXPECT_TRUE(router.Connected());
}

TEST_F(RouterLineTest, AStationThatMayNotChangeDataChangesNothingThroughTheRouter)
{
    Station direct(server.port(), QStringLiteral("Direct"));
    Station viewer(router.listenPort(), QStringLiteral("Viewer"), QStringLiteral("<NOCHANGE>"));
    ASSERT_TRUE(direct.line.join(Password));
    ASSERT_TRUE(viewer.line.join(Password));

    const qsizetype d = direct.changes();
    viewer.change(QStringLiteral("欠席,1005;"));
    EXPECT_EQ(viewer.line.client().RequestData(MainLine::ServerIndex, QStringLiteral("GetLockHandle")),
              QStringLiteral("0"));
    // This goes up behind the change, so the server has seen both once it
    // is answered.
    viewer.line.client().RequestData(MainLine::ServerIndex, QStringLiteral("LockStatusID;1005"));
    // A change that is allowed serves as the end mark: had the viewer's change been accepted, it
    // would have arrived ahead of this one.
    direct.change(QStringLiteral("欠席,1006;"));
    // Waits for more than d, not for exactly d + 1, so an unwanted arrival shows up in the list
    // below and not as a timeout.
    ASSERT_TRUE(LineTest::waitUntil([&] { return direct.changes() > d; }));
    EXPECT_EQ(direct.line.events.matching(QStringLiteral("ChangeDataArrival:")).mid(d),
              QStringList{QStringLiteral("ChangeDataArrival:%1:欠席,1006").arg(direct.line.client().MyClientIndex())});
    // Means something only as long as runner 1005 is not already DNS in the sample event.
    EXPECT_NE(direct.data.MainDataObject().RunnerData(1005)->Result(), QStringLiteral("DNS"));
}
