#include "ctlEmitCardReader_p.h"

#include "MtrBooks_p.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QPointer>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

TimeValue now()
{
    return EcardText::fromDateTime(ProgramClock::now());
}

QByteArray withNumber(QByteArray command, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        command.append(char(uchar((value >> (8 * i)) & 0xFF)));
    return command;
}

} // namespace

ctlEmitCardReader::ctlEmitCardReader(QObject* parent)
    : QObject(parent)
{
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, &ctlEmitCardReader::onPauseOver);
    m_readingBinary.setLineLook([this] { return readWaitingNow(); });
    connect(&m_port, &QSerialPort::readyRead, this, &ctlEmitCardReader::readWaiting);
    connect(&m_keeper, &SerialLineKeeper::lineLost, this, &ctlEmitCardReader::onLineLost);
    connect(&m_keeper, &SerialLineKeeper::lineRegained, this, &ctlEmitCardReader::onLineRegained);

    connect(&m_readingBinary, &clsEmitReadingBinary::ReadStart, this, &ctlEmitCardReader::GettingCardData);
    connect(&m_readingBinary, &clsEmitReadingBinary::ReadFinish, this, &ctlEmitCardReader::onReadFinish);
    connect(&m_mtrBinary, &clsEmitMtrBinary::GotDataMessage, this, &ctlEmitCardReader::onDataMessage);
    connect(&m_mtrBinary, &clsEmitMtrBinary::GotStatusMessage, this, &ctlEmitCardReader::onStatusMessage);
}

ctlEmitCardReader::~ctlEmitCardReader()
{
    keepBooks();
    m_pauseTimer.stop();
    m_statusRetry.stop();
    m_keeper.stop();
    disconnect(&m_port, nullptr, this, nullptr);
    disconnect(&m_keeper, nullptr, this, nullptr);
    if (m_port.isOpen())
        m_port.close();
}

EmitMtrDataPtr ctlEmitCardReader::PreviousSessionStartData(int index) const
{
    if (index < 1 || index > PreviousSessionCount)
        throw std::out_of_range("previous session index out of range");
    return m_previousSessionStarts[size_t(index - 1)];
}

// --- connection -----------------------------------------------------------

void ctlEmitCardReader::Connect()
{
    if (m_status != medsDisconnect)
        return;
    m_status = medsConnecting;
    emit Connecting();
    m_anchors.clear();

    m_openedForMtr = m_hardwareType != mehtReadingUnit;
    if (!openPort()) {
        m_status = medsDisconnect;
        emit ConnectFailed();
        return;
    }

    m_status = medsConnect;
    m_keeper.watch();
    const int refused = m_openedForMtr ? takeKeptBooks() : 0;
    m_catchUp.connected();
    m_output.clear();
    m_statusAskedAt.clear();
    m_pausing = false;
    QPointer<ctlEmitCardReader> alive(this);
    emit Connected();
    if (alive && refused > 0)
        emit KeptBooksRefused(refused);
    // The terminal may be attached to the adapter only after its port
    // opened: the status is asked until it comes, as after a lost line.
    if (alive && m_hardwareType != mehtReadingUnit) {
        RequestStatus();
        startAskingStatus();
        restartQuietWatch();
    }
}

bool ctlEmitCardReader::openPort()
{
    const QString configured =
        clsVezuvuConfigSystem().Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(m_comPort));
    return SerialPortNumber::openLine(m_port, SerialPortNumber::deviceFor(m_comPort, configured), 9600,
                                      m_openedForMtr ? QSerialPort::OneStop : QSerialPort::TwoStop);
}

void ctlEmitCardReader::Disconnect()
{
    if (!m_catchUp.disconnecting(m_openedForMtr ? known() : MtrCatchUp::Known{}, m_hostTakesReads))
        return;
    keepBooks();
    m_pauseTimer.stop();
    m_statusRetry.stop();
    m_pausing = false;
    m_output.clear();
    m_statusAskedAt.clear();
    m_keeper.stop();
    if (m_status == medsDisconnect)
        return;
    m_status = medsDisconnect;
    if (m_port.isOpen())
        m_port.close();
    emit Disconnected();
}

