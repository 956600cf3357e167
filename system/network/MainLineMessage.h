#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class clsNetwork;

// What a process wants to receive over the main line, ORed into its mask.
enum VezuvuMainDataTypeConst : qint32 {
    VEZUVU_MAINDATA = 4096,
    VEZUVU_OPENDATA = 8192,
    VEZUVU_MESSAGEDATA = 16384,
    VEZUVU_NETWORKDATA = 32768,
};

// Which end of the main line a process runs.
enum VezuvuNetworkConst : qint32 {
    VEZUVU_SERVER_MODE = 1,
    VEZUVU_CLIENT_MODE = 2,
};

// The main line's wire format: messages "Command:Body" ended by "|", sent as
// UTF-16LE code units, and the texts carried inside their bodies.
namespace MainLine {

inline constexpr int DefaultPort = 1001;
// The server process's own index; client indexes are server slot numbers.
inline constexpr qint32 ServerIndex = -1;
inline constexpr int MaxClientSlots = 50;
inline constexpr int SlotTableSize = 100;

inline constexpr QChar Terminator = u'|';
inline constexpr QChar ListSeparator = u';';
inline constexpr QChar FieldSeparator = u',';

// A program type holding this may not change the event: its change records
// and its requests for a lock are refused.
inline constexpr QLatin1String NoChangeMarker("<NOCHANGE>");

// The command words, compared exactly and case-sensitively.
namespace Command {
inline constexpr QLatin1String Connect("Connect");
inline constexpr QLatin1String RequestInitDataSize("RequestInitDataSize");
inline constexpr QLatin1String InitDataSize("InitDataSize");
inline constexpr QLatin1String ClientType("ClientType");
inline constexpr QLatin1String WrongPassword("WrongPassword");
inline constexpr QLatin1String MachineNum("MachineNum");
inline constexpr QLatin1String Network("Network");
inline constexpr QLatin1String ClassData("ClassData");
inline constexpr QLatin1String ControlData("ControlData");
inline constexpr QLatin1String StartList("StartList");
inline constexpr QLatin1String SpareData("SpareData");
inline constexpr QLatin1String OptionData("OptionData");
inline constexpr QLatin1String OpenData("OpenData");
inline constexpr QLatin1String ChangeData("ChangeData");
inline constexpr QLatin1String InitDataFinish("InitDataFinish");
inline constexpr QLatin1String ConnectingProcessFinished("ConnectingProcessFinished");
inline constexpr QLatin1String NewClientConnecting("NewClientConnecting");
inline constexpr QLatin1String NewClientConnected("NewClientConnected");
inline constexpr QLatin1String ClientDisconnected("ClientDisconnected");
inline constexpr QLatin1String Message("Message");
inline constexpr QLatin1String OperationLog("OperationLog");
inline constexpr QLatin1String PrintResult("PrintResult");
inline constexpr QLatin1String SyncClock("SyncClock");
inline constexpr QLatin1String ChangeRefreshType("ChangeRefreshType");
inline constexpr QLatin1String Refresh("Refresh");
inline constexpr QLatin1String ReConnect("ReConnect");
inline constexpr QLatin1String RequestData("RequestData");
inline constexpr QLatin1String RequestAnswer("RequestAnswer");
inline constexpr QLatin1String SendData("SendData");
inline constexpr QLatin1String ReleaseHandle("ReleaseHandle");
inline constexpr QLatin1String UnlockID("UnlockID");
inline constexpr QLatin1String UnlockGoalNum("UnlockGoalNum");
// Server to the station whose change the journal did not take. An older
// station hears it as a word it does not know and goes on as before.
inline constexpr QLatin1String ChangeRefused("ChangeRefused");
// Server to a station whose login waits for its address's turn, wrong
// passwords of its neighbours having slowed the address down; the body is
// the seconds until that turn. An older station ignores it and waits.
inline constexpr QLatin1String LoginWait("LoginWait");
// Server to a link it lets go because every slot is held by a station that
// gave the password; the body is the seconds after which the station tries
// again. An older station ignores it and sees its line closed.
inline constexpr QLatin1String ServerFull("ServerFull");
} // namespace Command

// What a station refused at a full table is told to wait before it tries
// again: a slot is freed when a station leaves, never by itself.
inline constexpr int FullTableRetrySeconds = 5;

// True for a command word that one end or the other acts on.
bool isLineCommand(const QString& command);
// What one client may have the server relay to others with SendData:
// questions, answers, chat and words that only programs understand. Anything
// that steers a connection, the clock or the journal comes from the server
// alone, never from another station.
bool isRelayable(const QString& command);

// One message: the command word before the first ":", the body after it
// (the body may hold further colons, or be empty).
struct Message {
    QString command;
    QString body;
    bool operator==(const Message&) const = default;
};

QString buildMessage(const QString& command, const QString& body);

// Sending ---------------------------------------------------------------

// The text as it goes out: one trailing "|" removed, then "|" appended, so a
// caller may pass a message with or without its terminator.
QString frameText(QString expression);
// The UTF-16LE bytes of frameText.
QByteArray encodeFrame(const QString& expression);
// What a client sends for a target: the framed text itself to the server
// (-1 or 0), else wrapped in SendData for the server to relay.
QString clientOutgoingText(qint32 target, const QString& expression);

// How the server reads the target of a send.
enum class ServerTarget { Self, Slot, Mask, Nothing };
ServerTarget classifyServerTarget(qint32 target);
// True when a slot with this mask gets a message sent to the mask target.
inline bool maskMatches(qint32 slotMask, qint32 targetMask) { return (slotMask & targetMask) != 0; }

// Receiving -------------------------------------------------------------

// The messages of a batch of text: split at every "|", each piece trimmed of
// blanks; empty pieces and pieces without ":" are skipped.
QList<Message> splitBatch(const QString& text);
std::optional<Message> parsePiece(const QString& piece);

// The bytes of one connection that are not yet taken as messages. Only whole
// UTF-16 code units are ever decoded, and every message up to the last "|"
// is taken at once, so steady traffic never holds a finished message back.
// The unterminated tail is capped: a peer that sends without ever ending a
// message cannot make the process hold unbounded memory.
class ReceiveBuffer {
public:
    // Before a slot has given the right password it has no business sending
    // more than a handshake line; afterwards a whole event file or journal
    // travels as one message.
    static constexpr qsizetype LoginLimit = 8 * 1024;
    static constexpr qsizetype SessionLimit = qsizetype(256) * 1024 * 1024;
    // What a server takes from a logged-in station in one message: a
    // station sends change batches, answers and notices, never a whole
    // event; far more than the largest of those, far less than a journal.
    static constexpr qsizetype StationLimit = qsizetype(16) * 1024 * 1024;
    // The room kept between messages once a large one is taken.
    static constexpr qsizetype KeptCapacity = qsizetype(1) * 1024 * 1024;

