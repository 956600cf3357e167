#pragma once

#include <common/ListEncoding.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <random>
#include <vector>

// Entry lists made of the sources the list encoding weights were not drawn
// from (common/tests/data/list-encoding-heldout.txt, which
// tools/list-encoding/build.py writes), in the shapes organisers make them,
// each with what it was written as; and how the reader took each. The
// shapes are this file's own, made apart from those the weights' drawer
// sets its settings on.
namespace HeldOutLists {

// What a list was written as: code page 932, UTF-8, or parts of exports in
// each encoding joined; what a reading takes a list as says it alike.
using Written = ListEncoding::Reading;

struct List {
    QByteArray bytes;
    Written written;
};

// How the reader took a list, against what it was written as: read as
// written, asked (the operator chooses, the reading it was written in among
// those offered), refused rightly, garbled (read, refused with a conversion
// that garbles its names, or asked without its reading offered), kept out
// (a code page 932 list refused, or asked, without its reading to choose).
enum class Taken { Read, Asked, Refused, Garbled, KeptOut };
inline constexpr int TakenCount = 5;
const char* Name(Taken taken);

Taken Take(const List& list);
// Whether a list not read without a word offers first the reading it was
// written in (true of a list read).
bool WrittenFirst(const List& list);

// A source's lists, by shape.
struct Shape {
    QString name;
    // Whether its lists are whole lists of names or rows as organisers
    // make them, which may ask at most one in two hundred.
    bool wholeList = false;
    std::vector<List> lists;
};

// A list of any number of parts, each row in its own encoding, with the
// text it was written as, its lines ended with CR LF.
struct WrittenList {
    QByteArray bytes;
    QString text;
};

struct WrittenShape {
    QString name;
    std::vector<WrittenList> lists;
};

class Maker {
public:
    // The entries of the held-out file; empty where it cannot be read.
    Maker();

    // The sources of names beyond Japanese, and those of Japanese names
    // with their readings.
    QStringList nameSources() const;
    QStringList japaneseSources() const;

    // So many lists of each shape: code page 932 ones of a Japanese source,
    // UTF-8 ones of a name source, joined ones of both.
    std::vector<Shape> cp932Lists(const QString& japaneseSource, int count, unsigned seed) const;
    std::vector<Shape> utf8Lists(const QString& nameSource, const QString& japaneseSource, int count,
                                 unsigned seed) const;

    // So many lists of each shape beyond one encoding or two parts, and of
    // those the judgement found hardest, of every source: late rows added in
    // the other encoding (at the end, and with a row of the list's own
    // behind), three parts and more, lists of ASCII whose one text beyond
    // it in UTF-8 is a sign or a word of two letters, children's classes of
    // half-width given names with the club empty, and columns of readings.
    std::vector<WrittenShape> everyShape(int count, unsigned seed) const;

    bool empty() const { return m_names.empty() || m_japanese.empty(); }

private:
    struct Japanese {
        QString text;
        QString reading;
    };
    // source -> language -> kind -> texts
    std::map<QString, std::map<QString, std::map<QString, QStringList>>> m_names;
    // source -> kind -> entries
    std::map<QString, std::map<QString, std::vector<Japanese>>> m_japanese;
};

} // namespace HeldOutLists