void ctlEmitCardReader::onLineLost()
{
    // Nothing can be written to a closed line: what waits to go out is
    // dropped.
    m_pauseTimer.stop();
    m_statusRetry.stop();
    m_pausing = false;
    m_output.clear();
    m_statusAskedAt.clear();
    m_catchUp.lineLost(m_openedForMtr ? known() : MtrCatchUp::Known{});
    keepBooks();
    emit LineLost();
}

void ctlEmitCardReader::onLineRegained()
{
    QPointer<ctlEmitCardReader> alive(this);
    emit LineRegained();
    // A terminal tells its state again; its answer sends the requests that
    // wait, one at a time as ever. The adapter may be back before the
    // terminal is attached to it: the status is asked until it comes.
    if (alive && m_openedForMtr) {
        RequestStatus();
        startAskingStatus();
        restartQuietWatch();
    }
}

void ctlEmitCardReader::setLineClock(LineClock* clock)
{
    m_readingBinary.setLineClock(clock);
    m_statusRetry.setClock(clock);
    m_catchUp.setLineClock(clock);
}

void ctlEmitCardReader::startAskingStatus()
{
    if (!mtrConnected() || isWaitingForStatus())
        return;
    m_statusRetry.startEvery(StatusRetryMs);
}

void ctlEmitCardReader::askStatusAgainNow()
{
    if (!mtrConnected() || !m_port.isOpen()) {
        m_statusRetry.stop();
        return;
    }
    // The next period counts from this request.
    if (isWaitingForStatus())
        m_statusRetry.startEvery(StatusRetryMs);
    RequestStatus();
}

void ctlEmitCardReader::restartQuietWatch()
{
    if (m_openedForMtr && m_status == medsConnect)
        m_catchUp.heard();
}

MtrCatchUp::Known ctlEmitCardReader::known() const
{
    const bool emptyStatus =
        m_latestStatus && m_latestStatus->OldestPackageNumber() == 0 && m_latestStatus->RecentPackageNumber() == 0;
    return {!m_latestStatus && !m_newest, m_recentPackageNumber, m_newest, !m_newest && emptyStatus};
}

QString ctlEmitCardReader::eventIdentity() const
{
    return m_catchUp.booksKept().eventIdentity();
}

void ctlEmitCardReader::setEventIdentity(const QString& event)
{
    m_catchUp.booksKept().setEventIdentity(event);
    keepBooks();
}

void ctlEmitCardReader::setBooksPath(const QString& path)
{
    m_catchUp.booksKept().setPath(path);
}

void ctlEmitCardReader::setHeldByHost(HeldByHost held)
{
    m_catchUp.booksKept().setHeldByHost(std::move(held));
}

int ctlEmitCardReader::unheldReadCount() const
{
    return m_catchUp.booksKept().unheldCount();
}

int ctlEmitCardReader::takeKeptBooks()
{
    MtrBooks& kept = m_catchUp.booksKept();
    const bool wasOpen = kept.isOpen();
    const MtrBooks::Opened opened = kept.open();
    if (wasOpen && !opened.anotherEvent)
        return 0;
    // What was known of the terminals is the other event's: their reads
    // since are not this event's, whatever they owed there.
    if (opened.anotherEvent) {
        m_catchUp.forgetTerminals();
        forgetTerminal();
        m_latestStatus.reset();
        m_recentPackageNumber = 0;
        m_terminalId = -1;
    }
    m_catchUp.remember(opened.books);
    if (opened.damaged > 0)
        qWarning("MTR terminal books: %d damaged line(s) refused", opened.damaged);
    return opened.damaged;
}

void ctlEmitCardReader::takeRead(const EmitMtrDataPtr& read)
{
    m_catchUp.booksKept().taken(read);
}

bool ctlEmitCardReader::handOver(const EmitMtrDataPtr& read)
{
    auto card = std::make_shared<clsEmitCardData>();
    card->SetBinaryData(read->CardBinary(), read->TimeStampTime());
    MtrBooks& kept = m_catchUp.booksKept();
    if (kept.heldAlready(read, *card))
        return true;
    kept.handed(read, card);
    const QPointer<ctlEmitCardReader> alive(this);
    emit GotCardData(card);
    return !alive.isNull();
}

