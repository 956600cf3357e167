#pragma once

#include <common/EventFolder.h>
#include <common/Result.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>
#include <optional>

// The server's access to the event folder: reading the event files, adding
// to the change journal and writing the logs. Every call opens and closes
// its file, so other programs may read the folder between calls. A file is
// appended to in its own encoding (UTF-16LE when it starts with FF FE, code
// page 932 otherwise); a new journal is UTF-16LE, new logs code page 932.
namespace basFileControl {

inline constexpr char ChangeFile[] = "Change.dat";
inline constexpr char ClassFile[] = "Class.dat";
inline constexpr char ControlFile[] = "Control.dat";
inline constexpr char StartListFile[] = "Startlist.dat";
inline constexpr char OldStartListFile[] = "Startlist.csv";
inline constexpr char SpareFile[] = "Spare.dat";
inline constexpr char OpenFile[] = "Open.dat";
inline constexpr char OldOpenFile[] = "Open.csv";
inline constexpr char OptionFile[] = "Option.dat";
inline constexpr char NetworkLogFile[] = "Network.log";
// The event's identity: a stamp the server writes once into a folder that
// has none, so that stations tell one event from another whatever the day.
inline constexpr char EventIdentityFile[] = "EventIdentity.dat";
inline constexpr char MessageLogFile[] = "Message.log";
inline constexpr char OperationLogFile[] = "Operation.log";

// The time of the log stamps; the system clock when not given.
using Clock = std::function<QDateTime()>;
// The name of a client index (-1: the server) for Operation.log.
using ClientNameLookup = std::function<QString(qint32 clientIndex)>;
// Asks the operator a yes/no question (title, text); true for yes.
using Question = std::function<bool(const QString& title, const QString& text)>;

// The stamp every log line starts with.
QString LogStamp(const QDateTime& time);

// The longest change record the journal takes, in UTF-16 bytes. The longest
// record a station builds is far below it; a record of megabytes would only
// freeze every client that replays it.
inline constexpr qsizetype MaxChangeRecordBytes = 64 * 1024;

// What became of an append to the journal.
struct ChangeAppend {
    Status status;
    // The records as the journal gives them back when it is read: a code
    // page 932 journal stores "?" for a character it cannot hold.
    QString stored;
    // The failed append could not be cut off again either: the journal's end
    // is unknown, and nothing more may be appended to it.
    bool damaged = false;
    // The records themselves were refused (a line break, NUL or length),
    // rather than the file failing.
    bool refused = false;
    // Why, for the first record the journal would not take: the station is
    // told the journal's own reason, not one worked out again from records
    // that may hold several faults.
    enum class Fault { None, LineBreak, TooLong };
    Fault fault = Fault::None;
    // The size in UTF-16 bytes of the record that was too long.
    qsizetype faultBytes = 0;

    bool ok() const { return status.ok(); }
    const QString& error() const { return status.error(); }
};

// Appends each non-blank ";"-separated record to Change.dat as one line,
// starting a missing or empty file with its "Version,1" header. Lines end as
// the journal's reader cuts them (TextLineEnds), and a last line that lacks
// that end is finished first. The records
// are on disk when this returns; on a failure nothing of them is left in
// the file. A record holding CR, LF or NUL would break the journal's lines,
// and one longer than MaxChangeRecordBytes is no record a station makes:
// the whole call is refused then. Any other control character is made a
// blank, as loading the journal would (CleanEventFileLine). What is stored
// is the records as they were written: cleaned, trimmed, blank ones left
// out, joined by ";".
ChangeAppend AppendChangeData(const QString& folder, const QString& records);
// Whether a record holds what would break the journal's lines (CR, LF, NUL),
// so that the append refuses it.
bool BreaksJournalLine(const QString& record);

// Change.dat held open by the server from one append to the next, so that
// a burst of changes costs one write and one flush rather than an open,
// write, flush and close each. Each append works as AppendChangeData: the
// file may be read, or even replaced, by others between appends.
class ChangeJournal {
public:
    explicit ChangeJournal(const QString& folder);
    // A test stands a slow disk in for the file by overriding Append.
    virtual ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    const QString& folder() const { return m_folder; }
    // Appends several bodies of records, each as AppendChangeData takes one,
    // in one write and one flush; one result per body, in order. A body
    // refused for what it holds is left out alone; a failed write fails
    // every body and leaves none of them in the file.
    virtual std::vector<ChangeAppend> Append(const QStringList& bodies);
    // How often the file was written and flushed.
    qint64 writes() const { return m_writes; }

private:
    Status openFile();
    void closeFile();

