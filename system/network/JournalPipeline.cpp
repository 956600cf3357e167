#include "JournalPipeline.h"

#include <QtDebug>

#include <algorithm>
#include <utility>

JournalPipeline::JournalPipeline(Journaled journaled, QObject* parent)
    : QObject(parent)
    , m_journaled(std::move(journaled))
    , m_factory([](const QString& folder) { return std::make_unique<basFileControl::ChangeJournal>(folder); })
    , m_writer([this] { QMetaObject::invokeMethod(this, [this] { written(); }, Qt::QueuedConnection); })
{
}

JournalPipeline::~JournalPipeline()
{
    // Nothing taken is left unwritten.
    close();
}

qint64 JournalPipeline::writes() const
{
    return m_journal ? m_journal->writes() : 0;
}

void JournalPipeline::open(const QString& folder)
{
    if (m_journal && m_journal->folder() != folder)
        close();
    m_folder = folder;
}

void JournalPipeline::close()
{
    flush();
    // Inside a delivery the flush above left the rest to it: whatever was
    // taken still goes into this journal, and the journal goes only once
    // the writer let it go.
    startWrite();
    m_writer.waitIdle();
    takeResults();
    m_journal.reset();
    m_damaged = false;
    m_writer.forgetDamage();
}

void JournalPipeline::take(Change change)
{
    Item item;
    item.isChange = true;
    item.change = std::move(change);
    m_items.push_back(std::move(item));
    // While a write is under way this one joins the next at once; else it
    // waits for the others read at the same time, so that one write and one
    // flush take them all.
    if (!m_writer.idle()) {
        startWrite();
        return;
    }
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_writeQueued = false;
            startWrite();
        },
        Qt::QueuedConnection);
}

void JournalPipeline::inOrder(std::function<void()> work)
{
    // Inside a delivery the work belongs to the item under way.
    if (m_items.empty() || m_delivering > 0) {
        work();
        return;
    }
    Item item;
    item.work = std::move(work);
    m_items.push_back(std::move(item));
    deliver();
}

void JournalPipeline::startWrite()
{
    bool handed = false;
    for (; m_handedThrough < m_items.size(); ++m_handedThrough) {
        Item& item = m_items[m_handedThrough];
        if (!item.isChange || item.handed)
            continue;
        if (!m_journal)
            m_journal = m_factory(m_folder);
        m_writer.hand(item.change.records);
        item.handed = true;
        handed = true;
    }
    if (handed)
        m_writer.start(m_journal.get(), m_damaged);
}

void JournalPipeline::takeResults()
{
    JournalWriter::Results results = m_writer.takeResults();
    auto result = results.begin();
    // Results come in the order the changes were handed, and the handed
    // changes come before any other: the next result belongs to the first
    // unanswered change past what was answered before.
    for (; result != results.end() && m_answeredThrough < m_items.size(); ++m_answeredThrough) {
        Item& item = m_items[m_answeredThrough];
        if (!item.isChange || item.answered)
            continue;
        if (!item.handed)
            break;
        item.result = std::move(*result++);
        item.answered = true;
        m_damaged = m_damaged || item.result.damaged;
    }
    if (result != results.end())
        qWarning() << "journal: more results than changes handed";
}

void JournalPipeline::written()
{
    takeResults();
    deliver();
    // Changes of the server's own that the relays brought.
    startWrite();
}

void JournalPipeline::deliver()
{
    // A delivery under way goes on with the queue when the item it runs
    // returns: items start in the order they came, one at a time.
    if (m_delivering > 0)
        return;
    ++m_delivering;
    while (!m_items.empty()) {
        Item& head = m_items.front();
        if (head.isChange && !head.answered)
            break;
        Item item = std::move(head);
        m_items.pop_front();
        m_handedThrough -= std::min<std::size_t>(m_handedThrough, 1);
        m_answeredThrough -= std::min<std::size_t>(m_answeredThrough, 1);
        ++m_delivered;
        if (item.isChange)
            m_journaled(item.change, item.result);
        else
            item.work();
        if (m_between)
            m_between();
    }
    --m_delivering;
}

void JournalPipeline::flush()
{
    if (m_delivering > 0)
        return;
    // The journal is the event's record: a change goes out only once it is
    // on disk, so no station ever shows a change that a restart would lose.
    while (!m_items.empty()) {
        const qint64 delivered = m_delivered;
        startWrite();
        m_writer.waitIdle();
        takeResults();
        deliver();
        if (m_delivered != delivered)
            continue;
        // Everything handed should have been answered by now: what was not
        // never will be. It is reported as not written rather than left to
        // hold up every station behind it.
        for (Item& item : m_items) {
            if (!item.isChange || !item.handed || item.answered)
                continue;
            item.result.status = Status::failure(QStringLiteral("書き込みの結果が返りませんでした。"));
            item.answered = true;
        }
        deliver();
        if (m_delivered == delivered)
            break;
    }
}