void ctlEmitCardReader::ReadsHeldChanged()
{
    if (m_catchUp.booksKept().heldChanged())
        keepBooks();
}

void ctlEmitCardReader::HandUnheldAgain()
{
    const QPointer<ctlEmitCardReader> alive(this);
    for (const EmitCardDataPtr& card : m_catchUp.booksKept().handedNotHeld()) {
        emit GotCardData(card);
        if (!alive)
            return;
    }
}

void ctlEmitCardReader::keepBooks()
{
    const std::vector<MtrCatchUp::Book> books = m_catchUp.books(known());
    m_catchUp.booksKept().keep(books, [&](qint32 terminal, quint32 package) {
        const auto book = std::find_if(books.begin(), books.end(),
                                       [&](const MtrCatchUp::Book& b) { return b.terminal == terminal; });
        return (book != books.end() && std::find(book->owed.begin(), book->owed.end(), package) != book->owed.end())
            || m_catchUp.holds(terminal, package);
    });
}

MtrCatchUp::Hooks ctlEmitCardReader::catchUpHooks()
{
    MtrCatchUp::Hooks hooks;
    hooks.numbering = [this] { return numbering(); };
    hooks.line.send = [this](quint32 package) {
        if (!mtrConnected())
            return false;
        writeCommand(withNumber(QByteArrayLiteral("/GB"), package));
        return true;
    };
    hooks.line.askStatus = [this](MtrRequests::StatusAsk how) {
        // A status owed is asked for by its own retry; a lost line has
        // nobody to ask.
        if (how == MtrRequests::StatusAsk::IfQuiet
            && (!mtrConnected() || !m_port.isOpen() || m_keeper.isLost() || isWaitingForStatus()))
            return false;
        if (how == MtrRequests::StatusAsk::UntilItComes)
            startAskingStatus();
        RequestStatus();
        return true;
    };
    hooks.memoryGone = [this] {
        // The numbers start again where the status says.
        forgetMemory();
        if (m_latestStatus)
            m_recentPackageNumber = m_latestStatus->RecentPackageNumber();
        // The numbers asked at before the clearing are of the memory gone.
        m_statusAskedAt.clear();
    };
    hooks.registerRead = [this](const EmitMtrDataPtr& read) { return handOver(read); };
    hooks.lost = [this](qint32 terminal, const std::vector<quint32>& packages, MtrCatchUp::Lost why) {
        emit OwedReadsLost(terminal, QList<quint32>(packages.begin(), packages.end()), why == MtrCatchUp::Lost::Gone);
    };
    hooks.cameAfterAll = [this](qint32 terminal, quint32 package) { emit OwedReadCameAfterAll(terminal, package); };
    return hooks;
}

void ctlEmitCardReader::forgetMemory()
{
    m_newest.reset();
    m_currentSessionStart.reset();
    for (EmitMtrDataPtr& start : m_previousSessionStarts)
        start.reset();
    m_anchors.clear();
}

void ctlEmitCardReader::forgetTerminal()
{
    // Package numbers, session starts and time stamps of one terminal say
    // nothing of another's: a spare from an earlier event holds the same
    // numbers with other reads behind them.
    forgetMemory();
    m_search.stop();
}

void ctlEmitCardReader::readWaiting()
{
    if (m_status != medsConnect || !m_port.isOpen())
        return;
    const QByteArray bytes = m_port.readAll();
    m_bytesRead += quint64(bytes.size());
    // A handler may end the reader; the bytes already read are then left.
    // A change of hardware counts from the next bytes that arrive.
    const bool mtr = m_hardwareType != mehtReadingUnit;
    QPointer<ctlEmitCardReader> alive(this);
    for (const char byte : bytes) {
        if (mtr)
            m_mtrBinary.Read(uchar(byte));
        else
            m_readingBinary.Read(uchar(byte));
        if (!alive)
            return;
    }
}

bool ctlEmitCardReader::readWaitingNow()
{
    if (m_status != medsConnect || !m_port.isOpen())
        return false;
    const quint64 before = m_bytesRead;
    const QPointer<ctlEmitCardReader> alive(this);
    if (!SerialPortNumber::fetchHeld(m_port, this))
        return true;
    readWaiting();
    return !alive || m_bytesRead != before;
}

// --- commands ---------------------------------------------------------------

