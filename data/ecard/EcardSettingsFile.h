#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One setting line of a block: position 0 is a start line (value -1: the
// classes start on a start unit), 1-50 a control position and 51 a punching
// finish unit ("99:"), each with its unit number as value.
struct EcardControlEntry {
    qint32 position = 0;
    qint32 value = 0;
};

// A "**:" block of Control.dat: the classes of a course number or the class
// of a name, and the lines that follow it in file order.
struct EcardControlBlock {
    int lineNumber = 0; // 1-based line of the "**:" line
    std::optional<qint32> courseNo;
    QString className; // when the heading is no number
    QList<EcardControlEntry> entries;
};

struct EcardControlData {
    QList<EcardControlBlock> blocks;
    // The 1-based line at which reading stopped (a line that cannot be
    // taken), 0 when every line was read; the blocks hold what came before.
    int stopLine = 0;
    bool complete() const { return stopLine == 0; }
};

struct EcardSpareData {
    QList<qint32> cards; // in file order
    int stopLine = 0;    // as above
    bool complete() const { return stopLine == 0; }
};

// The readers of the class e-card setting files as the server delivers
// them: pure, so every station that needs the settings (the function
// library, the reading station, the class setting editor) reads them alike.
namespace EcardSettingsFile {

// One line of Control.dat, read alike by every reader; the readers differ
// only in what they do with a line that names no position.
struct ControlLine {
    enum Kind { Blank, Heading, Setting };
    Kind kind = Blank;
    // Heading: the text after "**:" up to a second ":", and that text as a
    // course number when it reads as a number.
    QString value;
    std::optional<qint32> courseNo;
    // Setting: position -1 when the key is no position (below 0, 51 to 98,
    // above 99).
    EcardControlEntry entry;
};
ControlLine readControlLine(const QString& line);

// One line of Spare.dat as a card number: nothing for a blank line or one
// that is no 32-bit whole number.
std::optional<qint32> readSpareCard(const QString& line);

// Control.dat: blank lines are skipped, each line is trimmed; the key is the
// text before the first ":", the value the text up to a second ":". Keys
// and values count by their leading number. Reading stops at a setting line
// before the first block, or at a key below 0 or from 51 to 98 or above 99.
EcardControlData readControlData(const QStringList& lines);

// Spare.dat: one card number a line, blank lines skipped. Reading stops at
// a line that is no 32-bit whole number, or a number already read or
// already held (isHeld).
EcardSpareData readSpareCards(const QStringList& lines, const std::function<bool(qint32)>& isHeld = {});

} // namespace EcardSettingsFile
