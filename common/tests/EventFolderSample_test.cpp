/*
 * Measures how well EventFolder::ListLines tells code page 932 lists from UTF-8 ones, on random
 * lists made of real names. Sample loads the names from a data file, Lists draws rows from them,
 * and corpora() pairs each kind of list with the encoding it is written in and a closure that
 * makes its bytes. The test draws up to 200 lists from each corpus, compares the reader's answer
 * with that encoding and counts the misjudged. The draws share one seeded generator, so the order
 * of calls decides which lists are made.
 */
#include <common/EventFolder.h>

#include <tests/support/SourceTree.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

QString SamplePath()
{
    return SourceTree::path(QStringLiteral("common/tests/data/list-encoding-sample.txt"));
}

// Entries held out of the text the list weights were drawn from
// (tools/list-encoding/build.py): a Japanese dictionary's surnames, given
// names, places and organisations with their readings and romaji, and the
// words and names of other languages.
struct Sample {
    struct Japanese {
        QString text;
        QString reading;
        QString romaji;
    };
    std::map<QString, std::vector<Japanese>> japanese; // sei, mei, place, org
    std::map<QString, QStringList> others;            // by language

    static const Sample& get()
    {
        // Loaded once, on the first call. A file that cannot be opened leaves both maps empty,
        // which the test's first assertions catch before a name is drawn.
        static const Sample sample = [] {
            Sample made;
            QFile file(SamplePath());
            if (!file.open(QIODevice::ReadOnly))
                return made;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                if (line.isEmpty() || line.startsWith(u'#'))
                    continue;
                const QStringList f = line.split(u'\t');
                // Four tab-separated fields are a kind, text, reading and romaji; two are a
                // language and a word. Lines with another number of fields are dropped without a
                // message.
                if (f.size() == 4)
                    made.japanese[f[0]].push_back({f[1], f[2], f[3]});
                else if (f.size() == 2)
                    made.others[f[0]] << f[1];
            }
            return made;
        }();
        return sample;
    }
};

// Half-width katakana of a full-width reading; empty where the reading has
// a kana half-width katakana lack.
QString halfWidth(const QString& katakana)
{
    // The order follows the half-width block from U+FF61 on, so an index here is an offset there.
    // ア stands at 16 and gives U+FF71, ｱ; moving a character would shift the result.
    static const QString full = QStringLiteral("。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン");
    QString half;
    // Form D splits a voiced kana into its base and a combining mark, as half-width text writes
    // it: ガ becomes カ and U+3099, then ｶﾞ, two characters.
    for (const QChar c : katakana.normalized(QString::NormalizationForm_D)) {
        if (c == QChar(0x3099)) {
            half += QChar(0xFF9E);
            continue;
        }
        if (c == QChar(0x309A)) {
            half += QChar(0xFF9F);
            continue;
        }
        const qsizetype at = full.indexOf(c);
        if (at < 0)
            return QString();
        half += QChar(char16_t(0xFF61 + at));
    }
    return half;
}

class Lists {
public:
    explicit Lists(unsigned seed) : m_random(seed), m_sample(Sample::get()) {}

    // Both ends are included. The pools given to among() must not be empty, since the range would
    // then run from 0 to -1.
    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    template <typename T> const T& among(const std::vector<T>& pool) { return pool[number(0, int(pool.size()) - 1)]; }
    // Returns a copy, unlike the overload above, because className() passes a temporary list that
    // a reference would outlive.
    QString among(const QStringList& pool) { return pool[number(0, int(pool.size()) - 1)]; }
    const Sample::Japanese& ja(const char* kind) { return among(m_sample.japanese.at(QString::fromLatin1(kind))); }
    QString className() { return among(QStringList{"M21A", "W21A", "M35", "W20", "ME", "WE", "M12", "Open"}); }

    QString romajiRow(int id)
    {
        const Sample::Japanese& sei = ja("sei");
        const Sample::Japanese& mei = ja("mei");
        const QString club = number(0, 1) ? QStringLiteral("OLC") : ja("place").romaji + QStringLiteral(" OC");
        if (sei.romaji.isEmpty() || mei.romaji.isEmpty())
            return QStringLiteral("%1,%2,Yamada Taro,%3").arg(id).arg(className(), club);
        // The last arg() fills its places in one pass, so a percent sign in a drawn name is not
        // taken for a place marker.
        return QStringLiteral("%1,%2,%3 %4,%5").arg(id).arg(className(), mei.romaji, sei.romaji, club);
    }