bool ctlEmitCardReader::mtrConnected() const
{
    return m_status == medsConnect && m_hardwareType == mehtMtr;
}

void ctlEmitCardReader::writeCommand(const QByteArray& bytes)
{
    m_output.push_back({bytes, -1});
    flushOutput();
}

void ctlEmitCardReader::flushOutput()
{
    while (!m_pausing && !m_output.empty()) {
        Output next = std::move(m_output.front());
        m_output.pop_front();
        if (next.waitMs >= 0) {
            m_pausing = true;
            m_pauseTimer.start(next.waitMs);
            return;
        }
        if (!m_port.isOpen())
            continue;
        m_port.write(next.bytes);
        if (next.bytes == "/ST") {
            m_statusAskedAt.push_back({m_latestStatus ? m_terminalId : -1, m_recentPackageNumber});
            // Unanswered ones go with the line; a few in a row are all a
            // status retry leaves.
            if (m_statusAskedAt.size() > 16)
                m_statusAskedAt.pop_front();
        }
    }
}

void ctlEmitCardReader::PauseThenRequestStatus(int ms)
{
    if (!mtrConnected())
        return;
    m_output.push_back({QByteArray(), std::max(ms, 0)});
    flushOutput();
}

void ctlEmitCardReader::onPauseOver()
{
    m_pausing = false;
    if (mtrConnected())
        m_output.push_front({QByteArrayLiteral("/ST"), -1});
    flushOutput();
}

void ctlEmitCardReader::RequestStatus()
{
    if (mtrConnected())
        writeCommand(QByteArrayLiteral("/ST"));
}

void ctlEmitCardReader::ClearBuffer()
{
    if (mtrConnected())
        writeCommand(QByteArrayLiteral("/CL"));
}

void ctlEmitCardReader::SyncClock()
{
    if (!mtrConnected())
        return;
    const QDateTime clock = ProgramClock::now();
    const QDate date = clock.date();
    const QTime time = clock.time();
    QByteArray command = QByteArrayLiteral("/SC");
    for (const int value : {date.year() % 100, date.month(), date.day(), time.hour(), time.minute(), time.second()})
        command.append(char(uchar(value)));
    writeCommand(command);
}

void ctlEmitCardReader::RequestHistoryMessage(quint32 packageNumber)
{
    m_catchUp.ask(packageNumber);
}

// --- history requests -------------------------------------------------------

bool ctlEmitCardReader::QueueHistoryRequest(quint32 packageNumber, quint64 search)
{
    return m_catchUp.queue(packageNumber, search);
}

// --- records ----------------------------------------------------------------

void ctlEmitCardReader::onReadFinish(qint32, const QByteArray& frame, TimeValue readStartTime)
{
    auto card = std::make_shared<clsEmitCardData>();
    card->SetBinaryData(frame, readStartTime);
    emit GotCardData(card);
}

void ctlEmitCardReader::ReadAsReadCardData(const EmitMtrDataPtr& mtrDataObject)
{
    if (!mtrDataObject)
        return;
    auto card = std::make_shared<clsEmitCardData>();
    card->SetBinaryData(mtrDataObject->CardBinary(), mtrDataObject->TimeStampTime());
    emit GotCardData(card);
}