    QString m_folder;
    QString m_path;
    int m_fd = -1;
    bool m_created = false; // made by this object and not yet written whole
    qint64 m_writes = 0;
};

// Readies Change.dat for the server's first append. A last line that no
// line end finishes (a write cut short by a kill, a power cut or a full
// disk; its record was never acknowledged) is not replayed: its bytes go to
// a file of their own beside the journal ("Change.dat.cut1", the next free
// number), named in the note, and the journal keeps its whole lines. Lines
// that an LF alone ends behind the last CR LF of a CR LF journal (appended
// by a script or an editor) are ended with CR LF, so they stay lines. A
// one-byte file holding the first byte of the UTF-16LE mark is emptied, to
// be started as a new journal. A missing file is left alone. The value: a
// note naming what was mended, empty when nothing was. A failure: the
// journal is a folder, or cannot be appended to.
Result<QString> PrepareChangeData(const QString& folder);

// One log line each: the stamp, "," and the text. Line breaks in the text
// become blanks, so every entry stays one line.
Status WriteNetworkLog(const QString& folder, const QString& text, const Clock& now = {});
Status WriteMessageLog(const QString& folder, const QString& text, const Clock& now = {});
// Body: the sender's index (0 counts as the server, -1), then items, ";"
// before each; one line per non-blank item with the sender's name. A body
// without items writes nothing.
Status WriteOperationLog(const QString& folder, const QString& body, const ClientNameLookup& clientName,
                         const Clock& now = {});

// The lines of an event file with double quotes removed (the journal keeps
// them); nothing for a missing file, a failure for one that cannot be read.
// Where the encoding of a list is in doubt and choose is given, the operator
// chooses how it was saved (EventFolder::ReadListFileLines).
using Lines = Result<std::optional<QStringList>>;
Lines ReadClassList(const QString& folder, const EventFolder::ChooseReading& choose = {});
Lines ReadControlData(const QString& folder, const EventFolder::ChooseReading& choose = {});
Lines ReadSpareData(const QString& folder, const EventFolder::ChooseReading& choose = {});
Lines ReadOptionData(const QString& folder, const EventFolder::ChooseReading& choose = {});
Lines ReadChangeData(const QString& folder);
// The values of the event files travel ";"-joined in a message that "|"
// ends, and the change journal's records likewise: every field (the text
// between ",") of each line is cleaned as a change record's value is, so a
// ";", "|" or control character inside a value can neither split it nor cut
// the message short. keepListSeparator keeps ";" (Option.dat divides a line
// into entries with it). The value: the numbers (from 1) of the lines that
// were changed, in order.
QList<qsizetype> CleanEventFileLines(QStringList& lines, bool keepListSeparator = false);
// One line cleaned so; true when it changed.
bool CleanEventFileLine(QString& line, bool keepListSeparator = false);

// When only the older .csv name exists, the operator is asked whether to
// rename it; a declined rename gives nothing, a failed one a failure.
Lines ReadStartList(const QString& folder, const Question& ask, const EventFolder::ChooseReading& choose = {});
Lines ReadOpenData(const QString& folder, const Question& ask, const EventFolder::ChooseReading& choose = {});

} // namespace basFileControl