    // A code page 932 row in one of the shapes organisers write.
    QString japaneseRow(int shape, int id)
    {
        const Sample::Japanese& sei = ja("sei");
        const Sample::Japanese& mei = ja("mei");
        const Sample::Japanese& club = number(0, 1) ? ja("place") : ja("org");
        switch (shape) {
        case 0: // a full row
            return QStringLiteral("%1,%2,%3 %4,%5 %6,%7").arg(id).arg(className(), sei.text, mei.text, sei.reading,
                                                                   mei.reading, club.text);
        case 1: { // romaji with a Japanese club
            QString row = romajiRow(id);
            // Cuts the romaji row behind its last comma and puts the Japanese club there:
            // "7,M35,Ken Sato,OLC" keeps "7,M35,Ken Sato,".
            return row.left(row.lastIndexOf(u',') + 1) + club.text;
        }
        case 2: // a given name only
            return QStringLiteral("%1,%2,%3,OLC").arg(id).arg(className(), mei.text);
        case 3: { // half-width katakana
            const QString half = halfWidth(sei.reading) + u' ' + halfWidth(mei.reading);
            // With neither reading convertible, half is the lone space, of size 1, and the
            // surname's own text is used instead.
            return QStringLiteral("%1,%2,%3,%4").arg(id).arg(className(), half.size() > 1 ? half : sei.text,
                                                           halfWidth(club.reading));
        }
        case 4: { // a class named by a kana
            const QString kana = halfWidth(mei.reading);
            // Takes one to three characters, a voiced mark counting as one: from ｶﾞｸ, two give ｶﾞ.
            return QStringLiteral("%1組,%2").arg(kana.isEmpty() ? QStringLiteral("ｲ") : kana.left(number(1, 3))).arg(id);
        }
        default: // a place or organisation alone
            return QStringLiteral("%1,%2,Suzuki Ken,%3").arg(id).arg(className(), club.text);
        }
    }

    // A UTF-8 row of the language's names and words.
    QString otherRow(const QStringList& words, int id)
    {
        // A word beyond ASCII in every row: a row of ASCII alone reads the
        // same in both encodings.
        QString beyond;
        // Draws until a word holds a character beyond ASCII, so each language in the sample needs
        // at least one such word or the loop does not end.
        do
            beyond = among(words);
        while (std::all_of(beyond.begin(), beyond.end(), [](QChar c) { return c.unicode() < 0x80; }));
        QStringList name{beyond, among(words)};
        if (number(0, 1))
            name.swapItemsAt(0, 1);
        return QStringLiteral("%1,%2,%3,%4").arg(id).arg(className(), name.join(u' '), among(words));
    }

private:
    std::mt19937 m_random;
    const Sample& m_sample;
};

enum class Written { Cp932, Utf8, Joined };

struct Corpus {
    std::string name;
    Written written;
    std::function<QByteArray(Lists&)> list;
};

// A list of rows, every one made by the row maker, or one of them among
// rows of romaji.
QString listOf(Lists& m, bool alone, const std::function<QString(int)>& rowOf)
{
    QString text = QStringLiteral("ID,Class,Name,Club\r\n");
    const int rows = m.number(1, 20);
    // Drawn even when alone is false, so both forms use up the same number of draws before their
    // rows begin.
    const int odd = m.number(1, rows);
    for (int row = 1; row <= rows; ++row)
        text += (!alone || row == odd ? rowOf(row) : m.romajiRow(row)) + QStringLiteral("\r\n");
    return text;
}

QString japaneseList(Lists& m, int shape, bool alone)
{
    return listOf(m, alone, [&](int row) { return m.japaneseRow(shape, row); });
}

QString otherList(Lists& m, const QStringList& words, bool alone)
{
    return listOf(m, alone, [&](int row) { return m.otherRow(words, row); });
}

