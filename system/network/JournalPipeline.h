#pragma once

#include "JournalWriter.h"
#include "basFileControl.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

// The server's road from a change taken to its relay: the change is written
// to the journal on the writer's thread, and handed back for its relay once
// it is on disk (or refused), in the order taken. Other work that must not
// overtake a change taken before it (a station's command, a message of the
// server) waits its turn in the same queue, so the window's thread goes on
// while the disk flushes and still nothing goes out of order.
class JournalPipeline : public QObject {
    Q_OBJECT
public:
    // A change taken from a station, or from the server process (index -1),
    // with who sent it as it stood when it came: by the time its write is
    // done the slot may hold another station.
    struct Change {
        qint32 clientIndex = 0;
        quint64 connection = 0; // the sender's link; 0 for the server process
        QString clientName;
        QString address;
        qint32 index = 0; // the user index the records came with
        QString records;
    };
    // What becomes of a change once the journal answered: relay it, or
    // report its refusal.
    using Journaled = std::function<void(const Change&, const basFileControl::ChangeAppend&)>;
    using JournalFactory = std::function<std::unique_ptr<basFileControl::ChangeJournal>(const QString& folder)>;

    explicit JournalPipeline(Journaled journaled, QObject* parent = nullptr);
    ~JournalPipeline() override;

    // The event folder whose journal takes the changes from now on.
    void open(const QString& folder);
    // Writes every change taken into the open journal, relays them unless a
    // delivery under way does, and lets the journal go only once the writer
    // is done with it, however deeply this is called.
    void close();

    // Takes one change. Its records are checked by the journal as it writes
    // them: one that holds CR, LF or NUL, or is too long, is refused then
    // and comes back through Journaled with the refusal.
    void take(Change change);
    // Runs work now when nothing taken waits for its write (or from inside a
    // delivery, whose part it is), else after the last change taken has
    // been handed back.
    void inOrder(std::function<void()> work);
    // Writes everything taken and hands it back, waiting for the disk: for
    // the server process's own changes and commands, whose callers expect
    // them done. Inside a delivery it leaves the rest to that delivery.
    void flush();

    // Nothing waits for the writer or its turn.
    bool idle() const { return m_items.empty(); }
    // Inside the hand-back of a change or an item of work.
    bool delivering() const { return m_delivering > 0; }
    // Called after each change or work handed back, before the next.
    void setBetweenItems(std::function<void()> between) { m_between = std::move(between); }
    // How journals are opened; a plain Change.dat unless set.
    void setJournalFactory(JournalFactory factory) { m_factory = std::move(factory); }
    // How often the journal was written and flushed since it was opened.
    qint64 writes() const;

private:
    struct Item {
        bool isChange = false;
        Change change;
        std::function<void()> work;
        bool handed = false; // to the writer
        bool answered = false;
        basFileControl::ChangeAppend result;
    };

    // Hands the changes not yet handed to the writer, which writes them
    // behind the write under way, if any.
    void startWrite();
    // The writer wrote: its results go to their changes, and what is
    // answered at the head is handed back.
    void written();
    void takeResults();
    // Hands back, in order, every item at the head that is ready.
    void deliver();

    Journaled m_journaled;
    JournalFactory m_factory;
    std::function<void()> m_between;
    QString m_folder;
    std::unique_ptr<basFileControl::ChangeJournal> m_journal;
    bool m_damaged = false; // a failed append could not be cut off
    std::deque<Item> m_items;
    // Items at the head of m_items that startWrite has been past: every
    // change among them is handed. Only what comes after is new to it.
    std::size_t m_handedThrough = 0;
    // Items at the head that takeResults has been past: every change among
    // them is answered.
    std::size_t m_answeredThrough = 0;
    bool m_writeQueued = false;
    int m_delivering = 0;
    qint64 m_delivered = 0;
    // Last, so that its thread is gone before the journal.
    JournalWriter m_writer;
};
