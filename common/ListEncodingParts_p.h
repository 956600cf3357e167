#pragma once

#include "ListEncoding.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <limits>
#include <vector>

namespace ListEncoding {

// The likeliest readings of a list, found line by line over the lines whose
// encoding tells (the others read alike either way): each in code page 932
// or in UTF-8, a line one encoding cannot read in the other, a line taken
// as UTF-8 adding what it leans, each change of encoding costing switchCost
// and a reading begun in UTF-8 utf8Prior. Each state of a line (its
// encoding, and whether the reading changed encoding by it) keeps its two
// likeliest readings so far, so that the likeliest reading in parts and
// the next are both at hand.
class PartsSearch {
public:
    struct Line {
        qsizetype number = 0; // from 1
        qint64 utf8Gain = 0;  // what taking it as UTF-8 adds to a reading
        bool cp932 = true;    // whether it reads in each encoding
        bool utf8 = true;
    };
    // A reading found: where it ends among the states of the last line.
    struct Found {
        int state = 0; // 1: in UTF-8; 2: changed encoding
        int rank = 0;
        qint64 score = 0;
        bool whole() const { return state < 2; }
        bool cp932Whole() const { return state == 0; }
    };

    PartsSearch(std::vector<Line> lines, const Settings& settings);

    // The readings the lines allow that may be offered, the likeliest
    // first: each encoding throughout where it reads every line, and the
    // two likeliest in parts.
    const std::vector<Found>& found() const { return m_found; }
    // The reading, its parts meeting where the list's lines (all of them)
    // show a later export's heading.
    Reading reading(const Found& found, const QList<QByteArray>& lines) const;

private:
    static constexpr qint64 Impossible = std::numeric_limits<qint64>::min();
    struct Step {
        qint64 score = Impossible;
        int from = -1; // the state of the line before, and its rank there
        int rank = 0;
    };
    using Steps = std::array<std::array<Step, 2>, 4>;

    std::vector<Line> m_lines;
    std::vector<Steps> m_steps;
    std::vector<Found> m_found;
};

} // namespace ListEncoding