    explicit ReceiveBuffer(qsizetype limit = SessionLimit) : m_limit(limit) {}

    qsizetype limit() const { return m_limit; }
    void setLimit(qsizetype limit) { m_limit = limit; }

    // Adds received bytes. False when the unterminated tail is now over the
    // limit: the buffer is emptied and the connection is to be dropped.
    bool append(const QByteArray& bytes);
    // Adds what the device has waiting, read straight into this buffer.
    bool readFrom(QIODevice& device);
    // Makes room for a message of about this many bytes the peer announced
    // (a join's journal), kept until a message that large has been taken:
    // growing to tens of megabytes piece by piece copies what is held again
    // at every step. Never more than the limit.
    void expect(qsizetype bytes);
    // Bytes held, taken or not.
    qsizetype size() const { return m_bytes.size(); }
    // Bytes of room held, with the room before the held bytes that taking
    // messages leaves.
    qsizetype capacity() const { return const_cast<QByteArray&>(m_bytes).data_ptr().allocatedCapacity(); }
    // True when at least one whole message is held.
    bool hasBatch() const { return m_batchEnd > 0; }
    // Every whole message held, in order; the unterminated tail stays.
    QList<Message> takeBatch();
    void clear();

private:
    bool scanAdded();

    QByteArray m_bytes;
    qsizetype m_limit = SessionLimit;
    qsizetype m_scanned = 0;   // bytes already searched for a terminator
    qsizetype m_batchEnd = 0;  // bytes up to and including the last terminator
    qsizetype m_expected = 0;  // the announced message not yet taken
};

// Texts in bodies ------------------------------------------------------

// A number field: the leading numeric part, to the nearest whole number
// (halves to even); an empty or non-numeric field is 0.
qint32 readNumber(const QString& field);

// A name a station declares of itself (host, program, types), trimmed and
// cleaned so that it cannot break the client tables it is copied into.
QString declaredText(const QString& text);

// What a station declares in ClientType: its mask, its names and the
// password it offers (kept as sent, to be compared and never logged).
struct ClientTypeBody {
    qint32 dataType = 0;
    QString programName;
    QString stockDataType;
    QString programType;
    QString password;
};
ClientTypeBody parseClientType(const QString& body);

// A body made of a number, ";" and the rest (ChangeData, SendData).
struct IndexedBody {
    qint32 index = 0;
    QString rest;
    bool hasSeparator = false;
};
IndexedBody splitIndexedBody(const QString& body);
// The same, the rest a view into the body; for a journal of megabytes.
struct IndexedView {
    qint32 index = 0;
    QStringView rest;
    bool hasSeparator = false;
};
IndexedView splitIndexedView(QStringView body);
// The ";"-separated items of a text, each copied once.
QStringList splitList(QStringView text);

// The first letter of every blank-separated word upper case, the rest lower
// case: how host names appear in client tables and logs.
QString properCase(const QString& text);

// The connection value of Connect and ReConnect: a host (client) or an event
// folder (server), then optionally "," and the password.
struct ConnectionValue {
    QString host;
    QString password;
};
ConnectionValue parseClientConnection(const QString& value);
// The folder loses one pair of enclosing double quotes before its blanks, so
// blanks outside the quotes keep them.
ConnectionValue parseServerConnection(const QString& value);
// The host, and "," and the password when there is one.
QString hostValue(const QString& host, const QString& password);

// The message text with the password of a ClientType or ReConnect body
// replaced, for everything that shows or records traffic.
QString withoutPassword(const QString& messageText);
QString bodyWithoutPassword(const QString& command, const QString& body);

// One entry of the client table sent in Network bodies.
struct ClientTableEntry {
    qint32 index = 0;
    QString name;
    QString address;
    QString programName;
    qint32 dataType = 0;
    QString programType;
    bool operator==(const ClientTableEntry&) const = default;
};
// A slot's entry: index, name, address, program name, mask, program type.
QString formatClientEntry(const ClientTableEntry& entry);
// The server's own entry has no program type field.
QString formatServerEntry(const ClientTableEntry& entry);
// The entry of a slot that is gone: the index and five empty fields.
QString goneClientEntry(qint32 index);

// An entry as a client stores it: index -1 goes to table position 0;
// positions outside 0 to SlotTableSize, and empty items, give nothing.
std::optional<ClientTableEntry> parseClientEntry(const QString& item);

// The keyword of the change record that says how results are confirmed; the
// rest of the record is the refresh type.
inline const QString RefreshTypeRecord = QStringLiteral("確定方式");
// What applying a refresh-type record does to the line: the server process
// runs the refresh timer itself and hears the setting through its own line,
// whichever program it is; a client's end has no timer to set.
void applyRefreshTypeRecord(clsNetwork* network, const QString& refreshType);

// The request a client sends the server (RequestData) for the identity of
// the event it serves: a stamp its folder keeps, the same on any day and
// new for a folder made afresh. NoEventIdentity answers it where the folder
// could keep none.
inline const QString EventIdentityRequest = QStringLiteral("EventIdentity");
inline const QString NoEventIdentity = QStringLiteral("-");

} // namespace MainLine
