/*
 * Plays short scenes against MtrHeldReads, which decides when a card read may be registered, and
 * checks what it lets go and in which order. Each scene in the table drives a fresh Reads, whose
 * helpers write registrations into one log, and the loop compares that log with the expected
 * lines. Holding times are reached by moving a manual clock, so no scene waits in real time. A "-"
 * written by a scene marks a moment, separating what came before it from what came after.
 */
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

// Card and time follow from the package, so two calls with one package give equal reads in
// separate objects.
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

// The held reads of one reader on terminal 77, with the packages it owes,
// and every read to register written down ("read 7"), and the wait running
// out ("ran out").
struct Reads {
    Reads()
    {
        clock.setManual(true);
        reads.setLineClock(&clock);
    }

    // Points at `owed`, so a scene's change to it counts from the next call on. The terminal stays
    // 77 even when the read is another's.
    MtrHeldReads::Owed now() const { return {77, false, &owed, {}}; }
    void registered(const MtrHeldReads::Reads& going)
    {
        for (const EmitMtrDataPtr& read : going)
            log << QStringLiteral("read %1").arg(read->PackageNumber());
    }
    void take(const EmitMtrDataPtr& read) { registered(reads.take(read, now())); }
    void deliver(const EmitMtrDataPtr& read)
    {
        if (reads.admit(read))
            registered({read});
    }
    void release() { registered(reads.release(now())); }
    void letGoOf(qint32 coming) { registered(reads.letGoOf(coming, {})); }

    LineClock clock;
    QStringList log;
    std::vector<quint32> owed;
    // Declared last because its callback uses the members above. What is still held gets logged
    // before "ran out", even while a package is still owed.
    MtrHeldReads reads{[this] {
        registered(reads.releaseAll(now()));
        log << "ran out";
    }};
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
         [](Reads& r) { r.take(readOf(7)); },
         {"read 7"}},
        {"the same read of a terminal goes once",
         [](Reads& r) {
             r.take(readOf(7));
             r.deliver(readOf(7));
         },
         {"read 7"}},
        {"held reads go in package order once nothing owed comes before them",
         [](Reads& r) {
             r.owed = {7};
             r.take(readOf(9));
             r.take(readOf(8));
             r.log << "-";
             r.owed.clear();
             r.release();
         },
         {"-", "read 8", "read 9"}},
        {"no read is held longer than the hold",
         [](Reads& r) {
             r.owed = {7};
             r.take(readOf(9));
             r.clock.advance(MtrHeldReads::HeldReadMs - 1);
             r.log << "-";
             r.clock.advance(1);
         },
         {"-", "read 9", "ran out"}},
        {"the reads held for a terminal that leaves go, the coming one's stay",
         [](Reads& r) {
             r.owed = {7};
             r.take(readOf(9, 90));
             r.take(readOf(8));
             // 77 is the terminal coming, not the one leaving: the read of 90 goes, and read 8
             // stays held behind package 7.
             r.letGoOf(77);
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