std::vector<Corpus> corpora()
{
    static const char* const Shapes[] = {"full rows", "romaji rows with Japanese clubs", "given names only",
                                         "half-width katakana rows", "class rows of a kana", "places and organisations"};
    std::vector<Corpus> made;
    // The bound has to match both Shapes and the cases of japaneseRow, where shape 5 falls to the
    // default. This gives 12 corpora; each language below adds five, so 15 languages make 87 in
    // all.
    for (int shape = 0; shape < 6; ++shape)
        for (const bool alone : {false, true})
            made.push_back({std::string("code page 932, ") + Shapes[shape] + (alone ? ", one among romaji rows" : ""),
                            Written::Cp932, [shape, alone](Lists& m) { return TestFiles::cp932(japaneseList(m, shape, alone)); }});
    for (const auto& [language, words] : Sample::get().others) {
        const std::string name = language.toStdString();
        made.push_back({"UTF-8 " + name, Written::Utf8,
                        [words](Lists& m) { return otherList(m, words, false).toUtf8(); }});
        made.push_back({"UTF-8 " + name + ", one row among romaji rows", Written::Utf8,
                        [words](Lists& m) { return otherList(m, words, true).toUtf8(); }});
        made.push_back({"code page 932, then UTF-8 " + name, Written::Joined, [words](Lists& m) {
                            return TestFiles::cp932(japaneseList(m, m.number(0, 5), m.number(0, 1)))
                                   + otherList(m, words, false).toUtf8();
                        }});
        made.push_back({"UTF-8 " + name + ", then code page 932", Written::Joined, [words](Lists& m) {
                            return otherList(m, words, false).toUtf8()
                                   + TestFiles::cp932(japaneseList(m, m.number(0, 5), m.number(0, 1)));
                        }});
        made.push_back({"code page 932 with a UTF-8 " + name + " row appended", Written::Joined, [words](Lists& m) {
                            // A single UTF-8 row has to be enough to get the list refused. Its id,
                            // 99, lies beyond the 1 to 20 that listOf gives.
                            return TestFiles::cp932(japaneseList(m, m.number(0, 5), m.number(0, 1)))
                                   + (m.otherRow(words, 99) + QStringLiteral("\r\n")).toUtf8();
                        }});
    }
    return made;
}

bool hasBeyondAscii(const QByteArray& bytes)
{
    // The cast matters where char is signed, as bytes from 0x80 up would compare as negative.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
}

// Lists made of held-out names in the shapes organisers write, each in the
// encoding it was written in: every code page 932 list reads as written,
// every UTF-8 list and every list joined of the two is refused.
TEST(ListEncodings, ListsOfHeldOutNamesAreTakenAsWritten)
{
    const Sample& sample = Sample::get();
    ASSERT_EQ(sample.japanese.size(), 4u) << qPrintable(SamplePath());
    ASSERT_GE(sample.others.size(), 15u);
    constexpr int ListsOfACorpus = 200;
    // One maker serves all corpora, so adding or moving a corpus changes the lists of those after
    // it.
    Lists maker(163);
    const QString path = QStringLiteral("/event/Startlist.dat");
    int misjudged = 0;
    int lists = 0;
    for (const Corpus& corpus : corpora()) {
        SCOPED_TRACE(corpus.name);
        int wrong = 0;
        int made = 0;
        QStringList seen;
        for (int n = 0; n < ListsOfACorpus; ++n) {
            const QByteArray bytes = corpus.list(maker);
            // Pure ASCII reads the same in both encodings and has no right answer, so such a list
            // is left out of both counts.
            if (!hasBeyondAscii(bytes))
                continue;
            ++made;
            const Result<QStringList> got = EventFolder::ListLines(bytes, path, true);
            QStringDecoder written("windows-31j");
            // A code page 932 list must be accepted with its lines unchanged, including the empty
            // one behind the last line end. For the others a refusal is enough, whatever its
            // reason.
            const bool right = corpus.written == Written::Cp932
                                   ? got.ok() && *got == QString(written(bytes)).split(QStringLiteral("\r\n"))
                                   : !got.ok();
            if (!right) {
                ++wrong;
                // Keeps three examples for the failure message. They are shown as UTF-8, so code
                // page 932 names in them appear garbled.
                if (seen.size() < 3)
                    seen << QString::fromUtf8(bytes).left(400);
            }
        }
        std::printf("%-70s %4d of %4d misjudged\n", corpus.name.c_str(), wrong, made);
        // An expectation, not an assertion, so that the remaining corpora are still measured after
        // one fails.
        EXPECT_EQ(wrong, 0) << seen.join(QStringLiteral("\n----\n")).toStdString();
        misjudged += wrong;
        lists += made;
    }
    std::printf("all corpora: %d of %d lists misjudged\n", misjudged, lists);
}

} // namespace
