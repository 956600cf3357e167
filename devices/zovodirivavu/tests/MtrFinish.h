#pragma once

#include "EmitEventLog.h"
#include "MtrBooksFile_p.h"
#include "ctlEmitCardReader_p.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/SerialCable.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// The terminals at a finish as the day starts: A on the station's cable as
// com, holding the morning's reads 1 to 5, and a spare from an earlier event
// (id 90, reads 1 to 40) at hand but not plugged in.
inline void setUpFinish(int com, const SerialCable& cable, MtrSimulator& terminal, MtrSimulator& spare)
{
    EXPECT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", QStringLiteral("COM%1").arg(com), cable.path()).ok());
    terminal.storeRange(1, 5, {26, 5, 3, 8, 10, 0, 0});
    terminal.setClock({26, 5, 3, 12, 0, 0, 0});
    spare.plugInto(nullptr);
    spare.setTerminalId(90);
    spare.storeRange(1, 40, {25, 10, 12, 9, 0, 0, 0});
}

// A finish with an MTR terminal: a reader (of this revision or another) on
// its own cable as COM com, terminal A behind it holding the morning's reads
// 1 to 5, a spare from an earlier event (id 90, reads 1 to 40) at hand but
// not plugged in, and a line clock that moves only when the test moves it.
template <class Reader>
struct MtrFinish {
    explicit MtrFinish(int com)
    {
        setUpFinish(com, cable, terminal, spare);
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

// A finish whose terminal A (the morning's reads 1 to 5) and spare (id 90,
// reads 1 to 40 of an earlier event) answer from memory at a real
// terminal's pace, with the line clock moved on a quarter second at a time:
// what a terminal sends in a step is taken by the reader, and the reader's
// next request by the terminal, before the next. Its station may be closed
// and started again: each run has a reader of its own, let go as the
// station's reader control lets it go (切断, then gone).
class PacedStation {
public:
    static constexpr int AnswerMs = 250;

    explicit PacedStation(int com)
        : m_com(com)
    {
        setUpFinish(com, cable, terminal, spare);
        spare.setClock({26, 5, 3, 12, 0, 0, 0});
        clock.setManual(true);
        for (MtrSimulator* each : {&terminal, &spare})
            each->setPace(&clock, AnswerMs);
        open();
    }
    ~PacedStation() { close(); }
    PacedStation(const PacedStation&) = delete;
    PacedStation& operator=(const PacedStation&) = delete;

    // The station starts (again): a reader of its own, not yet connected.
    void open()
    {
        close();
        reader = std::make_unique<ctlEmitCardReader>();
        reader->setLineClock(&clock);
        reader->setComPort(m_com);
        reader->setHardwareType(mehtMtr);
        reader->setEventIdentity(event);
        // The station's server: it holds a read once it took it, and the
        // station counts a read as had only then.
        reader->setHeldByHost(
            [this](const clsEmitCardData& card) { return m_journals.value(journalName()).contains(card.CardNumber()); });
        reader->setUnplacedReadsOffered(offerUnplaced);
        QObject::connect(reader.get(), &ctlEmitCardReader::UnplacedReads, reader.get(),
                         [this](qint32, const EmitMtrDataList& reads) {
                             offered << reads;
                             if (operatorTakes)
                                 for (const EmitMtrDataPtr& read : reads)
                                     if (operatorTakes(read->CardId()))
                                         reader->ReadAsReadCardData(read);
                         });
        QObject::connect(reader.get(), &ctlEmitCardReader::GotCardData, reader.get(), [this](const EmitCardDataPtr& card) {
            m_inFlight << card->CardNumber();
            if (!registeredAt.contains(card->CardNumber()))
                registeredAt.insert(card->CardNumber(), clock.msecs());
            if (!holdingBack)
                serverTakes();
        });
        QObject::connect(reader.get(), &ctlEmitCardReader::OwedReadsLost, reader.get(),
                         [this](qint32 id, const QList<quint32>& packages, bool gone) {
                             for (const quint32 package : packages) {
                                 told << std::make_pair(id, package);
                                 if (!gone)
                                     toldUnanswered << std::make_pair(id, package);
                             }
                         });
    }
    void close()
    {
        if (!reader)
            return;
        reader->Disconnect();
        reader.reset();
    }
    // The terminal's cable on the station's port com from now on.
    void moveTo(int com)
    {
        m_com = com;
        EXPECT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", QStringLiteral("COM%1").arg(com), cable.path()).ok());
        if (reader)
            reader->setComPort(com);
    }
    int com() const { return m_com; }
    // The station ends without its close (a power cut, kill -9): its books
    // are what the disk held, and the reads on their way to the server
    // never reach it.
    void kill()
    {
        if (!reader)
            return;
        QFile file(MtrBooksFile::path());
        const bool kept = file.open(QIODevice::ReadOnly);
        const QByteArray books = kept ? file.readAll() : QByteArray();
        file.close();
        reader.reset();
        if (kept)
            TestFiles::writeBytes(MtrBooksFile::path(), books);
        else
            QFile::remove(MtrBooksFile::path());
        m_inFlight.clear();
    }
    // The first count reads the station sent (all: -1) reach its server,
    // which holds them now; told: the station learns so at once.
    void serverTakes(qsizetype count = -1, bool told = true)
    {
        const qsizetype taken = count < 0 ? m_inFlight.size() : std::min(count, m_inFlight.size());
        m_registered << m_inFlight.mid(0, taken);
        for (const int card : m_inFlight.mid(0, taken))
            m_journals[journalName()].insert(card);
        m_inFlight.remove(0, taken);
        if (reader && told)
            reader->ReadsHeldChanged();
    }

    void step() { lag(AnswerMs); }
    // The station's loop looks at the line ms of the line clock after it
    // last did: every wait of the reader that ran out meanwhile is due at
    // once, and what the terminal sent waits to be read.
    void lag(int ms)
    {
        clock.advance(ms);
        waitUntil([&] { return !cable.isPlugged() || cable.device().unread() == 0; }, 1000);
        settle();
    }
    // Steps until done() holds, for at most ms of the line clock; true when
    // it held.
    bool runFor(int ms, const std::function<bool()>& done = [] { return false; })
    {
        for (int passed = 0; passed < ms && !done(); passed += AnswerMs)
            step();
        return done();
    }
    // A runner read at a terminal now.
    void punch(MtrSimulator& at, int card)
    {
        MtrMessages::DataMessage read;
        read.card = card;
        read.slot(1, 0, 0).slot(2, 31, 100 + card % 500);
        punched << card;
        // Sent as read: the terminal behind the cable, and a station that
        // listens.
        if (at.isPluggedIn() && cable.isPlugged() && reader && reader->ConnectionStatus() == medsConnect)
            sentAt.insert(card, clock.msecs());
        at.punch(read);
    }
    // The card numbers the server holds, as every run of the station sent
    // them, in order.
    QList<int> registered() const { return m_registered; }
    // Reads sent and not yet at the server.
    const QList<int>& inFlight() const { return m_inFlight; }
    // The server takes the station's reads only at serverTakes().
    bool holdingBack = false;
    // The event the station serves from its next start, as its server names
    // it; empty: the computer's day stands for it.
    QString event;
    // The journal of the station's server, by name: a server started on
    // another folder (a copy with its results cleared) keeps another. Null:
    // the event's own.
    QString journal;
    QString journalName() const { return journal.isNull() ? event : journal; }
    // Whether the reads the station cannot place are fetched and offered,
    // from the next start; those offered.
    bool offerUnplaced = false;
    EmitMtrDataList offered;
    // Of the reads offered, those the operator takes (none when unset).
    std::function<bool(int card)> operatorTakes;
    bool allIn() const { return m_registered == punched; }
    // The cable back at A's own end, at the moment the quiet line's status
    // is asked: the catch-up starts there. A slow terminal's answers asked
    // before keep the line from being quiet a while.
    void cableBackAsTheStatusIsAsked()
    {
        terminal.clearLog();
        terminal.plugInto(&cable.device());
        runFor(12 * ctlEmitCardReader::QuietStatusMs, [&] { return terminal.commands().contains("ST"); });
        ASSERT_TRUE(terminal.commands().contains("ST"));
    }
    // Connected with runner card registered, then count runners read at A
    // (card + 1 on) with its cable out at its own end, and A back as the
    // quiet line's status is asked: they are owed from there.
    void owingOffTheLine(int card, int count)
    {
        ASSERT_NO_FATAL_FAILURE(connectAndRead(card));
        terminal.plugInto(nullptr);
        for (int next = card + 1; next <= card + count; ++next)
            punch(terminal, next);
        ASSERT_NO_FATAL_FAILURE(cableBackAsTheStatusIsAsked());
    }
    // Every runner punched registered once, in whatever order.
    bool eachRunnerOnce() const
    {
        QList<int> each = m_registered;
        QList<int> expected = punched;
        std::sort(each.begin(), each.end());
        std::sort(expected.begin(), expected.end());
        return each == expected;
    }
    // Connected, with the morning's reads fetched as history and one runner
    // of today registered.
    void connectAndRead(int card)
    {
        reader->Connect();
        ASSERT_TRUE(waitUntil([&] { return reader->LatestStatusMessage() != nullptr; }));
        runFor(3000);
        punch(terminal, card);
        ASSERT_TRUE(waitUntil([&] { return allIn(); }));
        runFor(1000);
    }

    SerialCable cable;
    MtrSimulator terminal{cable.device()};
    MtrSimulator spare{cable.device()};
    LineClock clock;
    std::unique_ptr<ctlEmitCardReader> reader;
    // Every runner punched, in the order the runners came.
    QList<int> punched;
    // The reads the station was told it could not have: terminal, package;
    // and of them those told as never answered.
    QList<std::pair<qint32, quint32>> told;
    QList<std::pair<qint32, quint32>> toldUnanswered;
    // When each card read on a listening line went out, and when each card
    // was first registered, on the line clock.
    QMap<int, qint64> sentAt;
    QMap<int, qint64> registeredAt;

private:
    int m_com;
    QList<int> m_registered;
    QMap<QString, QSet<int>> m_journals;
    QList<int> m_inFlight;
};

// How a finish's reads went, against what its terminals made.
struct WhatTheTerminalsMade {
    // The reads missing or twice, as "terminal:package".
    QStringList wrong;
    int made = 0;
    int missing = 0;   // held by a terminal, never registered
    int twice = 0;     // registered more than once
    int foreign = 0;   // registered, made by neither terminal today
    int untold = 0;    // no longer held, never registered, and not told
    int overAsked = 0; // packages asked of a terminal more than the bound
    int heldLong = 0;  // sent as read, registered past the hold, not behind an owed read
    int toldThenCame = 0; // told as never answered, and registered after all
};

// How long a read sent as it was made may wait before it is registered: the
// hold and a step of the line clock.
constexpr qint64 HeldBoundMs = 3250;

// Each read a terminal made and holds is registered once, one it no longer
// holds at most once and told when never had (unless it was numbered away
// by a cleared memory), none registered that neither made, none read
// between two events (ofNoEvent), and no package
// asked of a terminal more than askBound times.
inline WhatTheTerminalsMade judgeAgainstTheTerminals(const PacedStation& finish, int askBound,
                                                     const QSet<int>& renumberedAway = {},
                                                     const QSet<int>& ofNoEvent = {})
{
    WhatTheTerminalsMade outcome;
    QSet<int> made;
    const QList<int> registered = finish.registered();
    for (const MtrSimulator* terminal : {&finish.terminal, &finish.spare}) {
        for (const MtrSimulator::Made& read : terminal->made()) {
            ++outcome.made;
            made.insert(read.card);
            const qsizetype times = registered.count(read.card);
            const bool holds = terminal->holds(read);
            const QString named = QStringLiteral("%1:%2").arg(read.terminal).arg(read.package);
            // Read between two events: of neither.
            if (ofNoEvent.contains(read.card)) {
                if (times > 0) {
                    ++outcome.foreign;
                    outcome.wrong << named + QStringLiteral(" of no event");
                }
                continue;
            }
            if (times > 1) {
                ++outcome.twice;
                outcome.wrong << named + QStringLiteral(" twice");
            }
            if (holds && times == 0) {
                ++outcome.missing;
                outcome.wrong << named + QStringLiteral(" missing");
            }
            if (times > 0 && holds && finish.toldUnanswered.contains(std::make_pair(qint32(read.terminal), read.package))) {
                ++outcome.toldThenCame;
                outcome.wrong << named + QStringLiteral(" told lost, then came");
            }
            if (!holds && times == 0 && !renumberedAway.contains(read.card)
                && !finish.told.contains(std::make_pair(qint32(read.terminal), read.package))) {
                ++outcome.untold;
                outcome.wrong << named + QStringLiteral(" untold");
            }
        }
        QMap<quint32, int> asks;
        for (const quint32 package : terminal->requestedPackages())
            ++asks[package];
        for (auto ask = asks.cbegin(); ask != asks.cend(); ++ask)
            if (ask.value() > askBound) {
                ++outcome.overAsked;
                outcome.wrong << QStringLiteral("%1:%2 asked %3 times").arg(terminal->terminalId()).arg(ask.key()).arg(ask.value());
            }
    }
    // A read that went out as it was made is registered within the bound,
    // unless a read of its terminal made before it was registered meanwhile
    // (an owed read caught up in package order ahead of it), or its number is
    // not past one made before it (a memory numbered again: whether the
    // memory was cleared is the terminal's status to tell).
    for (const MtrSimulator* terminal : {&finish.terminal, &finish.spare}) {
        const std::vector<MtrSimulator::Made>& reads = terminal->made();
        for (auto made = reads.begin(); made != reads.end(); ++made) {
            const MtrSimulator::Made& read = *made;
            const auto sent = finish.sentAt.constFind(read.card);
            const auto in = finish.registeredAt.constFind(read.card);
            if (sent == finish.sentAt.cend() || in == finish.registeredAt.cend() || *in - *sent <= HeldBoundMs)
                continue;
            if (std::any_of(reads.begin(), made, [&](const MtrSimulator::Made& before) {
                    return qint32(read.package - before.package) <= 0;
                }))
                continue;
            const bool behindOwed = std::any_of(reads.begin(), reads.end(), [&](const MtrSimulator::Made& before) {
                const auto beforeIn = finish.registeredAt.constFind(before.card);
                return qint32(before.package - read.package) < 0 && beforeIn != finish.registeredAt.cend()
                       && *beforeIn >= *sent;
            });
            if (!behindOwed) {
                ++outcome.heldLong;
                outcome.wrong << QStringLiteral("%1:%2 held %3 ms").arg(read.terminal).arg(read.package).arg(*in - *sent);
            }
        }
    }
    for (const int card : registered)
        if (!made.contains(card)) {
            ++outcome.foreign;
            outcome.wrong << QStringLiteral("card %1 never read today").arg(card);
        }
    return outcome;
}
