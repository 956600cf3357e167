#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// How the lines of one event-folder text file end, decided once for the
// whole file, so that its reader, its appender and the mending of its last
// line cut it at the same places. A file is read through this, and anything
// that adds lines to a file asks this what to write.
class TextLineEnds {
public:
    // Decided from the end of the file's first line. `start` is the file's
    // text from its beginning (after a byte-order mark), at least up to its
    // first LF when it has one; the whole text will do.
    static TextLineEnds of(QStringView start);

    // True for a file whose lines end at every LF: its first line ends with
    // an LF alone.
    bool everyLf() const { return m_everyLf; }
    // What ends a line added to the file.
    QString lineEnd() const;

    // The lines of the file's whole text. A text ending in a line end gives
    // an empty last line; an empty text gives one empty line.
    QStringList split(QString text) const;

    // How to finish the last line of a file whose text ends with `tail` (its
    // last two characters are enough) before a line is added behind it: take
    // `cut` characters off the end, then write `add`. Nothing for an empty
    // file or one whose last line is ended already.
    struct Finish {
        qsizetype cut = 0;
        QString add;
    };
    Finish finishLastLine(QStringView tail) const;

private:
    explicit TextLineEnds(bool everyLf) : m_everyLf(everyLf) {}

    bool m_everyLf = false;
};
