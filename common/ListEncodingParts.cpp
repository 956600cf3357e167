#include "ListEncodingParts_p.h"

#include <algorithm>

namespace ListEncoding {

namespace {

// Where the next part begins between two lines of different encodings: at
// an export's heading, a line of ASCII without a digit among those between
// (an entry's row holds its number), else at the later line.
qsizetype meetingPoint(const QList<QByteArray>& lines, qsizetype lastOfFirst, qsizetype firstOfSecond)
{
    for (qsizetype n = lastOfFirst + 1; n < firstOfSecond; ++n) {
        const QByteArray& line = lines[n - 1];
        if (!line.trimmed().isEmpty() && std::none_of(line.cbegin(), line.cend(), [](char b) { return b >= '0' && b <= '9'; }))
            return n;
    }
    return firstOfSecond;
}

} // namespace

PartsSearch::PartsSearch(std::vector<Line> lines, const Settings& settings)
    : m_lines(std::move(lines)), m_steps(m_lines.size())
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        for (int state = 0; state < 4; ++state) {
            const bool utf8 = state & 1;
            if (!(utf8 ? m_lines[i].utf8 : m_lines[i].cp932))
                continue;
            const qint64 gain = utf8 ? m_lines[i].utf8Gain : 0;
            std::array<Step, 2>& best = m_steps[i][state];
            const auto offer = [&](qint64 score, int from, int rank) {
                if (score > best[0].score) {
                    best[1] = best[0];
                    best[0] = {score, from, rank};
                } else if (score > best[1].score) {
                    best[1] = {score, from, rank};
                }
            };
            if (i == 0) {
                if (!(state & 2))
                    offer(gain - (utf8 ? settings.utf8Prior : 0), -1, 0);
                continue;
            }
            for (int from = 0; from < 4; ++from) {
                const bool change = bool(from & 1) != utf8;
                if (change ? !(state & 2) : (from & 2) != (state & 2))
                    continue;
                for (int rank = 0; rank < 2; ++rank)
                    if (const Step& before = m_steps[i - 1][from][rank]; before.score != Impossible)
                        offer(before.score + gain - (change ? settings.switchCost : 0), from, rank);
            }
        }
    if (m_steps.empty())
        return;
    const Steps& last = m_steps.back();
    // The two likeliest in parts, after each encoding throughout.
    std::vector<Found> ends = {{0, 0, last[0][0].score}, {1, 0, last[1][0].score}, {2, 0, last[2][0].score},
                               {3, 0, last[3][0].score}, {2, 1, last[2][1].score}, {3, 1, last[3][1].score}};
    const auto likelier = [](const Found& a, const Found& b) { return a.score > b.score; };
    std::stable_sort(ends.begin() + 2, ends.end(), likelier);
    ends.resize(4);
    std::erase_if(ends, [](const Found& end) { return end.score == Impossible; });
    std::stable_sort(ends.begin(), ends.end(), likelier);
    m_found = std::move(ends);
}

Reading PartsSearch::reading(const Found& found, const QList<QByteArray>& lines) const
{
    QList<Reading::Part> parts;
    int state = found.state;
    int rank = found.rank;
    for (size_t i = m_steps.size(); i-- > 0;) {
        const Step& step = m_steps[i][state][rank];
        const bool utf8 = state & 1;
        if (i == 0)
            parts.prepend({1, utf8});
        else if (bool(step.from & 1) != utf8)
            parts.prepend({meetingPoint(lines, m_lines[i - 1].number, m_lines[i].number), utf8});
        state = step.from;
        rank = step.rank;
    }
    return Reading(parts);
}

} // namespace ListEncoding
