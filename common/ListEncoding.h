#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The one judgement of an event list's encoding. Any list of code page 932
// may happen to be valid UTF-8 too ("莉子" is "从q"), and a UTF-8 one code
// page 932 too ("MUÑOZ" is "MUﾃ前Z"), so no byte pattern tells them apart:
// each line is read both ways and each reading weighed by how likely it is
// as a line of an entry list, by weights drawn from names as lists write
// them (tools/list-encoding/build.py), and by what the names never showed
// either way: a reading that holds what no name holds (a stray sign, "·";
// a Latin letter against half-width katakana in one word, "Bﾃｸ") is the
// less likely for it, never a reason to doubt the other. A list is read as
// code page 932 without a word where no line of it is a plausible UTF-8
// line likelier so by a margin, or where code page 932 is the likelier
// reading of the whole by the sure margin; refused as UTF-8 or as two
// exports joined only where that reading leads every other by the margin
// and each of its parts holds a line sure of its encoding; and otherwise
// left to the operator. Every list not read carries the readings to offer,
// the likeliest first, each of which reads every line as the list reader
// does.
namespace ListEncoding {

// How a list's lines are taken: all in code page 932, all in UTF-8, or two
// parts joined at a line, each in its own encoding (cat of two exports).
struct Reading {
    enum class Kind { Cp932, Utf8, Joined };
    Kind kind = Kind::Cp932;
    // Joined: the first line of the second part (from 1), and whether the
    // first part is the UTF-8 one.
    qsizetype secondFrom = 0;
    bool utf8First = false;

    // Whether the reading takes the line (from 1) as UTF-8.
    bool takesAsUtf8(qsizetype line) const;
    bool operator==(const Reading&) const = default;
};

// A line of the list in both readings; a reading the bytes lack is null.
struct TwoReadings {
    qsizetype number = 0;
    QString utf8;
    QString cp932;
};

enum class Verdict {
    Cp932,  // read as code page 932 (or UTF-16LE with its mark) without a word
    Utf8,   // refused: sure it was saved as UTF-8
    Joined, // refused: sure it is two parts in different encodings
    Unsure, // the operator chooses among the readings
    Mixed,  // refused: no reading of one or two parts reads every line
};

struct Judgement {
    Verdict verdict = Verdict::Cp932;
    // Every verdict but Cp932: the readings to offer, likelier first (Utf8
    // and Joined: the reading decided on first), each reading every line
    // (Text() gives it); Mixed, which no reading of one or two parts reads:
    // code page 932 as the list reader reads any list.
    QList<Reading> readings;
    // Utf8, Joined and Unsure: the lines the readings differ on that the
    // judgement was least sure of, in line order; Mixed: none.
    QList<TwoReadings> doubtful;
    // Joined and Mixed: the lines beyond ASCII the reading takes as UTF-8
    // and as code page 932.
    QList<qsizetype> utf8Lines;
    QList<qsizetype> cp932Lines;
};

// The judgement's settings, in the weights' hundredths of a natural
// logarithm: a plausible line of UTF-8 this much likelier so keeps a list
// from being read without a word (ask); the likeliest reading leads every
// other by sure to be decided alone; a line leaning further than part by
// the weights alone makes its part sure; and the likelihood a list written
// in UTF-8, and one joined of two encodings, start with against a list of
// code page 932.
struct Settings {
    qint64 ask = 0;
    qint64 sure = 0;
    qint64 part = 0;
    qint64 utf8Prior = 0;
    qint64 joinedPrior = 0;

    // Those tools/list-encoding/build.py set with the weights, which Judge
    // takes.
    static Settings Drawn();
};

Judgement Judge(const QByteArray& bytes);
// Under other settings, for the tool that sets them.
Judgement Judge(const QByteArray& bytes, const Settings& settings);

// The lines of a list's bytes, each without its line end, cut where the
// list reader cuts them into rows (CbasGeneral::TextRows).
QList<QByteArray> Lines(const QByteArray& bytes);

// The list's whole text in the reading, its lines ended with CR LF; none
// where the reading takes as UTF-8 a line that reads as code page 932
// alone. Code page 932, and a line that reads in neither encoding, is read
// as the list reader reads it: the user-defined area too, a lead byte the
// file was cut after let go, the decoder's mark for what it cannot make
// out.
std::optional<QString> Text(const QByteArray& bytes, const Reading& reading);

// How likely the text is as a line of an entry list: the natural logarithm
// in hundredths. Exposed for the tests that hold it to the weights' drawer.
qint64 LineWeight(const QString& text);
// The character's class in the weights, by name, as the drawer names it.
QString ClassName(char32_t character);

} // namespace ListEncoding
