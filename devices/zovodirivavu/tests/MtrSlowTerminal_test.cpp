#include "ctlEmitCardReader_p.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/SerialCable.h>

#include <gtest/gtest.h>

#include <QSet>

#ifdef VEZUVU_MTR_READER_ONE_CLASS
#include "ctlEmitCardReader_pEarly.h"
#endif

#include <iostream>
#include <memory>

namespace {

// How a catch-up of a terminal that answers from memory at a slow pace went.
struct CatchUpRun {
    // Line-clock time from the connect until the last owed read was
    // registered or told as not to be had.
    qint64 ms = -1;
    int requests = 0;
    // Reads told as not to be had whose card was registered all the same.
    int toldLostThenCame = 0;
    int registered = 0;
};

// A terminal behind the station's cable that owes `owed` reads made while the
// operator had let go of the line (切断), and answers each request from memory
// historyMs after the request, or after the answer before it, in the order
// asked; the reader connects again (接続) and catches up. The line clock moves
// a quarter second a step.
template <class Reader>
CatchUpRun catchUp(int owed, int historyMs)
{
    ConfigDirScope config;
    SerialCable cable;
    MtrSimulator terminal{cable.device()};
    EXPECT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", QStringLiteral("COM7"), cable.path()).ok());
    terminal.storeRange(1, 5, {26, 5, 3, 8, 10, 0, 0});
    terminal.setClock({26, 5, 3, 12, 0, 0, 0});
    LineClock clock;
    clock.setManual(true);
    terminal.setPace(&clock, historyMs);
    Reader reader;
    reader.setLineClock(&clock);
    reader.setComPort(7);
    reader.setHardwareType(mehtMtr);

    QList<int> cards;
    QSet<quint32> toldLost;
    qint64 lastMoved = 0;
    QObject::connect(&reader, &Reader::GotCardData, &reader, [&](const EmitCardDataPtr& card) {
        cards << card->CardNumber();
        lastMoved = clock.msecs();
    });
    QObject::connect(&reader, &Reader::OwedReadsLost, &reader, [&](qint32, const QList<quint32>& packages, bool) {
        for (const quint32 package : packages)
            toldLost << package;
        lastMoved = clock.msecs();
    });
    const auto step = [&] {
        clock.advance(250);
        waitUntil([&] { return cable.device().unread() == 0; }, 1000);
        settle();
    };

    // Met afresh: the morning's reads are history.
    reader.Connect();
    for (int i = 0; i < (2 * historyMs + 6000) / 250; ++i)
        step();
    reader.Disconnect();
    // Read with the cable out at the terminal's own end: nothing of them is
    // on the line.
    terminal.plugInto(nullptr);
    for (int card = 0; card < owed; ++card) {
        MtrMessages::DataMessage read;
        read.card = 1000 + card;
        read.slot(1, 0, 0).slot(2, 31, 100 + card % 500);
        terminal.punch(read);
    }
    terminal.plugInto(&cable.device());
    terminal.clearLog();
    cards.clear();

    CatchUpRun run;
    const qint64 from = clock.msecs();
    lastMoved = from;
    reader.Connect();
    // The catch-up is over once every read came, or nothing came or was
    // told for far longer than a request waits for its answer.
    const qint64 still = 10 * historyMs + 20000;
    while (cards.size() < owed && clock.msecs() - lastMoved < still)
        step();
    run.ms = lastMoved - from;
    // Answers still on their way are let in.
    for (int i = 0; i < (4 * historyMs) / 250; ++i)
        step();
    run.requests = terminal.requestedPackages().size();
    run.registered = cards.size();
    for (const quint32 package : toldLost)
        if (cards.contains(1000 + int(package) - 6))
            ++run.toldLostThenCame;
    reader.Disconnect();
    return run;
}

struct SlowTerminal {
    const char* name;
    int owed;
    int historyMs;
};

void PrintTo(const SlowTerminal& row, std::ostream* out)
{
    *out << row.name;
}

class SlowTerminalCatchUp : public ::testing::TestWithParam<SlowTerminal> {};

} // namespace

// A terminal slow to answer from memory is caught up at least as fast as by
// the reader whose catch-up was one class (within a tenth), each owed read
// registered once, and none told as not to be had that then comes.
TEST_P(SlowTerminalCatchUp, IsCaughtUpAsFastAsBeforeAndNamesNoReadLostThatComes)
{
#ifndef VEZUVU_MTR_READER_ONE_CLASS
    GTEST_SKIP() << VEZUVU_MTR_READER_ONE_CLASS_MISSING;
#else
    const SlowTerminal& row = GetParam();
    SCOPED_TRACE(row.name);
    const CatchUpRun before = catchUp<ctlEmitCardReaderEarly>(row.owed, row.historyMs);
    const CatchUpRun now = catchUp<ctlEmitCardReader>(row.owed, row.historyMs);
    std::cout << row.name << ": before " << before.ms << " ms, " << before.requests << " requests, "
              << before.registered << " registered; now " << now.ms
              << " ms, " << now.requests << " requests, " << now.toldLostThenCame << " told lost then came\n";
    EXPECT_EQ(now.registered, row.owed);
    EXPECT_LE(now.ms * 10, before.ms * 11);
    EXPECT_EQ(now.toldLostThenCame, 0);
    EXPECT_LE(now.requests, before.requests);
#endif
}

INSTANTIATE_TEST_SUITE_P(Paces, SlowTerminalCatchUp,
                         ::testing::Values(SlowTerminal{"HundredAt1500", 100, 1500},
                                           SlowTerminal{"HundredAt2000", 100, 2000},
                                           SlowTerminal{"HundredAt3000", 100, 3000},
                                           SlowTerminal{"ThreeHundredAt1500", 300, 1500},
                                           SlowTerminal{"ThreeHundredAt2000", 300, 2000},
                                           SlowTerminal{"ThreeHundredAt3000", 300, 3000}),
                         [](const ::testing::TestParamInfo<SlowTerminal>& info) { return std::string(info.param.name); });
