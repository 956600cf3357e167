#pragma once

#include "Admission.h"
#include "LinkListener.h"
#include "MainLineMessage.h"
#include "SendQueue.h"

#include <common/Result.h>

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class LineClock;
class QHostAddress;
class QTcpSocket;

// The station slots of a listener, for the main-line server, the router and
// the sub-line server alike: the admission says which link holds a slot and
// which waits, and a link goes into the lowest free slot (up to 50); its
// bytes are cut into messages under the handshake limit until its password
// is accepted, a slot silent too long is dropped, and sends go to one slot or
// to every slot whose mask matches, written out as the system takes them.
// What a message means is the owner's business.
class SlotTable : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 SilenceLimitMs = 10 * 60 * 1000;
    // A station sends its password at once, in answer to InitDataSize; a
    // link that has not given it by then only holds a slot.
    static constexpr qint64 HandshakeLimitMs = 30 * 1000;
    // What a station may leave unread: bytes waiting here because the
    // system would not take them, its buffers for the station being full.
    // One that stops reading is dropped past it (it rejoins and replays)
    // rather than have this end keep everything relayed to it; one that
    // reads is never counted for what this end has not yet written.
    static constexpr qint64 SendQueueLimit = qint64(64) * 1024 * 1024;
    // What a link that has not logged in may send that is refused before it
    // is let go: a station introduces itself in three messages, so more
    // refusals are no station's doing.
    static constexpr int LoginRefusalBudget = 10;
    // Links from one address (an IPv6 one by its /64) that may hold a slot
    // without having logged in, on an owner that caps them: a share of the
    // slots, so one address opening links that never log in leaves the rest
    // to other stations. Its further links wait without a slot; a link
    // whose right password has come is let in past the cap.
    static constexpr int LoginLinksPerAddress = 10;
    static constexpr int WaitingLinksPerAddress = Admission::WaitingLinksPerAddress;
    // Descriptors kept out of the links that have not logged in: the
    // stations' own, the event files, the journal and the logs, the
    // listener's next accept and the spares it holds back.
    static constexpr int DescriptorReserve = 2 * MainLine::MaxClientSlots + 28 + LinkListener::SpareDescriptors;
    // The fewest links not logged in a listener holds, however few
    // descriptors the process may open.
    static constexpr int MinLinkBudget = 64;
    // How long the listener rests when the system has no descriptor left
    // for a new link, rather than be told so again at once.
    static constexpr int AcceptRestMs = LinkListener::RestMs;
    // Links not logged in that make a crowd whose going is worth giving
    // memory back to the system for.
    static constexpr int CrowdLinks = 200;
    static constexpr qsizetype WriteChunk = SendQueue::WriteChunk;

    // What the owner reads in the messages of a link that has not logged
    // in, as they come, whether the link has a slot or waits for one: how
    // far each takes it toward its login (logins: the link's own count,
    // which the owner keeps, so that a link has one login judged), and an
    // answer a link may have while it waits for a slot, so that it can go on
    // to its login (empty: it waits for a slot).
    struct LoginReading {
        std::function<Admission::Standing(const QString& address, const MainLine::Message&, int& logins)> standing;
        std::function<QByteArray(const MainLine::Message&)> answer;
        // What a link is told whose login came while it waits for a slot
        // (empty: nothing), so that its station says why it waits rather
        // than seem to hang.
        std::function<QByteArray(const QString& address)> waitNotice;
        // What a link is told that is let go because every slot is held
        // (empty: nothing), so that its station says so and tries again
        // rather than take the line for down.
        std::function<QByteArray()> fullNotice;
    };

    // One station slot. A slot is occupied while its name is not empty.
    struct Slot {
        QPointer<QTcpSocket> socket;
        QString name; // empty: free; ".": accepted, name not yet known
        qint64 lastSeen = 0;
        qint64 connectedAt = 0;
        // Past the send queue limit: nothing more is queued, the drop is on
        // its way.
        bool sendQueueFull = false;
        // Frames not yet handed to the socket.
        SendQueue queue;
        bool writing = false; // inside writeOut for this slot
        // Only the first join of a link goes free: a station that asks to
        // join again and again without reading counts like any other.
        bool joinFinished = false;
        // The station's login waits for the password back-off: the
        // handshake limit does not run for it meanwhile.
        bool loginHeld = false;
        QString programName;
        qint32 dataType = 0;
        QString stockDataType;
        QString programType;
        // The station gave the password; until then it may only introduce
        // itself.
        bool passwordAccepted = false;
        // Lock handles an upstream server gave for this station: a router
        // keeps them here, the server in its own lock manager.
        QSet<qint32> lockHandles;
        MainLine::ReceiveBuffer buffer{MainLine::ReceiveBuffer::LoginLimit};
        QList<MainLine::Message> pending; // taken from the buffer, not yet handed out
        bool dispatchQueued = false;
        // Tells the station now in the slot from the one that was there:
        // the link's number at the admission.
        quint64 connection = 0;
        // The station's address, kept for what is logged after its link is gone.
        QString address;
        // Messages refused before the password was accepted.
        int refusals = 0;
        // The logins the owner read from the link, and whether it has
        // answered the first: a link has one login.
        int logins = 0;
        bool loginAnswered = false;
        // A whole batch of the link was read before: what it sends now may
        // answer what it was told.
        bool spoke = false;

        bool occupied() const { return !name.isEmpty(); }
    };

    enum class Refusal { LoginLinks, AllSlotsInUse, LinkBudget, Overflow };

    // When messages are handed out. Queued: from the event loop rather than
    // inside the socket's signal, for owners whose handlers wait for an
    // answer from the same slot, which needs the socket to go on reporting.
    enum class Dispatch { Direct, Queued };

    explicit SlotTable(Dispatch dispatch, QObject* parent = nullptr);
    ~SlotTable() override;

    // Starts listening on every address, or on one (port 0: any free port);
    // the slot count starts again from 0.
    Status listen(quint16 port);
    Status listen(quint16 port, const QHostAddress& address);
    bool isListening() const;
    quint16 port() const;
    // New links wait in the system's queue, unanswered, until accepting
    // resumes; the links already in slots go on.
    void pauseAccepting();
    void resumeAccepting();
    // Closes every link and the listener; the slot count goes back to 0.
    // Nobody is told: the owner is going away from everyone at once.
    void closeAll();

    // The highest slot number that has been handed out.
    qint32 SlotCount() const { return m_slotCount; }
    bool isOccupied(qint32 slot) const;
    // Slots 1 to 50; anything else is an empty slot that is never used.
    Slot& slot(qint32 number);
    const Slot& slot(qint32 number) const;
    // The station's address, "" without a link.
    QString remoteAddress(qint32 slot) const;
    // This end's address on the slot's link.
    QString localAddress(qint32 slot) const;
    // The station gave the password: it may now send messages up to the
    // station limit, and the handshake limit no longer applies to it.
    void acceptPassword(qint32 slot);

    // Counts one refused message of a slot; one that has not logged in is
    // dropped past LoginRefusalBudget, and true tells that it was.
    bool countRefusal(qint32 slot);

    // One framed message to one slot, or to every occupied slot whose mask
    // shares a bit with a target above 100. A failed send is ignored; the
    // link's own close or error event drops the slot.
    void send(qint32 target, const QByteArray& frame);
    // One message of a station's join (its event files, its journal): a
    // station gets its event whatever its size, so these bytes never count
    // toward the send queue limit while they wait. A frame given as text is
    // sent from the text's own code units, so a journal of tens of megabytes
    // that many stations join at once is held once.
    void sendJoin(qint32 slot, const QByteArray& frame);
    void sendJoin(qint32 slot, const QString& framedText);
    // Hands every slot's socket what the system takes now, the frames that
    // wait for a slot together. Reading does it before each read and after
    // each message, and a send that is not handed at once has it done from
    // the event loop, so whatever is sent in one turn goes out together.
    void writeOutAll();
    // For the middle of a long run of work: what the system took makes room
    // for what the sockets hold, and only whole pieces are handed; the rest
    // goes with the next write-out, together with what the run adds.
    void writeOutWholePieces();
    // What waits for the station beyond its own join: bytes the system
    // would not take because the station has not read what it was sent.
    qint64 unreadBytes(qint32 slot) const;
    // The join's last message went out; later sends to the slot count.
    void finishJoin(qint32 slot);
    // Empties and closes one slot; dropped() tells what was in it.
    void drop(qint32 slot);
    // Drops every occupied slot that has been silent too long, and every
    // link that has not logged in within the handshake limit; the owner's
    // timer runs it every SilenceCheckMs.
    void CheckSilence();
    static constexpr int SilenceCheckMs = 5000;

    // How far the slot's link has come toward its login, by what it sent.
    Admission::Standing standing(qint32 slot) const;
    // Links that have not logged in, placed or waiting, and how many of
    // them the listener may hold (set from the process's descriptor limit
    // when it starts listening).
    int notLoggedIn() const { return m_admission.notLoggedIn(); }
    int linkBudget() const { return m_admission.linkBudget(); }
    // Tests hold fewer links than the descriptors would allow.
    void setLinkBudget(int links) { m_admission.setLinkBudget(links); }
    // How many links from one address may hold a slot without a login that
    // passed; 0: no cap.
    void setLoginLinksPerAddress(int links) { m_admission.setLoginLinksPerAddress(links); }
    void setLoginReading(LoginReading reading);
    // The slot's login is held back by the owner; the handshake limit waits.
    void setLoginHeld(qint32 slot, bool held);
    // The owner judged the slot's login now: the logins of its address that
    // wait their turn are not stuck.
    void loginJudged(qint32 slot);

    // The steady time silence is measured with, the listener's rest too.
    void setLineClock(LineClock* clock) { m_listener.setLineClock(clock); }
    // Or another steady time, in milliseconds.
    void setTimeSource(std::function<qint64()> now) { m_listener.setTimeSource(std::move(now)); }
    // How a link is taken from the listener's descriptor (accept4 unless
    // set): tests stand in the errors a system gives.
    void setAcceptCall(std::function<int(int listener)> accept) { m_listener.setAcceptCall(std::move(accept)); }
    // Tests fill a smaller queue than SendQueueLimit.
    void setSendQueueLimit(qint64 bytes) { m_sendQueueLimit = bytes; }

