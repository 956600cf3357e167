#include "ctlEmitCardReader_p.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QPointer>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// A time search steps back this many packages while it has not yet found a
// message from before its start.
constexpr qint64 BackwardStep = 32;
// More "/GB" requests than this left unanswered are forgotten, oldest first.
constexpr size_t HistoryAskedBound = 4096;
// Far more reads than a line lost for minutes misses; a damaged status must
// not make the queue take billions of numbers.
constexpr size_t MissedReadBound = 4096;

TimeValue now()
{
    return EcardText::fromDateTime(ProgramClock::now());
}

// One read, whichever way it came: the same package of the same card with
// the same punches. A real-time message and a terminal's answer from memory
// both carry these; the rest may differ between them, as an answer from
// memory may leave the head sum 0 and, as the public description of the line
// gives it, the production week and year 0 and the texts blank.
bool sameRead(const clsEmitMtrData& a, const clsEmitMtrData& b)
{
    if (a.PackageNumber() != b.PackageNumber() || a.CardId() != b.CardId())
        return false;
    for (int slot = 1; slot <= clsEmitMtrData::SlotCount; ++slot)
        if (a.UnitCode(slot) != b.UnitCode(slot) || a.UnitTime(slot) != b.UnitTime(slot))
            return false;
    return true;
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
    m_pauseTimer.stop();
    m_statusRetry.stop();
    m_quietWatch.stop();
    m_heldRelease.stop();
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
    m_hasQueue = true;
    m_quietAsked = false;
    m_catchUp = CatchUp{};
    m_missedReads.clear();
    m_queue.clear();
    m_asked.clear();
    m_historyAsked.clear();
    m_output.clear();
    m_pausing = false;
    QPointer<ctlEmitCardReader> alive(this);
    emit Connected();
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
    // Reads held behind owed ones are reads all the same: the operator
    // letting go of the line must not lose them.
    if (!m_heldReads.empty()) {
        QPointer<ctlEmitCardReader> alive(this);
        releaseHeldReads(true);
        if (!alive)
            return;
    }
    m_pauseTimer.stop();
    m_quietWatch.stop();
    stopAskingStatus();
    m_pausing = false;
    m_output.clear();
    m_keeper.stop();
    m_catchUp = CatchUp{};
    m_missedReads.clear();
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
    // dropped, and the history requests that went out unanswered are asked
    // again once the device is back, so a search does not wait for ever.
    m_pauseTimer.stop();
    stopAskingStatus();
    m_quietWatch.stop();
    m_pausing = false;
    m_output.clear();
    for (auto it = m_asked.rbegin(); it != m_asked.rend(); ++it)
        m_queue.push_front(*it);
    m_asked.clear();
    m_historyAsked.clear();
    // A read the terminal was sending is cut off, and the reads it makes
    // until the line is back go nowhere; its memory keeps them all. They are
    // reckoned from the newest package known now, once the terminal tells
    // its state again. A second loss before that keeps the first reckoning.
    if (m_openedForMtr && !m_catchUp.pending && (m_latestStatus || m_newest)) {
        m_catchUp = catchUpFromNow();
        m_keepOrder = true;
    }
    // The terminal is asked again whether it holds its last known read: the
    // answer asked for went with the line, and its memory may be cleared
    // while it is away.
    m_catchUp.checking = false;
    m_catchUp.checked = false;
    m_catchUp.cleared = false;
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
    m_quietWatch.setClock(clock);
    m_heldRelease.setClock(clock);
}

void ctlEmitCardReader::startAskingStatus()
{
    if (!mtrConnected() || isWaitingForStatus())
        return;
    m_statusRetry.startEvery(StatusRetryMs);
}

void ctlEmitCardReader::stopAskingStatus()
{
    m_statusRetry.stop();
}

