#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// How the lines of one event-folder text file end, decided once for the
// whole file, so that its reader, its appender and the mending of its last
// lines cut it at the same places. A file is read through this, and anything
// that adds lines to a file asks this what to write.
class TextLineEnds {
public:
    // Decided from the end of the file's first line. `start` is the file's
    // text from its beginning (after a byte-order mark), at least up to its
    // first LF when it has one, else the whole text.
    static TextLineEnds of(QStringView start);
    // True when `start` reaches far enough into the file for of(): past its
    // first LF. A file without one is read whole to be told.
    static bool settledBy(QStringView start);

    // Tells a file's line ends as of() does from its whole text, taking the
    // text piece by piece from the start and keeping no more of it than its
    // first line: where that line ends with a CR alone, the rest is only
    // looked through for an LF. Each piece is read once.
    class Reader {
    public:
        // Takes the text that follows what was taken so far; true once the
        // decision stands, whatever follows.
        bool take(QStringView piece);
        // The decision from what was taken: the whole text's when take()
        // never returned true.
        TextLineEnds ends() const;

    private:
        QString m_head;             // up to just past the first line's end
        qsizetype m_firstEnd = -1;  // its first CR or LF
        qsizetype m_scanned = 0;    // how far m_head was looked at
        bool m_headRead = false;    // the first line's end is in m_head
        bool m_lfFurtherOn = false; // an LF stands somewhere behind it
        bool m_settled = false;
    };

    // True for a file whose lines end at every LF: its first line ends with
    // an LF alone.
    bool everyLf() const { return m_kind == Kind::Lf; }
    // True for a file of lines that a CR alone ends, without an LF: every
    // CR ends a line, and an added line ends with a CR alone.
    bool everyCr() const { return m_kind == Kind::Cr; }
    // What ends a line added to the file.
    QString lineEnd() const;

    // The lines of the file's whole text. A text ending in a line end gives
    // an empty last line; an empty text gives one empty line.
    QStringList split(QString text) const;

    // The rows of a list among the lines split() cut it into: a CR or LF
    // (or a run of them) left inside a line ends a row where it splits the
    // line into a row with as many fields as the list's first line (its
    // header, or its first row where it has none) and a rest that holds as
    // many at least, whatever the file's other line ends. A line end inside
    // a value ("L<LF>F2,6" in a list of two fields) stays there. Fields are
    // counted by their commas, which both encodings of the event files and
    // their bytes alike hold as one character each.
    static QStringList rows(QStringList lines);

    // The functions below look at the file's end only. `end` is its text
    // from any point before its last line end of its own (the last CR LF of
    // a CR LF file, the last LF or CR of the others), or the whole text.

    // Where in `end` the text behind the last line end of its own starts;
    // -1 when `end` holds none, and a caller that did not pass the whole
    // text must read further back. Only a CR read from the file, never one
    // taken for one before a cut, counts here: `end` may begin with an LF.
    qsizetype lastOwnEnd(QStringView end) const;
    // Where in `end` the file's last line starts when nothing ends it;
    // end.size() when the file ends with a line end (or is empty).
    qsizetype unfinishedLineStart(QStringView end) const;

    // How to end the lines behind the file's last line end of its own
    // before a line is added behind them: take `cut` characters off the
    // end, then write `add`. Nothing for an empty file or one whose last
    // line is ended with its own end already.
    struct Finish {
        qsizetype cut = 0;
        QString add;
    };
    Finish finishLastLines(QStringView end) const;

private:
    enum class Kind { CrLf, Lf, Cr };
    explicit TextLineEnds(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::CrLf;
};