void ctlEmitCardReader::onStatusMessage(const QByteArray& message)
{
    auto status = std::make_shared<clsEmitMtrStatus>();
    status->SetMessageData(message);
    m_statusRetry.stop();
    restartQuietWatch();
    QPointer<ctlEmitCardReader> alive(this);
    // Where it is not known when the status was asked of this terminal, it
    // tells no numbers gone back: a clearing is told by the next one, or by
    // the read last known when the terminal is caught up.
    const StatusAsked asked = m_statusAskedAt.empty() ? StatusAsked{} : m_statusAskedAt.front();
    if (!m_statusAskedAt.empty())
        m_statusAskedAt.pop_front();
    const quint32 askedAt = asked.terminal == status->MtrId() ? asked.newest : status->RecentPackageNumber();
    // Another terminal behind the same cable is met as at a first connect:
    // nothing it holds is owed as a read, however its numbers run; unless
    // it was on the line before, when it owes what it read since it left
    // (before this reader started too, as the station keeps its books).
    const bool swapped = m_terminalId >= 0 && status->MtrId() != m_terminalId;
    const bool another = swapped || (m_terminalId < 0 && m_catchUp.remembers(status->MtrId()));
    if (another) {
        if (!m_catchUp.terminalChanged(m_terminalId, known(), status->MtrId()))
            return;
        forgetTerminal();
        m_statusAskedAt.clear();
    }
    m_terminalId = status->MtrId();
    const bool knownBefore = m_latestStatus != nullptr && !another;
    const MtrCatchUp::Known before = known();
    m_latestStatus = status;

    m_latestStatusTime = now();
    m_latestClockDifference = status->CurrentTime() - m_latestStatusTime;
    // A status asked before a read that came since is older than that read:
    // the newest package known stays. A memory cleared is told by the
    // catch-up, which forgets it.
    if (!knownBefore || qint32(status->RecentPackageNumber() - m_recentPackageNumber) > 0)
        m_recentPackageNumber = status->RecentPackageNumber();
    if (!knownBefore)
        m_firstClockDifference = m_latestClockDifference;
    // The reads owed go first, as they wait to be registered.
    m_catchUp.statusCame(status, knownBefore, before, askedAt);

    // Sessions in which nothing was read share their start with the next
    // session: one answer serves them all, so the number is asked once.
    std::vector<quint32> startsAsked;
    const auto askStart = [&](quint32 number) {
        // Nor is one asked again whose request waits or is still open: a
        // status asked at every message waiting on the line would ask it
        // once a status.
        if (std::find(startsAsked.begin(), startsAsked.end(), number) != startsAsked.end()
            || m_catchUp.requested(number))
            return;
        // A session in which nothing has been read yet starts after the
        // newest package: the terminal leaves that request unanswered, and
        // the requests behind it would wait for the next read.
        if (numbering().position(number) > numbering().newestPosition())
            return;
        if (QueueHistoryRequest(number))
            startsAsked.push_back(number);
    };
    if (!m_currentSessionStart || m_currentSessionStart->PackageNumber() != status->CurrentSessionStartNumber())
        askStart(status->CurrentSessionStartNumber());
    for (int i = 1; i <= PreviousSessionCount; ++i) {
        EmitMtrDataPtr& start = m_previousSessionStarts[size_t(i - 1)];
        const quint32 number = status->PreviousSessionStartNumber(i);
        if (start && start->PackageNumber() == number)
            continue;
        start.reset();
        if (numbering().recordedSession(i))
            askStart(number);
    }

    // The status tells what the messages that waited for it are, and may
    // have told that nothing is owed before a held read.
    if (!registerTold())
        return;
    offerUnplaced(*status);
    keepBooks();
    if (swapped) {
        emit AnotherTerminalAnswered(status->MtrId());
        if (!alive)
            return;
    }
    emit GotMtrStatusMessage(status);
}

void ctlEmitCardReader::takeNewest(const EmitMtrDataPtr& read)
{
    const quint32 package = read->PackageNumber();
    if (!m_newest || qint32(package - m_newest->PackageNumber()) > 0)
        m_newest = read;
    // The newest package a status told is never taken back by an older
    // message: a terminal met again after another one has its messages
    // forgotten, and the reads it gave before its status came would be
    // owed twice.
    if (!m_latestStatus || qint32(package - m_recentPackageNumber) > 0)
        m_recentPackageNumber = package;
}

