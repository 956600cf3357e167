#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace basFileControl {
struct ChangeAppend;
}

// What the server says to a station whose change it did not journal, and
// how the station puts it to its operator. The change is relayed to no one
// then, so the sender alone holds it, in its operation history and nowhere
// else: its operator must learn which change was lost, and why, or take it
// for saved.
//
// The body: the user index the change came with, ";", the reason word, the
// number of records in the change and the server's word on the failure
// ("," between the three), then the first records of the change, cut short,
// ";" before each.
namespace ChangeRefusal {

enum class Reason {
    NotWritten,   // the journal could not be written (a full disk, a folder made read-only)
    TooLong,      // a record longer than the journal takes
    BadCharacter, // a record holding a line break or NUL
    Other,        // a word this station does not know
};

// The records the message names, each at most CbasGeneral::RecordQuoteLength
// characters: enough to tell the change, however large it was.
inline constexpr int NamedRecords = 20;

struct Refusal {
    qint32 index = 0;
    Reason reason = Reason::Other;
    QString reasonWord;
    qint64 recordCount = 0;
    QString detail;
    QStringList records;
};

// The server's message for a change (its user index and records) that the
// journal did not take, for the reason the journal gave in its result.
QString message(qint32 index, const QString& records, const basFileControl::ChangeAppend& result);

// The refusal a ChangeRefused body carries; nothing when it carries none.
std::optional<Refusal> parse(const QString& body);

// What the station's window says: that the change was not saved, why, and
// which records it held.
QString operatorText(const Refusal& refusal);

// A record as a refusal names it: one line, cut short.
QString namedRecord(const QString& record);

// For an end that passes its stations' changes on to the server under its
// own index: who sent each, so that a refusal reaches the station whose
// change it was. The server answers the changes of one link in the order it
// took them, each with its relay or a refusal (a change of blank records
// with neither); a change is known by its first record.
class ChangeSenders {
public:
    struct Sender {
        qint32 slot = 0;
        quint64 connection = 0;
        qint32 index = 0; // the user index the station gave its change
    };
    // Changes passed on and not answered that are remembered; older ones
    // are forgotten (their answers came long ago, unrecognised).
    static constexpr std::size_t Kept = 256;

    void sent(const Sender& sender, const QString& records);
    // A change of this end came back relayed: it, and any before it, are
    // answered.
    void saved(const QString& records);
    // The sender of a refused change, which is answered with those before
    // it; nothing when none is known.
    std::optional<Sender> refused(const Refusal& refusal);
    void clear() { m_changes.clear(); }
    std::size_t size() const { return m_changes.size(); }

private:
    struct Change {
        Sender sender;
        QString firstRecord;
    };
    std::optional<Sender> answered(const QString& firstRecord);

    std::deque<Change> m_changes;
};

} // namespace ChangeRefusal
