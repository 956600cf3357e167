#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The one judgement of an event list's encoding. Any list of code page 932
// may happen to be valid UTF-8 too ("莉子" is "从q"), and a UTF-8 one code
// page 932 too ("MUÑOZ" is "MUﾃ前Z"), so no byte pattern tells them apart:
// each line is read both ways and each reading weighed by how likely it is
// as a line of an entry list, by weights drawn from names as lists write
// them (tools/list-encoding/build.py), and by what the names never showed
// either way. A list's reading is the likeliest encoding of each of its
// lines, a change of encoding between two lines costing what lists joined
// of exports in two encodings are rare: one encoding, two exports joined
// and a late row of another editor amid them are one case. A list no line
// of which is a plausible UTF-8 line likelier so by a margin is read as
// code page 932 without a word; any other only where code page 932
// throughout leads every other reading the bytes allow by the sure margin.
// Every other list carries the readings to offer, the likeliest first, each
// of which reads every line as the list reader does.
namespace ListEncoding {

// How a list's lines are taken: in parts, each from its first line on in
// one encoding, the next in the other. One part is a list in code page 932
// (the default) or in UTF-8 throughout.
struct Reading {
    enum class Kind { Cp932, Utf8, Joined };
    struct Part {
        qsizetype from = 1; // its first line, from 1
        bool utf8 = false;
        bool operator==(const Part&) const = default;
    };
    // In line order, the first from line 1.
    QList<Part> parts{Part{}};

    Reading() = default;
    // One encoding throughout (Kind::Cp932 or Kind::Utf8).
    Reading(Kind whole) : parts{Part{1, whole == Kind::Utf8}} {}
    explicit Reading(QList<Part> inParts) : parts(std::move(inParts)) {}

    // Cp932 or Utf8 for a reading in one encoding throughout, else Joined.
    Kind kind() const;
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
    Utf8,   // sure it was saved as UTF-8
    Joined, // sure it is parts in different encodings
    Unsure, // the operator chooses among the readings
};

struct Judgement {
    Verdict verdict = Verdict::Cp932;
    // Every verdict but Cp932: the readings to offer, the likeliest first
    // (Utf8 and Joined: the reading decided on), each reading every line
    // (Text() gives it).
    QList<Reading> readings;
    // Every verdict but Cp932: a few lines to show both ways, in line
    // order: those the readings take apart that the judgement was least
    // sure of.
    QList<TwoReadings> doubtful;
    // Joined: the lines beyond ASCII the reading takes as UTF-8 and as code
    // page 932.
    QList<qsizetype> utf8Lines;
    QList<qsizetype> cp932Lines;
};

// The judgement's settings, in the weights' hundredths of a natural
// logarithm: a plausible line of UTF-8 this much likelier so keeps a list
// from being read without a word (ask); the likeliest reading leads every
// other by sure to be decided alone; a line leaning further than part by the weights alone makes its
// part sure; what a reading that begins in UTF-8 starts with against one
// that begins in code page 932; and what each change of encoding between
// two lines costs a reading.
struct Settings {
    qint64 ask = 0;
    qint64 sure = 0;
    qint64 part = 0;
    qint64 utf8Prior = 0;
    qint64 switchCost = 0;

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