signals:
    // A link was given a slot.
    void linkAccepted(qint32 slot);
    // One message from a station, in the order of its bytes.
    void messageArrived(qint32 slot, const QString& command, const QString& body);
    // Bytes are coming in (0 before they are read, then what is held).
    void receiving(qint32 slot, qsizetype buffered);
    // A whole batch of messages is in, before it is handed out.
    void batchReceived(qint32 slot);
    // The station sent more than it may; the slot is dropped next.
    void overflowed(qint32 slot);
    // The station stopped reading: more than the send queue limit waits for
    // it. Its link is cut and the slot dropped next.
    void sendQueueOverflowed(qint32 slot);
    // The link failed other than by the station closing it; the slot is
    // dropped next.
    void linkFailed(qint32 slot, const QString& error);
    // A slot was emptied; former is what it held.
    void dropped(qint32 slot, const SlotTable::Slot& former);
    void acceptFailed(const QString& error);
    // A link was let go without a slot, for the reason given; Overflow: it
    // sent more than a login while it waited.
    void linkRefused(const QString& address, SlotTable::Refusal reason);

private:
    bool validSlot(qint32 number) const { return number >= 1 && number <= MainLine::MaxClientSlots; }
    qint32 slotOf(const QTcpSocket* socket) const;
    bool stillThere(qint32 number, quint64 connection) const;
    // A link that waits for a slot: read, so that its login is seen, but
    // nothing it says is handed out before it has a slot.
    struct WaitingLink {
        QPointer<QTcpSocket> socket;
        QString address;
        MainLine::ReceiveBuffer buffer{MainLine::ReceiveBuffer::LoginLimit};
        QList<MainLine::Message> messages;
        qsizetype heldBytes = 0; // of messages, in UTF-16 bytes
        bool answered = false;
        int logins = 0;
        bool spoke = false; // as Slot::spoke
    };

    void takeConnection(QTcpSocket* socket);
    void placeConnection(quint64 link);
    void readWaiting(quint64 link);
    void letGoWaiting(quint64 link, Refusal reason);
    void leaveWaiting(quint64 link);
    // Carries out what the admission decided, and what that brings about.
    void apply(const Admission::Moves& moves);
    // spoke: a batch of the link was read before this one.
    void raiseStanding(quint64 link, const QString& address, const QList<MainLine::Message>& messages, int& logins,
                       bool spoke);
    // What links that have not logged in left behind goes back to the
    // system once most of a crowd of them is gone.
    void giveBackMemory();
    void readSlot(QTcpSocket* socket);
    void dispatchPending(qint32 number, quint64 connection);
    void linkClosed(QTcpSocket* socket);
    void linkError(QTcpSocket* socket);
    void queue(qint32 number, SendQueue::Frame frame);
    // Hands the slot's socket what waits, a piece at a time while the
    // system takes them; wholePieces leaves a last piece short of
    // WriteChunk waiting.
    void writeOut(qint32 number, bool wholePieces = false);
    void postWriteOut();
    // A link's close or error met while writing is handled from the event
    // loop: a drop tells the other stations, which must not hear of it in
    // the middle of a send.
    void linkGone(QTcpSocket* socket, bool error);
    void dropForSendQueue(qint32 number, quint64 connection);
    void closeSocket(QTcpSocket* socket);
    qint64 now() const { return m_listener.now(); }

    Dispatch m_dispatch;
    LinkListener m_listener;
    std::array<Slot, MainLine::SlotTableSize + 1> m_slots;
    Slot m_nowhere; // what slot() gives for a number out of range
    qint32 m_slotCount = 0;
    quint64 m_connections = 0;
    qint64 m_sendQueueLimit = SendQueueLimit;
    Admission m_admission;
    LoginReading m_reading;
    std::map<quint64, WaitingLink> m_waiting; // by link: in the order they came
    bool m_applying = false;
    int m_crowdPeak = 0;          // links not logged in since memory was last given back
    Admission::Moves m_deferred; // decided while moves were being carried out
    int m_writing = 0; // writes under way; a socket may report in the middle
    bool m_writeOutPosted = false;
    QByteArray m_piece; // frames gathered for one write
};