void ctlEmitCardReader::askStatusAgainNow()
{
    if (!mtrConnected() || !m_port.isOpen()) {
        stopAskingStatus();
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
        m_quietWatch.startEvery(QuietStatusMs);
}

void ctlEmitCardReader::onQuietLine()
{
    // A status owed is asked for by its own retry; a lost line has nobody
    // to ask.
    if (!mtrConnected() || !m_port.isOpen() || m_keeper.isLost() || isWaitingForStatus())
        return;
    m_quietAsked = true;
    RequestStatus();
}

ctlEmitCardReader::CatchUp ctlEmitCardReader::catchUpFromNow() const
{
    CatchUp catchUp;
    catchUp.pending = true;
    catchUp.lastWhole = m_recentPackageNumber;
    catchUp.fromOldest = !m_newest && m_latestStatus && m_latestStatus->OldestPackageNumber() == 0
                         && m_latestStatus->RecentPackageNumber() == 0;
    catchUp.lastKnown = m_newest;
    return catchUp;
}

void ctlEmitCardReader::beginSilentCatchUp()
{
    // As after a lost line: the status that comes next says how far the
    // memory goes, and whether the memory behind the last known read is
    // still the one it was.
    m_catchUp = catchUpFromNow();
    m_keepOrder = true;
}

bool ctlEmitCardReader::mustHold(const clsEmitMtrData& read) const
{
    if (!m_keepOrder)
        return false;
    // A terminal back on the line before its status came: what it owes is
    // known once the status is in.
    if (m_catchUp.pending || read.MtrId() != m_terminalId)
        return true;
    const quint32 package = read.PackageNumber();
    return std::any_of(m_missedReads.begin(), m_missedReads.end(),
                       [&](quint32 owed) { return qint32(owed - package) < 0; });
}

void ctlEmitCardReader::registerRead(const EmitMtrDataPtr& message)
{
    if (mustHold(*message)) {
        m_heldReads.push_back(message);
        if (!m_heldRelease.isActive())
            m_heldRelease.start(HeldReadMs);
        return;
    }
    // An owed read came: the reads held behind it get their full wait again.
    if (!m_heldReads.empty())
        m_heldRelease.start(HeldReadMs);
    ReadAsReadCardData(message);
}

void ctlEmitCardReader::releaseHeldReads(bool everything, qint32 exceptTerminal)
{
    if (m_heldReads.empty()) {
        m_heldRelease.stop();
        return;
    }
    if (everything && exceptTerminal >= 0) {
        // The reads of every terminal but the one that comes are due now;
        // its own keep waiting for its catch-up, under the wait that holds
        // them already.
        std::vector<EmitMtrDataPtr> staying;
        std::vector<EmitMtrDataPtr> going;
        for (const EmitMtrDataPtr& held : m_heldReads)
            (held->MtrId() == exceptTerminal ? staying : going).push_back(held);
        m_heldReads = std::move(staying);
        std::stable_sort(going.begin(), going.end(), [this](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) {
            return position(a->PackageNumber()) < position(b->PackageNumber());
        });
        QPointer<ctlEmitCardReader> alive(this);
        for (const EmitMtrDataPtr& read : going) {
            ReadAsReadCardData(read);
            if (!alive)
                return;
        }
        if (m_heldReads.empty())
            m_heldRelease.stop();
        return;
    }
    std::stable_sort(m_heldReads.begin(), m_heldReads.end(), [this](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) {
        return position(a->PackageNumber()) < position(b->PackageNumber());
    });
    QPointer<ctlEmitCardReader> alive(this);
    while (!m_heldReads.empty() && (everything || !mustHold(*m_heldReads.front()))) {
        const EmitMtrDataPtr next = m_heldReads.front();
        m_heldReads.erase(m_heldReads.begin());
        ReadAsReadCardData(next);
        if (!alive)
            return;
    }
    if (m_heldReads.empty())
        m_heldRelease.stop();
}

void ctlEmitCardReader::giveUpOrder()
{
    // What the stalled catch-up still owes is taken when it comes, and holds
    // no read back until a new catch-up begins.
    m_keepOrder = false;
    releaseHeldReads(true);
}

void ctlEmitCardReader::rememberLeavingTerminal()
{
    if (m_terminalId < 0)
        return;
    // A terminal that leaves with no loss reckoned (swapped behind a line
    // that stayed open) has given everything up to the newest package known.
    LeftTerminal left;
    if (m_catchUp.pending) {
        left.catchUp = m_catchUp;
    } else if (m_latestStatus || m_newest) {
        left.catchUp = catchUpFromNow();
    } else {
        return;
    }
    // Whatever it held when it left, its memory may be cleared before it
    // comes back.
    left.catchUp.checking = false;
    left.catchUp.checked = false;
    left.catchUp.cleared = false;
    left.owed = m_missedReads;
    m_leftTerminals[m_terminalId] = std::move(left);
}

bool ctlEmitCardReader::resumeReturningTerminal(qint32 terminalId)
{
    const auto it = m_leftTerminals.find(terminalId);
    if (it == m_leftTerminals.end())
        return false;
    m_catchUp = it->second.catchUp;
    m_missedReads = it->second.owed;
    m_leftTerminals.erase(it);
    return true;
}

void ctlEmitCardReader::forgetTerminal()
{
    // Package numbers, session starts and time stamps of one terminal say
    // nothing of another's: a spare from an earlier event holds the same
    // numbers with other reads behind them.
    m_catchUp = CatchUp{};
    m_missedReads.clear();
    m_queue.clear();
    m_asked.clear();
    m_newest.reset();
    m_currentSessionStart.reset();
    for (EmitMtrDataPtr& start : m_previousSessionStarts)
        start.reset();
    m_anchors.clear();
    m_session.running = false;
    m_time.running = false;
}

void ctlEmitCardReader::askMissedReads(const clsEmitMtrStatus& status)
{
    // A terminal whose newest package lies before the last one it gave had
    // its memory cleared while away: every package in it now is a read it
    // never gave, and the numbers owed name other reads. What was known of
    // its memory is gone with it.
    const qint64 newest = position(status.RecentPackageNumber());
    const bool wentBack =
        m_catchUp.cleared || (!m_catchUp.fromOldest && position(m_catchUp.lastWhole) > newest);
    // A memory cleared and then filled past where it was shows no number
    // gone back: the read now under the last known number tells. Nothing
    // else is asked until it is in; a status that comes meanwhile asks for
    // it again, in case the answer was lost.
    if (!wentBack && !m_catchUp.fromOldest && !m_catchUp.checked && m_catchUp.lastKnown) {
        const qint64 known = position(m_catchUp.lastKnown->PackageNumber());
        if (known >= 0 && known <= newest) {
            m_catchUp.checking = true;
            RequestHistoryMessage(m_catchUp.lastKnown->PackageNumber());
            return;
        }
    }
    if (wentBack) {
        m_missedReads.clear();
        m_newest.reset();
        m_currentSessionStart.reset();
        for (EmitMtrDataPtr& start : m_previousSessionStarts)
            start.reset();
        m_anchors.clear();
    }
    // Owed reads asked for before a further loss whose answers never came,
    // and that no longer wait in the queue, are asked for again.
    const auto waiting = [this](quint32 package) {
        return std::any_of(m_queue.begin(), m_queue.end(), [&](const Request& r) { return r.package == package; });
    };
    for (const quint32 owed : m_missedReads)
        if (!waiting(owed))
            QueueHistoryRequest(owed);

    const auto known = [](const std::vector<quint32>& list, quint32 package) {
        return std::find(list.begin(), list.end(), package) != list.end();
    };
    const qint64 from =
        std::max<qint64>(m_catchUp.fromOldest || wentBack ? 0 : position(m_catchUp.lastWhole) + 1, 0);
    for (qint64 at = from; at <= newest && m_missedReads.size() < MissedReadBound; ++at) {
        const quint32 package = status.OldestPackageNumber() + quint32(at);
        if (known(m_catchUp.taken, package) || known(m_missedReads, package))
            continue;
        if (QueueHistoryRequest(package))
            m_missedReads.push_back(package);
    }
    m_catchUp = CatchUp{};
    m_keepOrder = true;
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
        if (m_port.isOpen())
            m_port.write(next.bytes);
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
    if (!mtrConnected())
        return;
    m_historyAsked.push_back(packageNumber);
    if (m_historyAsked.size() > HistoryAskedBound)
        m_historyAsked.pop_front();
    writeCommand(withNumber(QByteArrayLiteral("/GB"), packageNumber));
}

bool ctlEmitCardReader::answersOwnRequest(quint32 packageNumber)
{
    const auto it = std::find(m_historyAsked.begin(), m_historyAsked.end(), packageNumber);
    if (it == m_historyAsked.end())
        return false;
    m_historyAsked.erase(it);
    return true;
}

// --- history requests -------------------------------------------------------

qint64 ctlEmitCardReader::position(quint32 packageNumber) const
{
    // A terminal holds far fewer than 2^31 packages, so the signed distance
    // tells below from above the oldest even across a wrap.
    const quint32 oldest = m_latestStatus ? m_latestStatus->OldestPackageNumber() : 0;
    return qint64(qint32(packageNumber - oldest));
}

qint64 ctlEmitCardReader::newestPosition() const
{
    // A real-time read may be newer than the status's newest package.
    return std::max(position(m_recentPackageNumber), position(m_latestStatus->RecentPackageNumber()));
}

bool ctlEmitCardReader::mayAsk(quint32 packageNumber) const
{
    // Numbers wrap from 2^32 - 1 to 0, so 0 is a package like any other; but
    // a status also writes 0 for a session it has not recorded, and for the
    // packages of an empty memory. That 0 is asked for only when memory
    // holds a package 0.
    if (!m_latestStatus)
        return packageNumber != 0;
    if (position(packageNumber) < 0)
        return false;
    if (packageNumber != 0)
        return true;
    const bool empty = m_latestStatus->OldestPackageNumber() == 0 && m_latestStatus->RecentPackageNumber() == 0
                       && m_recentPackageNumber == 0;
    return !empty && position(0) <= newestPosition();
}

bool ctlEmitCardReader::recordedSession(int index) const
{
    // Each session starts at or before the one after it: a session in which
    // nothing was read starts at the same package as the next one, and is
    // recorded all the same. A start after the newer one (a 0 where numbers
    // wrap through 0) is a session the terminal has not recorded, and so is
    // a 0 beside a newer 0 with nothing but zeros behind it: the terminal
    // writes 0 for every session it has not recorded. Where an older session
    // starts before package 0 (numbers that wrapped), the zeros between are
    // sessions at package 0 in which nothing was read.
    const clsEmitMtrStatus& status = *m_latestStatus;
    const quint32 start = index == 0 ? status.CurrentSessionStartNumber() : status.PreviousSessionStartNumber(index);
    if (start == 0 && !mayAsk(0))
        return false;
    if (index == 0)
        return true;
    const quint32 newer =
        index == 1 ? status.CurrentSessionStartNumber() : status.PreviousSessionStartNumber(index - 1);
    if (!recordedSession(index - 1))
        return false;
    if (start == 0 && newer == 0) {
        for (int older = index + 1; older <= PreviousSessionCount; ++older)
            if (const quint32 before = status.PreviousSessionStartNumber(older); before != 0)
                return position(before) < position(0);
        return false;
    }
    return position(start) <= position(newer);
}

bool ctlEmitCardReader::QueueHistoryRequest(quint32 packageNumber, quint64 search)
{
    if (!m_hasQueue || !mayAsk(packageNumber))
        return false;
    m_queue.push_back({packageNumber, search});
    return true;
}

bool ctlEmitCardReader::queueAtPosition(qint64 at, quint64 search)
{
    // Steps of a search are reckoned in 64 bits; one below the oldest, or
    // beyond what 32 bits number, is no package.
    if (!m_latestStatus || at < 0 || at > std::numeric_limits<qint32>::max())
        return false;
    return QueueHistoryRequest(m_latestStatus->OldestPackageNumber() + quint32(at), search);
}

void ctlEmitCardReader::askStatusBeforeSearching()
{
    // The requests wait for the status that tells which terminal is on the
    // line: it is asked now rather than at the next period.
    if (m_catchUp.pending)
        RequestStatus();
}

void ctlEmitCardReader::SendNextHistoryRequest()
{
    // After a lost line nothing is asked until the status tells whether the
    // terminal that answers is the one that was lost.
    if (m_queue.empty() || m_catchUp.pending)
        return;
    const Request next = m_queue.front();
    m_queue.pop_front();
    if (next.search != 0 && mtrConnected())
        m_asked.push_back(next);
    RequestHistoryMessage(next.package);
}

bool ctlEmitCardReader::answersSearch(quint64 search, quint32 packageNumber)
{
    const auto it = std::find_if(m_asked.begin(), m_asked.end(), [&](const Request& r) {
        return r.search == search && r.package == packageNumber;
    });
    if (it == m_asked.end())
        return false;
    m_asked.erase(it);
    return true;
}

void ctlEmitCardReader::forgetStaleRequests()
{
    std::erase_if(m_asked, [this](const Request& r) {
        return !(m_session.running && r.search == m_session.id) && !(m_time.running && r.search == m_time.id);
    });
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
    stopAskingStatus();
    restartQuietWatch();
    QPointer<ctlEmitCardReader> alive(this);
    // Another terminal behind the same cable is met as at a first connect:
    // nothing it holds is owed as a read, however its numbers run; unless
    // it was on the line before, when it owes what it read since it left.
    const bool another = m_terminalId >= 0 && status->MtrId() != m_terminalId;
    if (another) {
        // The reads held back are the leaving terminal's, and due now; a
        // read of the terminal that comes back waits for its catch-up.
        releaseHeldReads(true, status->MtrId());
        if (!alive)
            return;
        rememberLeavingTerminal();
        forgetTerminal();
        resumeReturningTerminal(status->MtrId());
    }
    m_terminalId = status->MtrId();
    const bool knownBefore = m_latestStatus != nullptr && !another;
    // The same terminal holds packages past the newest one known, and none
    // of them came: it read them while its cable was out at its own end,
    // where the port stays open and no loss shows.
    if (knownBefore && !m_catchUp.pending && qint32(status->RecentPackageNumber() - m_recentPackageNumber) > 0)
        beginSilentCatchUp();
    // Nothing came for a quiet period before this answer: an owed read asked
    // for then was lost on the line, and is asked for again.
    if (std::exchange(m_quietAsked, false) && knownBefore && !m_catchUp.pending) {
        for (const quint32 owed : m_missedReads)
            if (std::none_of(m_queue.begin(), m_queue.end(), [&](const Request& r) { return r.package == owed; }))
                QueueHistoryRequest(owed);
    }
    m_latestStatus = status;

    m_latestStatusTime = now();
    m_latestClockDifference = status->CurrentTime() - m_latestStatusTime;
    m_recentPackageNumber = status->RecentPackageNumber();
    if (!knownBefore) {
        m_firstClockDifference = m_latestClockDifference;
        if (!m_catchUp.pending)
            QueueHistoryRequest(status->RecentPackageNumber());
    }
    // The first status after a lost line: the reads missed meanwhile go
    // first, as they wait to be registered.
    if (m_catchUp.pending)
        askMissedReads(*status);

    // Sessions in which nothing was read share their start with the next
    // session: one answer serves them all, so the number is asked once.
    std::vector<quint32> startsAsked;
    const auto askStart = [&](quint32 number) {
        if (std::find(startsAsked.begin(), startsAsked.end(), number) != startsAsked.end())
            return;
        // A session in which nothing has been read yet starts after the
        // newest package: the terminal leaves that request unanswered, and
        // the requests behind it would wait for the next read.
        if (position(number) > newestPosition())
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
        if (recordedSession(i))
            askStart(number);
    }

    SendNextHistoryRequest();
    // The status may have told that nothing is owed before a held read.
    releaseHeldReads();
    if (!alive)
        return;
    if (another) {
        emit AnotherTerminalAnswered(status->MtrId());
        if (!alive)
            return;
    }
    emit GotMtrStatusMessage(status);
}

void ctlEmitCardReader::onDataMessage(const QByteArray& message)
{
    auto data = std::make_shared<clsEmitMtrData>();
    data->SetMessageData(message);
    restartQuietWatch();
    const EmitMtrDataPtr m = data;
    const quint32 package = m->PackageNumber();
    // An answer to the reader's own request is history even when it keeps
    // its head sum: otherwise every connect would register again the cards
    // the terminal read days ago. The first answer for a read the line
    // missed is that read, whichever way the message comes.
    const bool asked = answersOwnRequest(package);
    if (m_terminalId < 0)
        m_terminalId = m->MtrId();
    const bool ownTerminal = m->MtrId() == m_terminalId;
    // Only the terminal that owes a read can give it.
    const auto missed =
        ownTerminal ? std::find(m_missedReads.begin(), m_missedReads.end(), package) : m_missedReads.end();
    const bool missedRead = missed != m_missedReads.end();
    if (missedRead)
        m_missedReads.erase(missed);
    if (asked && ownTerminal)
        checkLastKnownRead(m);
    // Until its status comes, another terminal's messages tell nothing of
    // the memory the reader knows: no newest package, session start, anchor
    // or search step; a read it makes now is registered all the same.
    const bool history = !missedRead && (asked || !m->IsRealTime());
    // A real-time read past the next package expected: the terminal read
    // the ones between while its cable was out at its own end.
    if (!history && ownTerminal && !missedRead && m_latestStatus && !m_catchUp.pending
        && qint32(package - m_recentPackageNumber) > 1) {
        beginSilentCatchUp();
        startAskingStatus();
    }
    // A terminal that reads after a lost line, or another one that speaks
    // up, is asked for its state: the status decides what it owes, and a
    // request lost with the line must not hold the catch-up for ever.
    if (m_catchUp.pending || !ownTerminal)
        RequestStatus();
    if (!history && m_catchUp.pending && ownTerminal)
        m_catchUp.taken.push_back(package);
    // A terminal back on the line reads before its status comes: the read
    // is registered now and not again by its catch-up.
    if (!history && !ownTerminal)
        if (const auto left = m_leftTerminals.find(m->MtrId()); left != m_leftTerminals.end())
            left->second.catchUp.taken.push_back(package);

    if (ownTerminal && (!m_newest || qint32(package - m_newest->PackageNumber()) > 0)) {
        m_newest = m;
        // The newest package a status told is never taken back by an older
        // message: a terminal met again after another one has its messages
        // forgotten, and the reads it gave before its status came would be
        // owed twice.
        if (!m_latestStatus || qint32(package - m_recentPackageNumber) > 0)
            m_recentPackageNumber = package;
    }
    if (history && m_latestStatus && ownTerminal) {
        // An empty session starts where the next one does, the current one
        // too: the message is the start of each session that starts there.
        if (package == m_latestStatus->CurrentSessionStartNumber())
            m_currentSessionStart = m;
        for (int i = 1; i <= PreviousSessionCount; ++i)
            if (m_latestStatus->PreviousSessionStartNumber(i) == package && recordedSession(i))
                m_previousSessionStarts[size_t(i - 1)] = m;
    }

    QPointer<ctlEmitCardReader> alive(this);
    emit GotMtrDataMessage(m);
    if (!alive)
        return;

    if (ownTerminal && (m_anchors.isEmpty() || m->TimeStampTime() < m_anchors.last()->TimeStampTime()))
        m_anchors.append(m);

    if (!history) {
        // A terminal that was on the line before and comes back owes reads
        // from before this one.
        if (ownTerminal || m_leftTerminals.count(m->MtrId()) != 0)
            registerRead(m);
        else
            ReadAsReadCardData(m);
        if (!alive)
            return;
    } else if (ownTerminal) {
        // Only answers to a search's own requests move it on: a message
        // asked for by the status handling, or a second answer for the same
        // package, would otherwise join the result twice or send the time
        // search off from the wrong package.
        if (m_session.running && answersSearch(m_session.id, package)) {
            const qint64 at = position(package);
            if (at >= position(m_session.first) && at <= position(m_session.last))
                m_session.result.append(m);
            if (package == m_session.last) {
                finishSessionSearch();
                if (!alive)
                    return;
            }
        }
        if (m_time.running && answersSearch(m_time.id, package)) {
            stepTimeSearch(m);
            if (!alive)
                return;
        }
    }
    // The read or the answer may be the last one owed before a held read.
    releaseHeldReads();
    if (!alive)
        return;
    SendNextHistoryRequest();
}

void ctlEmitCardReader::checkLastKnownRead(const EmitMtrDataPtr& message)
{
    if (!m_catchUp.pending || !m_catchUp.checking || !m_latestStatus
        || message->PackageNumber() != m_catchUp.lastKnown->PackageNumber())
        return;
    // The answer itself is history here: after a cleared memory its package
    // is asked again among the rest, in order.
    m_catchUp.checking = false;
    m_catchUp.checked = true;
    m_catchUp.cleared = !sameRead(*message, *m_catchUp.lastKnown);
    askMissedReads(*m_latestStatus);
}

// --- searches ---------------------------------------------------------------

void ctlEmitCardReader::CancelSearch()
{
    m_session.running = false;
    m_time.running = false;
    forgetStaleRequests();
}

void ctlEmitCardReader::finishSessionSearch()
{
    m_session.running = false;
    const EmitMtrDataList result = m_session.result;
    forgetStaleRequests();
    emit SearchSessionFinished(result);
}

void ctlEmitCardReader::finishTimeSearch()
{
    m_time.running = false;
    const EmitMtrDataList result = m_time.result;
    forgetStaleRequests();
    emit SearchTimestampFinished(result);
}

bool ctlEmitCardReader::SearchSession(int sessionNumber)
{
    if (!mtrConnected() || !m_latestStatus || sessionNumber < 0 || sessionNumber > PreviousSessionCount)
        return false;
    m_session = SessionSearch{};
    m_session.running = true;
    m_session.id = ++m_lastSearchId;
    forgetStaleRequests();

    const clsEmitMtrStatus& status = *m_latestStatus;
    if (sessionNumber == 0) {
        m_session.first = status.CurrentSessionStartNumber();
        m_session.last = m_recentPackageNumber;
    } else {
        m_session.first = status.PreviousSessionStartNumber(sessionNumber);
        m_session.last = (sessionNumber == 1 ? status.CurrentSessionStartNumber()
                                             : status.PreviousSessionStartNumber(sessionNumber - 1))
                         - 1u;
    }
    // A session that holds no package (none recorded, or a current session
    // with no read yet) has nothing to wait for.
    if ((m_session.first == 0 && !mayAsk(0)) || position(m_session.first) > position(m_session.last)) {
        finishSessionSearch();
        return true;
    }
    // Only what memory can hold is asked for: below the oldest package the
    // queue refuses anyway, and a damaged status must not make the queue
    // take billions of numbers.
    const qint64 from = std::max<qint64>(position(m_session.first), 0);
    const qint64 to = std::min(position(m_session.last), newestPosition());
    for (qint64 at = from; at <= to; ++at)
        QueueHistoryRequest(status.OldestPackageNumber() + quint32(at), m_session.id);
    askStatusBeforeSearching();
    SendNextHistoryRequest();
    return true;
}

bool ctlEmitCardReader::SearchTimestamp(TimeValue startDate, TimeValue endDate)
{
    if (!mtrConnected() || !m_latestStatus)
        return false;
    m_time = TimeSearch{};
    m_time.running = true;
    m_time.id = ++m_lastSearchId;
    m_time.start = startDate;
    m_time.end = endDate;
    m_time.upper = m_newest;
    forgetStaleRequests();

    for (const EmitMtrDataPtr& anchor : std::as_const(m_anchors)) {
        if (anchor->TimeStampTime() < startDate) {
            m_time.lower = anchor;
            break;
        }
        m_time.upper = anchor;
    }
    if (m_time.upper && QueueHistoryRequest(m_time.upper->PackageNumber(), m_time.id)) {
        askStatusBeforeSearching();
        SendNextHistoryRequest();
        return true;
    }
    finishTimeSearch();
    return true;
}

void ctlEmitCardReader::stepTimeSearch(const EmitMtrDataPtr& m)
{
    // Every step is reckoned as a distance from the oldest package in
    // memory, so numbers near 2^32 and a wrap to 0 step as any others.
    TimeSearch& s = m_time;
    const qint64 package = position(m->PackageNumber());
    const bool beforeStart = m->TimeStampTime() < s.start;

    if (!s.lower && !s.lowerIsMarker) {
        if (!beforeStart) {
            if (package < position(s.upper->PackageNumber()))
                s.upper = m;
            const qint64 upper = position(s.upper->PackageNumber());
            if (!queueAtPosition(upper - BackwardStep, s.id)) {
                if (upper == 0)
                    s.lowerIsMarker = true;
                queueAtPosition(0, s.id);
            }
        } else {
            s.lower = m;
            const qint64 upper = position(s.upper->PackageNumber());
            if (upper == package + 1)
                queueAtPosition(upper, s.id);
            else
                queueAtPosition(upper - std::max<qint64>((upper - package) / 2, 1), s.id);
        }
        return;
    }

    if (!s.lowerIsMarker && position(s.upper->PackageNumber()) != position(s.lower->PackageNumber()) + 1) {
        bool narrowed = false;
        if (position(s.lower->PackageNumber()) < package && package < position(s.upper->PackageNumber())) {
            (beforeStart ? s.lower : s.upper) = m;
            narrowed = true;
        }
        const qint64 lower = position(s.lower->PackageNumber());
        const qint64 upper = position(s.upper->PackageNumber());
        if (upper == lower + 1) {
            queueAtPosition(upper, s.id);
            return;
        }
        const qint64 step = std::max<qint64>((package - lower) / 2, 1);
        if (upper - step == package && !narrowed) {
            finishTimeSearch();
            return;
        }
        queueAtPosition(upper - step, s.id);
        return;
    }

    if (m->TimeStampTime() <= s.end) {
        s.result.append(m);
        if (m->PackageNumber() != m_recentPackageNumber) {
            QueueHistoryRequest(m->PackageNumber() + 1u, s.id);
            return;
        }
    }
    finishTimeSearch();
}
