#include "MtrHeldReads_p.h"

#include <system/network/LineClock.h>
#include <tests/support/MtrMessages.h>

#include <gtest/gtest.h>
#include <tests/support/QtPrinters.h>

#include <QStringList>

#include <functional>
#include <memory>

namespace MtrHeldReadsTests {

namespace {

EmitMtrDataPtr readOf(quint32 package, int terminal = 77)
{
    MtrMessages::DataMessage message;
    message.package = package;
    message.terminal = terminal;
    message.card = int(800000 + package);
    message.slot(1, 0, 0).slot(2, 31, int(100 + package));
    auto data = std::make_shared<clsEmitMtrData>();
    data->SetMessageData(message.build());
    return data;
}

// The held reads of one reader, with reads owed before every package up to
// owedUpTo, and every call they make written down ("read 7", "ran out").
struct Reads {
    Reads()
    {
        clock.setManual(true);
        reads.setLineClock(&clock);
    }

    LineClock clock;
    QStringList log;
    quint32 owedUpTo = 0;
    MtrHeldReads reads{{[this](const EmitMtrDataPtr& read) {
                            log << QStringLiteral("read %1").arg(read->PackageNumber());
                            return true;
                        },
                        [this](const clsEmitMtrData& read) { return read.PackageNumber() <= owedUpTo; },
                        [](quint32 package) { return qint64(package); }, [] { return false; },
                        [this] {
                            log << "ran out";
                            return true;
                        }}};
};

struct Row {
    const char* name;
    std::function<void(Reads&)> play;
    QStringList expected;
};

} // namespace

TEST(MtrHeldReads, EachRuleOfTheHeldReadsHolds)
{
    const Row rows[] = {
        {"a read nothing owed comes before goes at once",
         [](Reads& r) { r.reads.take(readOf(7)); },
         {"read 7"}},
        {"the same read of a terminal goes once",
         [](Reads& r) {
             r.reads.take(readOf(7));
             r.reads.deliver(readOf(7));
         },
         {"read 7"}},
        {"held reads go in package order once nothing owed comes before them",
         [](Reads& r) {
             r.owedUpTo = 9;
             r.reads.take(readOf(9));
             r.reads.take(readOf(8));
             r.log << "-";
             r.owedUpTo = 0;
             r.reads.release();
         },
         {"-", "read 8", "read 9"}},
        {"no read is held longer than the hold",
         [](Reads& r) {
             r.owedUpTo = 9;
             r.reads.take(readOf(9));
             r.clock.advance(MtrHeldReads::HeldReadMs - 1);
             r.log << "-";
             r.clock.advance(1);
         },
         {"-", "read 9", "ran out"}},
        {"the reads held for a terminal that leaves go, the coming one's stay",
         [](Reads& r) {
             r.owedUpTo = 9;
             r.reads.take(readOf(9, 90));
             r.reads.take(readOf(8));
             r.reads.letGoOf(77);
             EXPECT_TRUE(r.reads.holds(77, 8));
         },
         {"read 9"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reads reads;
        row.play(reads);
        EXPECT_EQ(reads.log, row.expected);
    }
}

} // namespace MtrHeldReadsTests
