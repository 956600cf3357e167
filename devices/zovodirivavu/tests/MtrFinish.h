#pragma once

#include "EmitEventLog.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/SerialCable.h>

#include <gtest/gtest.h>

// A finish with an MTR terminal: a reader (of this revision or another) on
// its own cable as COM com, terminal A behind it holding the morning's reads
// 1 to 5, a spare from an earlier event (id 90, reads 1 to 40) at hand but
// not plugged in, and a line clock that moves only when the test moves it.
template <class Reader>
struct MtrFinish {
    explicit MtrFinish(int com)
    {
        EXPECT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", QStringLiteral("COM%1").arg(com), cable.path()).ok());
        terminal.storeRange(1, 5, {26, 5, 3, 8, 10, 0, 0});
        terminal.setClock({26, 5, 3, 12, 0, 0, 0});
        spare.plugInto(nullptr);
        spare.setTerminalId(90);
        spare.storeRange(1, 40, {25, 10, 12, 9, 0, 0, 0});
        clock.setManual(true);
        reader.setLineClock(&clock);
        reader.setComPort(com);
        reader.setHardwareType(mehtMtr);
    }

    // The card numbers registered, in the order they came.
    QList<int> registered() const
    {
        QList<int> cards;
        for (const EmitCardDataPtr& card : events.cards)
            cards << card->CardNumber();
        return cards;
    }
    // Every request answered: a status asked now comes back after them.
    void settled()
    {
        const qsizetype statuses = events.statuses.size();
        reader.RequestStatus();
        EXPECT_TRUE(waitUntil([&] { return events.statuses.size() > statuses; }));
        settle();
    }

    SerialCable cable;
    MtrSimulator terminal{cable.device()};
    MtrSimulator spare{cable.device()};
    LineClock clock;
    Reader reader;
    EmitEventLog events{&reader};
};

// The same runners at two finishes, the reader of an earlier revision's
// (Before) and this one's (Now), as COM3 and COM4: each runner punched at
// both terminals, numbered from firstCard.
template <class Before, class Now>
struct MtrFinishPair {
    explicit MtrFinishPair(int firstCard)
        : nextCard(firstCard)
    {
    }

    template <class Act>
    void both(const Act& act)
    {
        act(before);
        act(now);
    }
    // Runners read at A, or at the spare.
    void punch(int count, bool atSpare = false)
    {
        for (int i = 0; i < count; ++i) {
            MtrMessages::DataMessage read;
            read.card = nextCard;
            read.slot(1, 0, 0).slot(2, 31, 100 + nextCard % 500);
            punched << nextCard++;
            both([&](auto& finish) { (atSpare ? finish.spare : finish.terminal).punch(read); });
        }
    }

    MtrFinish<Before> before{3};
    MtrFinish<Now> now{4};
    // Every card punched, in the order the runners came.
    QList<int> punched;
    int nextCard;
};
