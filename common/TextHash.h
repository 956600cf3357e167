#pragma once

#include <QHash>
#include <QStringView>

#include <cstring>

// A hash of text for the tables a large event fills and reads most: the keys
// of the model's collections and the kinds of the change journal. Qt hashes
// text with AES instructions where the processor has them, and on some
// virtual machines each of those costs a hundred times a plain multiply (a
// switch between vector widths is trapped): a join of 10,000 runners spent a
// quarter of its time there. This one mixes four characters at a time with
// multiplies and shifts; its start comes from Qt's per-process seed, so the
// collisions stay out of reach of anyone who cannot read the seed.
struct TextHash {
    // Tables keyed by QString are searched with a view, without a copy.
    using is_transparent = void;

    size_t operator()(QStringView text) const
    {
        static const quint64 seed = quint64(QHashSeed::globalSeed()) | 1;
        quint64 h = mix(seed ^ (quint64(text.size()) * 0x9e3779b97f4a7c15ull));
        const QChar* p = text.data();
        qsizetype left = text.size();
        for (; left >= 4; left -= 4, p += 4) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            h = mix(h ^ word);
        }
        if (left > 0) {
            quint64 word = 0;
            std::memcpy(&word, p, size_t(left) * sizeof(QChar));
            h = mix(h ^ word ^ seed);
        }
        return size_t(h);
    }

private:
    static quint64 mix(quint64 x)
    {
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 31;
        x *= 0x94d049bb133111ebull;
        return x ^ (x >> 29);
    }
};