void ctlEmitCardReader::onDataMessage(const QByteArray& message)
{
    auto data = std::make_shared<clsEmitMtrData>();
    data->SetMessageData(message);
    restartQuietWatch();
    const EmitMtrDataPtr m = data;
    const quint32 package = m->PackageNumber();
    // Until its status comes, a terminal's messages tell nothing of the
    // memory the reader knows: no newest package, session start, anchor or
    // search step; they wait for the status to tell what they are.
    const bool ownTerminal = m_latestStatus && m->MtrId() == m_terminalId;
    const MtrCatchUp::Verdict verdict = m_catchUp.dataArrives(m, known(), m_latestStatus.get());
    const bool history = verdict == MtrCatchUp::Verdict::History;
    const bool taken = ownTerminal && verdict != MtrCatchUp::Verdict::Waits;

    if (taken)
        takeNewest(m);
    if (history && ownTerminal) {
        // An empty session starts where the next one does, the current one
        // too: the message is the start of each session that starts there.
        if (package == m_latestStatus->CurrentSessionStartNumber())
            m_currentSessionStart = m;
        for (int i = 1; i <= PreviousSessionCount; ++i)
            if (m_latestStatus->PreviousSessionStartNumber(i) == package && numbering().recordedSession(i))
                m_previousSessionStarts[size_t(i - 1)] = m;
    }

    QPointer<ctlEmitCardReader> alive(this);
    emit GotMtrDataMessage(m);
    if (!alive)
        return;

    if (taken && (m_anchors.isEmpty() || m->TimeStampTime() < m_anchors.last()->TimeStampTime()))
        m_anchors.append(m);

    if (history && ownTerminal && !m_search.answer(m, numbering()))
        return;
    // A read registers now or waits; the read or the answer may be the last
    // one owed before a held read, or tell what messages that waited are.
    if (verdict == MtrCatchUp::Verdict::Read) {
        takeRead(m);
        if (!m_catchUp.registerRead(m))
            return;
    }
    if (!registerTold())
        return;
    keepBooks();
    if (taken)
        offerLate();
}

bool ctlEmitCardReader::registerTold()
{
    for (const EmitMtrDataPtr& read : m_catchUp.judgeWaiting(known())) {
        takeNewest(read);
        takeRead(read);
        if (!m_catchUp.registerRead(read))
            return false;
    }
    return m_catchUp.moveOn();
}

// --- searches ---------------------------------------------------------------

void ctlEmitCardReader::offerUnplaced(const clsEmitMtrStatus& status)
{
    MtrBooks& kept = m_catchUp.booksKept();
    if (!m_offerUnplaced || m_search.fetchingPackages())
        return;
    // Fetched as the operator's searches fetch, then offered: the operator
    // takes them as reads of the MTR manager.
    const std::optional<MtrBooks::Unplaced> unplaced = kept.met(status);
    if (!unplaced || unplaced->late)
        return;
    kept.fetching(*unplaced);
    m_search.packages(unplaced->from, unplaced->to, numbering());
}

void ctlEmitCardReader::offerLate()
{
    MtrBooks& kept = m_catchUp.booksKept();
    if (!m_offerUnplaced || m_search.fetchingPackages())
        return;
    if (const std::optional<MtrBooks::Unplaced> late = kept.lateFetch(m_terminalId, m_newest)) {
        kept.fetching(*late);
        m_search.readsSince(late->since, m_newest, m_anchors);
    }
}

void ctlEmitCardReader::CancelSearch()
{
    m_search.cancel();
}

bool ctlEmitCardReader::SearchSession(int sessionNumber)
{
    if (!mtrConnected() || !m_latestStatus || sessionNumber < 0 || sessionNumber > PreviousSessionCount)
        return false;
    m_search.session(sessionNumber, numbering());
    return true;
}

bool ctlEmitCardReader::SearchTimestamp(TimeValue startDate, TimeValue endDate)
{
    if (!mtrConnected() || !m_latestStatus)
        return false;
    m_search.timestamp(startDate, endDate, m_newest, m_anchors);
    return true;
}

MtrMemorySearch::Ended ctlEmitCardReader::searchEnded()
{
    return [this](const EmitMtrDataList& result, bool byTime) {
        const QPointer<ctlEmitCardReader> alive(this);
        if (byTime)
            emit SearchTimestampFinished(result);
        else
            emit SearchSessionFinished(result);
        return !alive.isNull();
    };
}

MtrMemorySearch::Fetched ctlEmitCardReader::unplacedFetched()
{
    return [this](const EmitMtrDataList& fetched, bool stopped) {
        const std::optional<MtrBooks::Unplaced> unplaced = m_catchUp.booksKept().fetched(stopped);
        if (!unplaced)
            return true;
        const EmitMtrDataList reads = m_catchUp.booksKept().unplaced(fetched, *unplaced);
        if (reads.isEmpty())
            return true;
        const QPointer<ctlEmitCardReader> alive(this);
        emit UnplacedReads(unplaced->terminal, reads);
        return !alive.isNull();
    };
}
