#include <common/EventFolder.h>
#include <common/ListEncoding.h>
#if defined(VEZUVU_LIST_READER_BASE_BUILT) && defined(VEZUVU_LIST_READER_WHOLE_BUILT)
#define VEZUVU_LIST_READERS_BUILT
#include "EventFolderBase.h"
#include "EventFolderWhole.h"
#elif defined(VEZUVU_LIST_READER_BASE_BUILT)
#define VEZUVU_LIST_READERS_MISSING VEZUVU_LIST_READER_WHOLE_BUILT_MISSING
#elif defined(VEZUVU_LIST_READER_WHOLE_BUILT)
#define VEZUVU_LIST_READERS_MISSING VEZUVU_LIST_READER_BASE_BUILT_MISSING
#else
#define VEZUVU_LIST_READERS_MISSING VEZUVU_LIST_READER_BASE_BUILT_MISSING "; " VEZUVU_LIST_READER_WHOLE_BUILT_MISSING
#endif

#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace {

// How a list is taken: read as written, refused (as UTF-8, or as two
// encodings joined), or asked about, the operator choosing among readings.
enum class Taken { Read, Utf8, Joined, Asked };

Taken takenOf(const QByteArray& bytes)
{
    switch (ListEncoding::Judge(bytes).verdict) {
    case ListEncoding::Verdict::Cp932: return Taken::Read;
    case ListEncoding::Verdict::Utf8: return Taken::Utf8;
    case ListEncoding::Verdict::Joined: return Taken::Joined;
    case ListEncoding::Verdict::Unsure: break;
    }
    return Taken::Asked;
}

// Each rule of the lists' encodings on a list that only it decides, the
// lists written by the test's own encoders: katakana beside a digit, words
// of half-width katakana before kanji and against letters, names whose
// bytes read both ways, and UTF-8 lists of letters and signs. Each is taken
// as it was written or asked about, the reading it was written in among
// those offered; where a row names how, it is taken so, and its refusal
// holds the text said.
TEST(ListEncodings, EachRuleOfTheEncodingsDecidesItsOwnList)
{
    const auto cp932 = [](const char* text) { return TestFiles::cp932(QString::fromUtf8(text)); };
    const auto utf8 = [](const char* text) { return QByteArray(text); };
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray header = "ID,Name,Club\r\n";
    const QByteArray kanji = cp932("2,山田太郎,東京\r\n");
    const QString path = QStringLiteral("/event/Startlist.dat");
    using Kind = ListEncoding::Reading::Kind;
    struct Row {
        const char* name;
        QByteArray bytes;
        ListEncoding::Reading written; // a joined one's second part from its line
        std::optional<Taken> taken;    // where the rule decides alone
        QString said;                  // in the refusal
    } const rows[] = {
        // Half-width katakana a code page 932 list holds.
        {"katakana before a digit", header + cp932("1,ﾆｼ1,OLC\r\n"), {}, Taken::Read, {}},
        {"a voiced katakana word before a digit", header + cp932("1,ﾋｶﾞｼ2,OLC\r\n"), {}, Taken::Read, {}},
        {"katakana after a class's digits", header + cp932("1,M21ﾅｶ,OLC\r\n"), {}, Taken::Read, {}},
        {"katakana before a digit, beside kanji", header + cp932("1,ﾆｼ1,ﾋｶﾞｼ2\r\n") + kanji, {}, Taken::Read, {}},
        {"katakana after digits, beside kanji", header + cp932("1,M21ﾅｶ,ﾃｽ\r\n") + kanji, {}, Taken::Read, {}},
        {"a katakana before a kanji", header + cp932("1,ﾈ組,OLC\r\n"), {}, Taken::Read, {}},
        {"a katakana before a kanji, beside kanji", header + cp932("1,ﾈ組,ﾃｽﾄ組\r\n") + kanji, {}, {}, {}},
        {"a katakana before a mark, beside kanji", header + cp932("1,ﾃ、,ﾄア\r\n") + kanji, {}, {}, {}},
        {"katakana words against letters, beside kanji", header + cp932("1,ﾆｼA,OLﾆｼ\r\n3,ﾃｽTaro,ﾋｶﾞｼK\r\n") + kanji,
         {}, {}, {}},
        {"a two-kana given name alone", header + cp932("1,Suzuki,ﾐｶ\r\n"), {}, Taken::Read, {}},
        // Code page 932 names whose bytes are whole three-byte UTF-8 forms
        // ("莉子" is "从q"), a row's only Japanese, alone among ASCII rows
        // and beside a kanji row.
        {"a given name whose bytes are UTF-8, alone", header + cp932("1,Riko,OLC\r\n2,莉子,OLC\r\n"), {}, Taken::Read, {}},
        {"given names whose bytes are UTF-8, alone", header + cp932("1,莉乃,OLC\r\n2,Yamada Yu,茉優\r\n"), {}, {}, {}},
        {"a surname whose bytes are UTF-8, alone", header + cp932("1,﨑山 Ken,OLC\r\n"), {}, {}, {}},
        {"places whose bytes are UTF-8, alone", header + cp932("1,Suzuki Ken,茗荷谷\r\n2,Sato Yu,槇本\r\n"), {}, {}, {}},
        {"a given name whose bytes are UTF-8, beside kanji", header + cp932("1,莉子,OLC\r\n") + kanji, {}, Taken::Read, {}},
        {"places whose bytes are UTF-8, beside kanji", header + kanji + cp932("3,Sato Yu,茗荷谷\r\n4,Ito Ken,槇本\r\n"),
         {}, {}, {}},
        // UTF-8 lists of names.
        {"a Romanian club", header + utf8("1,Ana Pop,Orientare și Turism\r\n"), {Kind::Utf8}, {}, {}},
        {"names of hooked letters", header + utf8("1,Ɗanjuma Ɓello,OLC\r\n2,Ƙasim Ǝkua,OLC\r\n"), {Kind::Utf8}, {}, {}},
        {"a Greek name", header + utf8("1,Ελένη Παππά,OLC\r\n"), {Kind::Utf8}, {}, {}},
        {"a surname in capitals", header + utf8("1,MUÑOZ Ana,OLC\r\n"), {Kind::Utf8}, Taken::Utf8,
         "iconv -f UTF-8 -t UTF-16LE '/event/Startlist.dat'"},
        {"the UTF-8 mark, before bytes no UTF-8", mark + header + QByteArray("1,A\xFF,OLC\r\n"), {Kind::Utf8}, {}, {}},
        {"three-byte forms", header + utf8("1,山田,東京\r\n"), {Kind::Utf8}, Taken::Utf8,
         "iconv -f UTF-8 -t CP932 '/event/Startlist.dat'"},
        {"three-byte forms of Hangul", header + utf8("1,김민준,OLC\r\n"), {Kind::Utf8}, Taken::Utf8,
         "（シフトJISにない文字があるため、BOM 付きの UTF-16LE に）"},
        {"two-byte forms code page 932 cannot read", header + utf8("1,М21,OLC\r\n"), {Kind::Utf8}, Taken::Utf8, {}},
        // Signs no name holds, and a lone letter: the weights cannot tell.
        {"a sign against a number", header + utf8("1,±0,OLC\r\n"), {Kind::Utf8}, Taken::Asked,
         "2 行目：UTF-8 では「1,±0,OLC」、シフトJIS では「1,ﾂｱ0,OLC」"},
        {"a lone accented letter", header + utf8("1,é,OLC\r\n"), {Kind::Utf8}, Taken::Asked,
         "2 行目：UTF-8 では「1,é,OLC」、シフトJIS では「1,ﾃｩ,OLC」"},
        // Lists joining the two encodings.
        {"code page 932, then UTF-8 Japanese", header + kanji + utf8("3,髙橋翔,大阪\r\n"), ListEncoding::Reading({{1, false}, {3, true}}),
         Taken::Joined, "UTF-8 の行：3 行目"},
        {"code page 932, then a UTF-8 name code page 932 cannot read", header + kanji + utf8("3,Ștefan,X\r\n"),
         ListEncoding::Reading({{1, false}, {3, true}}), Taken::Joined, "UTF-8 の行：3 行目"},
        {"an added UTF-8 line that reads as code page 932 too", header + kanji + utf8("3,é,5°\r\n"),
         ListEncoding::Reading({{1, false}, {3, true}}), {}, {}},
        {"code page 932, then an export with the mark", header + kanji + mark + utf8("3,José,X\r\n"),
         ListEncoding::Reading({{1, false}, {3, true}}), Taken::Joined, "UTF-8 の行：3 行目"},
        {"code page 932, then UTF-8 Turkish names", header + kanji + utf8("3,Mehmet Yılmaz,X\r\n4,Ayşe Şahin,Y\r\n"),
         ListEncoding::Reading({{1, false}, {3, true}}), Taken::Joined, "UTF-8 の行：3, 4 行目"},
        {"code page 932, then UTF-8 Greek and Cyrillic names",
         header + kanji + utf8("3,Ελένη Παππά,X\r\n4,Иван Петров,Y\r\n"), ListEncoding::Reading({{1, false}, {3, true}}), Taken::Joined,
         "UTF-8 の行：3, 4 行目"},
        {"UTF-8 Latin names, then code page 932", header + utf8("1,Mehmet Yılmaz,X\r\n") + kanji,
         ListEncoding::Reading({{1, true}, {3, false}}), {}, {}},
        {"a UTF-8 row appended to code page 932", header + kanji + utf8("3,Björn Sørensen,José\r\n"),
         ListEncoding::Reading({{1, false}, {3, true}}), Taken::Joined, "UTF-8 の行：3 行目"},
        {"a UTF-8 line that reads both ways goes with the one above", header + kanji + utf8("3,髙橋翔,X\r\n4,José,Y\r\n"),
         ListEncoding::Reading({{1, false}, {3, true}}), Taken::Joined, "UTF-8 の行：3, 4 行目"},
        {"UTF-8, then code page 932", header + utf8("1,山田太郎,OLC\r\n") + kanji, ListEncoding::Reading({{1, true}, {3, false}}),
         Taken::Joined, "シフトJIS の行：3 行目"},
        {"UTF-8, a line neither encoding reads, then code page 932",
         utf8("ID,名前\r\n") + QByteArray("1,\x81\xAD\r\n") + kanji + cp932("3,鈴木\r\n"), ListEncoding::Reading({{1, true}, {3, false}}),
         Taken::Joined, "シフトJIS の行：3, 4 行目"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ListEncoding::Judgement judged = ListEncoding::Judge(row.bytes);
        const Taken taken = takenOf(row.bytes);
        if (row.taken)
            EXPECT_EQ(taken, *row.taken);
        // Every line beyond ASCII taken in the encoding it was written in.
        const QList<QByteArray> lines = ListEncoding::Lines(row.bytes);
        const auto asWritten = [&](const ListEncoding::Reading& reading) {
            for (qsizetype n = 0; n < lines.size(); ++n)
                if (!lines[n].isEmpty() && std::any_of(lines[n].cbegin(), lines[n].cend(), [](char b) { return uchar(b) >= 0x80; })
                    && reading.takesAsUtf8(n + 1) != row.written.takesAsUtf8(n + 1))
                    return false;
            return true;
        };
        if (taken == Taken::Asked)
            EXPECT_TRUE(std::any_of(judged.readings.cbegin(), judged.readings.cend(), asWritten));
        else
            EXPECT_TRUE(asWritten(taken == Taken::Read ? ListEncoding::Reading{} : judged.readings.first()));
        const Result<QStringList> got = EventFolder::ListLines(row.bytes, path, true);
        if (taken == Taken::Read) {
            QStringDecoder written("windows-31j");
            ASSERT_TRUE(got.ok()) << got.error().toStdString();
            EXPECT_EQ(*got, QString(written(row.bytes)).split(QStringLiteral("\r\n")));
            continue;
        }
        ASSERT_FALSE(got.ok()) << got->join(u'|').toStdString();
        const QString begins = taken == Taken::Utf8 ? QStringLiteral("Startlist.dat は UTF-8 で保存されているため")
                               : taken == Taken::Asked
                                   ? QStringLiteral("Startlist.dat はシフトJIS（コードページ 932）と UTF-8 のどちらで保存したかを判定できない")
                                   : QStringLiteral("Startlist.dat にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっている");
        EXPECT_TRUE(got.error().startsWith(begins)) << got.error().toStdString();
        EXPECT_TRUE(got.error().contains(row.said)) << got.error().toStdString();
    }
}

// Lists as their makers write them: each drawn in one encoding and written
// with that encoding's own encoder, so that the encoding drawn is the
// answer, whatever the bytes look like.
class ListMaker {
public:
    explicit ListMaker(unsigned seed) : m_random(seed) {}

    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    QString among(const QStringList& pool) { return pool[number(0, int(pool.size()) - 1)]; }
    QString digits() { return QString::number(number(0, 99)); }
    QString letter() { return among({"A", "B", "E", "M", "W", "H", "a", "x"}); }

    // A half-width katakana word: one of the words lists hold, or one made
    // of syllables as Japanese words are (a kana, a voiced or half-voiced
    // one, a contracted one, a long vowel, a doubled consonant).
    QString katakanaWord()
    {
        if (number(0, 1))
            return among(Words);
        QString word;
        for (int n = number(1, 3); n > 0; --n) {
            switch (number(0, 9)) {
            case 5: word += among(Voiced) + QStringLiteral("ﾞ"); break;
            case 6: word += among(HalfVoiced) + QStringLiteral("ﾟ"); break;
            case 7: word += among(IColumn) + among(Contracted); break;
            case 8: word += among(Plain) + QStringLiteral("ｰ"); break;
            case 9: word += QStringLiteral("ｯ") + among(Voiced); break;
            default: word += among(Plain); break;
            }
        }
        return word;
    }

    QString list(const std::function<QString()>& field)
    {
        QString text = QStringLiteral("ID,Class,Name,Club\r\n");
        for (int row = 1, rows = number(1, 4); row <= rows; ++row)
            text += QStringLiteral("%1,%2,%3,%4\r\n").arg(row).arg(field(), field(), field());
        return text;
    }

    // A list of romaji rows with the field in one of them.
    QString listWithOne(const std::function<QString()>& field)
    {
        QString text = QStringLiteral("ID,Class,Name,Club\r\n");
        const int rows = number(1, 4);
        const int odd = number(1, rows);
        for (int row = 1; row <= rows; ++row) {
            QStringList fields{among(Romaji), among(Romaji), among(Romaji)};
            if (row == odd)
                fields[number(0, 2)] = field();
            text += QStringLiteral("%1,%2\r\n").arg(row).arg(fields.join(u','));
        }
        return text;
    }

    static inline const QStringList Kanji = QString::fromUtf8(
        "山田|太郎|鈴木|花子|高橋|翔|佐藤|伊藤|渡辺|髙﨑|葵|東京|大阪|京都|北|西|南|東|組|会|大学|高校|練習会").split(u'|');
    static inline const QStringList FullWidth =
        QString::fromUtf8("あいう|さくら|クラブ|チーム|オリエン|ＯＬＣ|Ｍ２１Ａ|ー|－|①|Ⅱ|ＩＤ|名前|所属").split(u'|');
    static inline const QStringList Romaji =
        QString::fromUtf8("Yamada|Taro|Suzuki|Hanako|OLC|Tokyo|Team|M21|W35A|Smith").split(u'|');
    static inline const QStringList Words = QString::fromUtf8(
        "ﾆｼ|ﾋｶﾞｼ|ﾅｶ|ﾃｽ|ﾃｽﾄ|ﾐﾅﾐ|ｷﾀ|ﾔﾏﾀﾞ|ﾀﾛｳ|ｽｽﾞｷ|ﾊﾅｺ|ｵｵｻｶ|ﾄｳｷｮｳ|ｸﾗﾌﾞ|ﾁｰﾑ|ｵﾘｴﾝ|ﾀﾞｲｶﾞｸ|ﾏｷ|ﾎｼ|ﾓﾘ|ｶﾜ|ﾔﾏ|"
        "ｻﾄｳ|ﾀﾅｶ|ｲﾄｳ|ﾜﾀﾅﾍﾞ|ﾌｸ|ﾐｶ|ﾐｷ|ﾉｿﾞﾐ|ﾊﾝ|ｸﾞﾐ|ｺﾞｳ|ﾅｶﾞﾉ|ﾆｼｷ|ﾋﾛｼ|ﾀｹｼ|ｹﾝ|ﾏｻﾄ|ﾕｷ|ｱｵｲ|ｼｮｳ|ﾅｶﾑﾗ|ﾆｼﾔﾏ")
        .split(u'|');
    // Words whose bytes pair up as two-byte UTF-8 forms.
    static inline const QStringList PairingWords =
        QString::fromUtf8("ﾆｼ|ﾋｶﾞｼ|ﾅｶ|ﾃｽ|ﾏｷ|ﾎｼ|ﾐｶ|ﾐｷ|ﾌｸ|ﾆｼﾅｶ|ﾅｶﾆｼ").split(u'|');
    static inline const QStringList Plain =
        QString::fromUtf8("ｱ|ｲ|ｳ|ｴ|ｵ|ｶ|ｷ|ｸ|ｹ|ｺ|ｻ|ｼ|ｽ|ｾ|ｿ|ﾀ|ﾁ|ﾂ|ﾃ|ﾄ|ﾅ|ﾆ|ﾇ|ﾈ|ﾉ|ﾊ|ﾋ|ﾌ|ﾍ|ﾎ|ﾏ|ﾐ|ﾑ|ﾒ|ﾓ|ﾔ|ﾕ|ﾖ|ﾗ|ﾘ|ﾙ|ﾚ|ﾛ|ﾜ|ﾝ").split(u'|');
    static inline const QStringList Voiced =
        QString::fromUtf8("ｶ|ｷ|ｸ|ｹ|ｺ|ｻ|ｼ|ｽ|ｾ|ｿ|ﾀ|ﾁ|ﾂ|ﾃ|ﾄ|ﾊ|ﾋ|ﾌ|ﾍ|ﾎ").split(u'|');
    static inline const QStringList HalfVoiced = QString::fromUtf8("ﾊ|ﾋ|ﾌ|ﾍ|ﾎ").split(u'|');
    static inline const QStringList IColumn = QString::fromUtf8("ｷ|ｼ|ﾁ|ﾆ|ﾋ|ﾐ|ﾘ").split(u'|');
    static inline const QStringList Contracted = QString::fromUtf8("ｬ|ｭ|ｮ").split(u'|');

private:
    std::mt19937 m_random;
};

struct Kind {
    std::string name;
    bool utf8;
    std::function<QString(ListMaker&)> list;
};

std::vector<Kind> kinds()
{
    using M = ListMaker;
    const auto cp932 = [](std::string name, std::function<QString(M&)> field) {
        return Kind{std::move(name), false, [field](M& m) { return m.list([&] { return field(m); }); }};
    };
    const auto utf8 = [](std::string name, std::function<QString(M&)> field) {
        return Kind{"UTF-8 " + std::move(name), true, [field](M& m) { return m.listWithOne([&] { return field(m); }); }};
    };
    const auto anyOf = [](const char* pool) { return QString::fromUtf8(pool).split(u'|'); };
    return {
        cp932("kanji and kana",
              [](M& m) {
                  switch (m.number(0, 3)) {
                  case 0: return m.among(M::Kanji) + m.among(M::Kanji);
                  case 1: return m.among(M::FullWidth);
                  case 2: return m.katakanaWord() + u' ' + m.katakanaWord();
                  default: return m.among(M::Romaji);
                  }
              }),
        cp932("half-width katakana words", [](M& m) { return m.katakanaWord(); }),
        cp932("katakana beside digits",
              [](M& m) {
                  switch (m.number(0, 3)) {
                  case 0: return m.katakanaWord() + m.digits();
                  case 1: return m.digits() + m.katakanaWord();
                  case 2: return m.letter() + m.digits() + m.katakanaWord();
                  default: return m.katakanaWord();
                  }
              }),
        cp932("katakana words that pair up as UTF-8, beside digits",
              [](M& m) {
                  switch (m.number(0, 3)) {
                  case 0: return m.among(M::PairingWords) + m.digits();
                  case 1: return m.digits() + m.among(M::PairingWords);
                  case 2: return m.letter() + m.digits() + m.among(M::PairingWords);
                  default: return m.number(0, 1) ? m.among(M::PairingWords) : m.among(M::Romaji);
                  }
              }),
        cp932("katakana beside letters and kanji",
              [](M& m) {
                  switch (m.number(0, 4)) {
                  case 0: return m.letter() + m.katakanaWord();
                  case 1: return m.katakanaWord() + m.letter();
                  case 2: return m.among(M::Kanji) + m.katakanaWord();
                  case 3: return m.katakanaWord() + m.among(m.number(0, 1) ? M::Kanji : M::FullWidth);
                  default: return m.katakanaWord() + m.digits();
                  }
              }),
        cp932("romaji", [](M& m) { return m.number(0, 3) ? m.among(M::Romaji) : m.katakanaWord(); }),
        utf8("Hangul", [anyOf](M& m) { return m.among(anyOf("김민준|이서연 팀|박지성")); }),
        utf8("emoji", [anyOf](M& m) { return m.among(anyOf("🏃 Runners|Team 🦊|Mori🌲")); }),
        utf8("Vietnamese", [anyOf](M& m) { return m.among(anyOf("Nguyễn Văn An|Trần Thị Bình|Phạm Minh Đức|Thơ|Hương")); }),
        utf8("Ə", [anyOf](M& m) { return m.among(anyOf("Əliyev|ƏLİYEV|Həsənov|Əli")); }),
        utf8("Ș", [anyOf](M& m) { return m.among(anyOf("Ștefan|ȘTEFAN|Țara|Ștefănescu")); }),
        utf8("Ǆ", [anyOf](M& m) { return m.among(anyOf("Ǆuro|ǄURO|ǅak|Ǉubica|Ǌegoš")); }),
        utf8("5°", [](M& m) { return m.digits() + QString::fromUtf8("°"); }),
        utf8("±0", [](M& m) { return QString::fromUtf8("±") + m.digits(); }),
        utf8("¥500", [](M& m) { return QString::fromUtf8("¥") + m.digits() + u'0'; }),
        utf8("§3", [](M& m) { return QString::fromUtf8("§") + m.digits(); }),
        // A Greek letter joined to a class code (M21α) is not among them:
        // read as code page 932 it is a class of half-width katakana (M21ﾎｱ)
        // as lists hold them (M21ﾅｶ), which the README tells.
        utf8("Cyrillic", [anyOf](M& m) { return m.among(anyOf("Иван Петров|Ольга Смирнова|наталья|М21|Ж35")); }),
        utf8("wave dash", [anyOf](M& m) { return m.among(anyOf("10〜20|〜|A〜C")); }),
        utf8("a symbol beside a number",
             [anyOf](M& m) {
                 const QString symbol = m.among(anyOf("°|±|µ|¥|§|½|£|©|®|¼|¾|×|÷|¶|²|³"));
                 return m.number(0, 1) ? symbol + m.digits() : m.digits() + symbol;
             }),
    };
}

bool readAsWritten(const Result<QStringList>& read, const QString& text)
{
    return read.ok() && *read == text.split(QStringLiteral("\r\n"));
}

bool readAsWritten(const Result<std::optional<QStringList>>& read, const QString& text)
{
    return read.ok() && read->has_value() && read->value() == text.split(QStringLiteral("\r\n"));
}

#ifdef VEZUVU_LIST_READERS_BUILT
// Whether one of the earlier revisions' readers read the list: each read
// every list it did not refuse as UTF-8, as code page 932.
bool anEarlierReaderReads(const QByteArray& bytes)
{
    return !EventFolderBase::IsUtf8Text(bytes) || !EventFolderWhole::IsUtf8Text(bytes);
}
#endif

// A row added to a list with a line end of its own (a script's LF behind
// CR LF rows, an old editor's CR) is a runner of its own, whatever row is
// added behind it; a line break inside a value, whose first part is no
// whole row, stays in the value. The judgement of the list's encoding cuts
// its rows where the reader does.
TEST(ListRows, ARowAddedWithALineEndOfItsOwnIsARowOfItsOwn)
{
    const QString header = QStringLiteral("ID,Class,Name,Club");
    const QStringList runners{QStringLiteral("1,M21,Yamada Taro,OLC"), QStringLiteral("2,M21,Sato Ken,OLC"),
                              QStringLiteral("3,W21,Ito Hana,Kansai"), QStringLiteral("4,W21,Kato Yu,OLC"),
                              QStringLiteral("5,M40,Abe Jun,Tokyo")};
    // The rows with the given line ends behind each, the header first.
    const auto list = [&](const QStringList& ends) {
        QString text = header + ends.first();
        for (qsizetype n = 1; n < ends.size(); ++n)
            text += runners[n - 1] + ends[n];
        return text;
    };
    const QStringList rows = QStringList{header} + runners + QStringList{QString()};
    const QString crLf = QStringLiteral("\r\n");
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList rows;
    } const table[] = {
        {"CR LF rows, one added with LF alone, then one with CR LF",
         TestFiles::cp932(list({crLf, crLf, crLf, crLf, "\n", crLf})), rows},
        {"CR LF rows, two added with LF alone, then one with CR LF",
         TestFiles::cp932(list({crLf, crLf, crLf, "\n", "\n", crLf})), rows},
        {"CR LF rows, one added behind an empty line of LF, then one with CR LF",
         TestFiles::cp932(list({crLf, crLf, crLf, crLf, "\n\n", crLf})), rows},
        {"CR LF rows, one added with a CR alone, then one with CR LF",
         TestFiles::cp932(list({crLf, crLf, crLf, crLf, "\r", crLf})), rows},
        {"the same in UTF-16 with its mark", TestFiles::utf16WithMark(list({crLf, crLf, crLf, crLf, "\n", crLf})), rows},
        {"LF rows, one added with a CR alone", TestFiles::cp932(list({"\n", "\n", "\n", "\r", "\n", "\n"})), rows},
        {"CR LF rows of kanji, one added with LF alone",
         TestFiles::cp932(QString::fromUtf8("ＩＤ,クラス,名前\r\n1,M21,山田　太郎\r\n2,W21,鈴木　花子\n3,M21,佐藤　一郎\r\n")),
         {QString::fromUtf8("ＩＤ,クラス,名前"), QString::fromUtf8("1,M21,山田　太郎"), QString::fromUtf8("2,W21,鈴木　花子"),
          QString::fromUtf8("3,M21,佐藤　一郎"), QString()}},
        {"a line break inside a name", TestFiles::cp932(header + "\r\n1,M21,Yamada\nTaro,OLC\r\n2,M21,Sato Ken,OLC\r\n"),
         {header, "1,M21,Yamada\nTaro,OLC", "2,M21,Sato Ken,OLC", ""}},
        {"a line break inside a quoted name",
         TestFiles::cp932(header + "\r\n\"1\",\"M21\",\"Yamada\nTaro\",\"OLC\"\r\n"), {header, "1,M21,Yamada\nTaro,OLC", ""}},
        {"a line break inside a row's last value", TestFiles::cp932(header + "\r\n1,M21,Yamada Taro,OLC\nKansai\r\n"),
         {header, "1,M21,Yamada Taro,OLC\nKansai", ""}},
        {"a class whose first part is no whole row", TestFiles::cp932("Class,Controls\r\nM21,5\r\nL\nF2,6\r\n"),
         {"Class,Controls", "M21,5", "L\nF2,6", ""}},
        {"a row one field short before a line break", TestFiles::cp932(header + "\r\n1,M21,Yamada Taro\n2,M21,Sato Ken,OLC\r\n"),
         {header, "1,M21,Yamada Taro\n2,M21,Sato Ken,OLC", ""}},
        {"CR rows", TestFiles::cp932(list({"\r", "\r", "\r", "\r", "\r", "\r"})), rows},
        {"LF rows", TestFiles::cp932(list({"\n", "\n", "\n", "\n", "\n", "\n"})), rows},
        {"CR CR LF rows", TestFiles::cp932(list({"\r\r\n", "\r\r\n", "\r\r\n", "\r\r\n", "\r\r\n", "\r\r\n"})), rows},
    };
    const QString path = QStringLiteral("/event/Startlist.dat");
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const Result<QStringList> read = EventFolder::ListLines(row.bytes, path, true);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read->join(u'|').toStdString(), row.rows.join(u'|').toStdString());
        if (!row.bytes.startsWith("\xFF\xFE")) {
            EXPECT_EQ(ListEncoding::Lines(row.bytes).size(), row.rows.size());
        }
    }
    // A late row of another editor in UTF-8 added with LF alone, and a row
    // of code page 932 behind it: every reading offered reads each runner
    // as a row.
    const QByteArray mixed = TestFiles::cp932(header + crLf + runners[0] + crLf + runners[1] + crLf)
                             + QByteArray("3,W21,Bj\xC3\xB8rn D\xC3\xA6hlie,OLC\n") + TestFiles::cp932(runners[3] + crLf);
    EXPECT_EQ(ListEncoding::Lines(mixed).size(), 5 + 1);
    for (const ListEncoding::Reading& reading : ListEncoding::Judge(mixed).readings)
        if (const std::optional<QString> text = ListEncoding::Text(mixed, reading)) {
            EXPECT_EQ(text->split(crLf).size(), 5 + 1) << text->toStdString();
        }
}

// A list that cat made of exports is refused with one line that converts
// each part from its own encoding; run by a shell as printed, it leaves the
// list as the exports wrote it, whichever part comes first, however many
// there are and whatever script a UTF-8 part holds.
TEST(ListEncodings, TheLineAJoinedRefusalPrintsGivesBackBothParts)
{
    const QString japanese = QString::fromUtf8("ID,Name,Club\r\n1,山田太郎,東京\r\n2,莉子,ﾈ組\r\n");
    const QString latin = QString::fromUtf8("3,Mehmet Yılmaz,Ayşe Şahin\r\n4,Björn Sørensen,José\r\n");
    const QString hangul = QString::fromUtf8("3,김민준,Orientare și Turism\r\n");
    struct Row {
        const char* name;
        QByteArray bytes;
        QString text;
    } const rows[] = {
        {"code page 932, then UTF-8", TestFiles::cp932(japanese) + latin.toUtf8(), japanese + latin},
        {"code page 932, then UTF-8 code page 932 lacks", TestFiles::cp932(japanese) + hangul.toUtf8(), japanese + hangul},
        {"UTF-8 with its mark, then code page 932", QByteArray("\xEF\xBB\xBF") + latin.toUtf8() + TestFiles::cp932(japanese),
         latin + japanese},
        {"code page 932, a late UTF-8 row, then code page 932 again",
         TestFiles::cp932(japanese) + latin.toUtf8() + TestFiles::cp932(QStringLiteral("5,佐藤一郎,京都\r\n")),
         japanese + latin + QStringLiteral("5,佐藤一郎,京都\r\n")},
    };
    TestFiles::TempFolder folder;
    // The shell sees the folder's name as written, quotes, & and $ too.
    const QString named = folder.file(QStringLiteral("大会 'A' & $HOME `id`"));
    ASSERT_TRUE(QDir().mkpath(named));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = named + QStringLiteral("/Startlist.dat");
        TestFiles::writeBytes(path, row.bytes);
        const Result<std::optional<QStringList>> refused = EventFolder::ReadListFileLines(path, true);
        ASSERT_FALSE(refused.ok());
        QString line;
        for (const QString& said : refused.error().split(u'\n'))
            if (said.startsWith(QStringLiteral("    ")) && said.contains(QStringLiteral("head -n")))
                line = said.trimmed();
        ASSERT_FALSE(line.isEmpty()) << refused.error().toStdString();
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
        ASSERT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 0) << line.toStdString();
        EXPECT_TRUE(readAsWritten(EventFolder::ReadListFileLines(path, true), row.text)) << line.toStdString();
    }
}

// The line of a refusal that converts from the given encoding, as printed.
QString conversionFrom(const QString& refusal, bool utf8)
{
    for (const QString& line : refusal.split(u'\n'))
        if (line.startsWith(QStringLiteral("    "))
            && line.contains(utf8 ? QStringLiteral("-f UTF-8") : QStringLiteral("-f CP932")))
            return line.trimmed();
    return QString();
}

// One generator of lists in code page 932 (kanji, full- and half-width
// kana, katakana beside digits, letters and kanji, romaji) and in UTF-8
// (every script and sign of the reader's other tests), each read by this
// reader and by those of the revision before katakana against a digit was
// taken for UTF-8 and of the last that judged a list whole: every list one
// of them read as written still reads so, and no UTF-8 list is read. A refused list's printed line for the encoding it
// was written in, run by a shell, gives back what was written: where the
// bytes read both ways, no line offered for them changes the names.
TEST(ListEncodings, EveryListTheEarlierReaderReadIsReadAndNoUtf8ListIs)
{
#ifndef VEZUVU_LIST_READERS_BUILT
    GTEST_SKIP() << VEZUVU_LIST_READERS_MISSING;
#else
    TestFiles::TempFolder folder;
    ListMaker maker(155);
    constexpr int ListsOfAKind = 500;
    constexpr int ConvertedOfAKind = 2;
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        int lost = 0;
        int read = 0;
        int converted = 0;
        QStringList seen;
        for (int n = 0; n < ListsOfAKind; ++n) {
            const QString text = kind.list(maker);
            QStringEncoder encoder = kind.utf8 ? QStringEncoder(QStringConverter::Utf8) : QStringEncoder("windows-31j");
            const QByteArray bytes = encoder.encode(text);
            ASSERT_FALSE(encoder.hasError());
            const QString path = folder.file(QStringLiteral("Startlist.dat"));
            const Result<QStringList> now = EventFolder::ListLines(bytes, path, true);
            // A list written in code page 932 that an earlier reader read
            // it gave back as it was.
            const bool readBefore = anEarlierReaderReads(bytes);
            // Where neither reading is likely enough, a refusal that shows
            // both lets the organiser keep the names.
            const bool shownBothWays = !now.ok() && now.error().contains(QStringLiteral("どちらで保存したかを確かめてください"));
            if (kind.utf8 ? now.ok() : readBefore && !readAsWritten(now, text) && !shownBothWays) {
                (kind.utf8 ? read : lost) += 1;
                if (seen.size() < 3)
                    seen << text;
            }
            if (now.ok() || converted >= ConvertedOfAKind)
                continue;
            ++converted;
            TestFiles::writeBytes(path, bytes);
            const QString line = conversionFrom(now.error(), kind.utf8);
            EXPECT_FALSE(line.isEmpty()) << text.toStdString() << now.error().toStdString();
            if (line.isEmpty())
                continue;
            QProcess shell;
            shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
            ASSERT_TRUE(shell.waitForFinished(10000));
            EXPECT_TRUE(readAsWritten(EventFolder::ReadListFileLines(path, true), text))
                << line.toStdString() << "\n" << text.toStdString();
        }
        EXPECT_EQ(lost, 0) << seen.join(u'\n').toStdString();
        EXPECT_EQ(read, 0) << seen.join(u'\n').toStdString();
    }
#endif
}

// A character of code page 932: its bytes and its text.
struct Cp932Character {
    QByteArray bytes;
    QString text;
};

// Code page 932's characters as its table lays them out, each read by the
// code page's own decoder: every half-width katakana (the bytes A1-DF) and
// every double-byte character (a lead byte of 81-9F or E0-FC before a trail
// byte of 40-7E or 80-FC) that the decoder takes for one, the user-defined
// area among them.
struct Cp932Table {
    QList<Cp932Character> kana;
    QList<Cp932Character> doubleByte;
};

const Cp932Table& cp932Table()
{
    static const Cp932Table table = [] {
        Cp932Table made;
        // A decoder a character, since one keeps telling a fault through
        // every later text.
        const auto take = [](QList<Cp932Character>& into, const QByteArray& bytes) {
            QStringDecoder decoder("windows-31j");
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError() && text.size() == 1)
                into.append({bytes, text});
        };
        for (int kana = 0xA1; kana <= 0xDF; ++kana)
            take(made.kana, QByteArray(1, char(kana)));
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead > 0x9F && lead < 0xE0)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (trail != 0x7F)
                    take(made.doubleByte, QByteArray(1, char(lead)) + char(trail));
        }
        return made;
    }();
    return table;
}

// Where a field of code page 932 characters stands: alone among ASCII rows,
// or beside a row of kanji, which is no UTF-8; and the Latin letters set
// against its words there. A Latin letter is one byte in either encoding,
// which pairs with no byte beside it: every letter beside the kanji row;
// alone, where the earlier readers judge each list one by one, those of
// both cases at both ends of the alphabet and of the rows such words
// stand in (OL, Taro, K).
struct Beside {
    const char* name;
    QString row;
    const char* letters;
};

const Beside Besides[] = {
    {"alone among ASCII rows", QString(), "AKLTZakltz"},
    {"beside a kanji row", QStringLiteral("2,山田太郎,東京"), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
};

// A field of a list, made of characters of the table.
struct Field {
    std::array<const Cp932Character*, 3> characters{};

    void appendTo(QByteArray& bytes, QString* text) const
    {
        for (const Cp932Character* character : characters)
            if (character) {
                bytes += character->bytes;
                if (text)
                    *text += character->text;
            }
    }

    // Whether its bytes are UTF-8 too, as Qt's UTF-8 check reads them.
    bool decodesAsUtf8() const
    {
        char bytes[8];
        qsizetype size = 0;
        for (const Cp932Character* character : characters)
            if (character)
                for (const char byte : character->bytes)
                    bytes[size++] = byte;
        return QByteArrayView(bytes, size).isValidUtf8();
    }
};

// Lists of fields, as a code page 932 export writes them, each with the
// kanji row beside it where there is one, held against the earlier readers
// and today's: every list an earlier reader read is read as written. A
// field whose bytes are UTF-8 too stands in a row of its own, and is judged
// by the earlier readers in a list of its own where they judged a list
// whole (among ASCII rows; beside the kanji row, which is no UTF-8, they
// read every list); those they read are held against today's reader many
// to a list of such rows, where each row's UTF-8 is its own to tell. A
// field whose bytes are no UTF-8 has no second reading for its neighbours
// to lend or hide, nor has a row of such fields between commas: those
// stand many to a row. A list of many that is not read as written is
// taken apart field by field.
class ListsOfFields {
public:
    explicit ListsOfFields(const Beside& beside) : m_beside(beside) {}

    void add(const Field& field)
    {
        if (!field.decodesAsUtf8())
            hold(m_notUtf8, field, ManyInARow);
        else if (!m_beside.row.isEmpty() || anEarlierReaderReads(listOf({field}, 1)))
            hold(m_utf8, field, 1);
    }

    // The fields of the lists an earlier reader read that today's did not
    // read as written.
    QStringList lost()
    {
        checkHeld(m_notUtf8, ManyInARow);
        checkHeld(m_utf8, 1);
        return m_lost;
    }
    int readBefore() const { return m_readBefore; }
    int shownBothWays() const { return m_shownBothWays; }

private:
    static constexpr qsizetype ManyInARow = 100;
    static constexpr qsizetype InAList = 2000;

    // The list of the fields, so many a row, with the kanji row beside
    // them where there is one: its bytes, and what it holds where asked.
    QByteArray listOf(const std::vector<Field>& fields, qsizetype inARow, QString* text = nullptr) const
    {
        QByteArray bytes;
        bytes.reserve(qsizetype(fields.size()) * 6 + 64);
        const auto add = [&](const char* more) {
            bytes += more;
            if (text)
                *text += QLatin1StringView(more);
        };
        if (text)
            text->reserve(bytes.capacity());
        add("ID,Name,Club\r\n");
        for (qsizetype n = 0; n < qsizetype(fields.size()); ++n) {
            add(n % inARow == 0 ? "1," : ",");
            fields[n].appendTo(bytes, text);
            if (n % inARow == inARow - 1 || n == qsizetype(fields.size()) - 1)
                add(",OLC\r\n");
        }
        if (!m_beside.row.isEmpty()) {
            bytes += TestFiles::cp932(m_beside.row) + "\r\n";
            if (text)
                *text += m_beside.row + QStringLiteral("\r\n");
        }
        return bytes;
    }

    void hold(std::vector<Field>& held, const Field& field, qsizetype inARow)
    {
        held.push_back(field);
        if (qsizetype(held.size()) == InAList)
            checkHeld(held, inARow);
    }

    void checkHeld(std::vector<Field>& held, qsizetype inARow)
    {
        if (held.empty())
            return;
        if (const std::optional<Now> read = readNow(held, inARow); read && *read == Now::Read) {
            m_readBefore += int(held.size());
        } else {
            for (const Field& field : held) {
                const std::optional<Now> alone = readNow({field}, 1);
                m_readBefore += alone ? 1 : 0;
                m_shownBothWays += alone && *alone == Now::ShownBothWays ? 1 : 0;
                if (alone && *alone == Now::Lost) {
                    QByteArray bytes;
                    QString text;
                    field.appendTo(bytes, &text);
                    m_lost << text;
                }
            }
        }
        held.clear();
    }

    // How today's reader takes the list of the fields, so many a row: read
    // as written, refused showing a line both ways (where neither reading
    // is likely enough, the organiser keeps the one written), or lost;
    // nothing where no earlier reader read it.
    enum class Now { Read, ShownBothWays, Lost };
    std::optional<Now> readNow(const std::vector<Field>& fields, qsizetype inARow) const
    {
        QString text;
        const QByteArray bytes = listOf(fields, inARow, &text);
        if (!anEarlierReaderReads(bytes))
            return std::nullopt;
        const Result<QStringList> now = EventFolder::ListLines(bytes, QStringLiteral("/event/Startlist.dat"), true);
        if (now.ok())
            return now->join(QStringLiteral("\r\n")) == text ? Now::Read : Now::Lost;
        return now.error().contains(QStringLiteral("どちらで保存したかを確かめてください")) ? Now::ShownBothWays : Now::Lost;
    }

    const Beside& m_beside;
    std::vector<Field> m_notUtf8;
    std::vector<Field> m_utf8;
    QStringList m_lost;
    int m_readBefore = 0;
    int m_shownBothWays = 0;
};

// Every field of half-width katakana and code page 932 characters that
// lists hold beside kanji, class and relay-team rows and romaji: a
// half-width katakana followed by each double-byte character ("ﾈ組",
// "ﾃ、", "ﾄア"), and each two-kana word against each Latin letter, before
// it and after it ("ﾆｼA", "Lﾆｼ"), enumerated whole from the code page's
// table, alone among ASCII rows and beside a kanji row. Every such list that
// an earlier reader read - the revision's before katakana against a digit
// was taken for UTF-8, or the last that judged a list whole - is read as it
// was written.
TEST(ListEncodings, EveryKatakanaFieldAnEarlierReaderReadIsReadAsWritten)
{
#ifndef VEZUVU_LIST_READERS_BUILT
    GTEST_SKIP() << VEZUVU_LIST_READERS_MISSING;
#else
    const Cp932Table& table = cp932Table();
    // The table as the code page has it: 63 half-width katakana and 9,604
    // double-byte characters, 1,880 of them user-defined.
    ASSERT_EQ(table.kana.size(), 63);
    ASSERT_EQ(table.doubleByte.size(), 9604);
    for (const Beside& beside : Besides) {
        SCOPED_TRACE(beside.name);
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString row = utf8(TestFiles::cp932(beside.row));
        ASSERT_EQ(utf8.hasError(), !beside.row.isEmpty());
        QList<Cp932Character> letters;
        for (const char letter : QByteArrayView(beside.letters))
            letters.append({QByteArray(1, letter), QString(QChar::fromLatin1(letter))});
        ListsOfFields lists(beside);
        for (const Cp932Character& kana : table.kana)
            for (const Cp932Character& character : table.doubleByte)
                lists.add({{&kana, &character}});
        for (const Cp932Character& first : table.kana)
            for (const Cp932Character& second : table.kana)
                for (const Cp932Character& letter : std::as_const(letters)) {
                    lists.add({{&letter, &first, &second}});
                    lists.add({{&first, &second, &letter}});
                }
        const QStringList lost = lists.lost();
        std::printf("%s: of %d fields in lists read before, %d refused showing both readings, %d lost\n", beside.name,
                    lists.readBefore(), lists.shownBothWays(), int(lost.size()));
        EXPECT_EQ(lost.size(), 0) << lost.size() << " of " << lists.readBefore()
                                  << " fields in lists read before are neither read as written nor shown both ways: "
                                  << lost.mid(0, 40).join(u' ').toStdString();
    }
#endif
}

// Texts of two code page 932 characters whose bytes are whole UTF-8 as
// well ("莉子" is E4 BB 8E 71, "从q"), each a row's only text beyond ASCII,
// beside a row of kanji that no UTF-8 holds: every one an earlier reader
// read (they read them all) is read as written or, where neither reading
// is likely enough, refused showing both readings; none is refused on its
// bytes alone. Every Stride-th text of the enumeration is taken, in order,
// so that the whole code page is crossed in seconds.
TEST(ListEncodings, TwoCharacterTextsWhoseBytesAreUtf8AreReadBesideKanji)
{
    constexpr int Stride = 16;
    const Cp932Table& table = cp932Table();
    QList<const Cp932Character*> characters;
    for (const QList<Cp932Character>* part : {&table.kana, &table.doubleByte})
        for (const Cp932Character& character : *part)
            // The user-defined area holds no text an export writes.
            if (character.text[0].unicode() < 0xE000 || character.text[0].unicode() > 0xF8FF)
                characters << &character;
    const QByteArray header = "ID,Name,Club\r\n";
    const QByteArray kanji = TestFiles::cp932(Besides[1].row) + "\r\n";
    int texts = 0;
    int taken = 0;
    int read = 0;
    int shown = 0;
    QStringList lost;
    for (const Cp932Character* first : std::as_const(characters)) {
        // Only a lead byte of UTF-8 begins its text.
        const uchar lead = uchar(first->bytes[0]);
        if (lead < 0xC2 || lead > 0xF4)
            continue;
        for (const Cp932Character* second : std::as_const(characters)) {
            const Field field{{first, second}};
            if (!field.decodesAsUtf8() || texts++ % Stride != 0)
                continue;
            ++taken;
            const QString text = first->text + second->text;
            const QByteArray bytes = header + "1," + first->bytes + second->bytes + ",OLC\r\n" + kanji;
            const Result<QStringList> now = EventFolder::ListLines(bytes, QStringLiteral("/event/Startlist.dat"), true);
            if (now.ok() && now->value(1) == QStringLiteral("1,%1,OLC").arg(text))
                ++read;
            else if (!now.ok() && now.error().contains(QStringLiteral("どちらで保存したかを確かめてください")))
                ++shown;
            else
                lost << text;
        }
    }
    std::printf("beside a kanji row: %d two-character texts whose bytes are UTF-8; of %d taken, %d read as written, "
                "%d refused showing both readings, %d lost\n",
                texts, taken, read, shown, int(lost.size()));
    EXPECT_EQ(lost.size(), 0) << lost.mid(0, 40).join(u' ').toStdString();
}

// A list in doubt is read in the reading the operator chose: the list as
// it stood is kept beside it under a free name, and it is written in that
// reading as UTF-16LE with its mark, which the next reading takes without
// a question. No choice, or a reading that does not read every line,
// writes nothing; a list not in doubt asks nothing.
TEST(ListEncodings, AListInDoubtIsReadAndWrittenAsTheOperatorChose)
{
    using ListEncoding::Reading;
    const QByteArray doubtful("ID,Name\r\n1,Orientare și Turism\r\n");
    const QString asUtf8 = QString::fromUtf8(doubtful);
    struct Row {
        const char* name;
        QByteArray bytes;
        std::optional<Reading> chosen; // none: the operator chooses nothing
        bool asked;
        QString written;               // empty: nothing is written
        bool orig2 = false;            // an earlier kept list is there
    } const rows[] = {
        {"UTF-8 chosen", doubtful, Reading{Reading::Kind::Utf8}, true, asUtf8},
        {"UTF-8 chosen beside a list kept before", doubtful, Reading{Reading::Kind::Utf8}, true, asUtf8, true},
        {"nothing chosen", doubtful, std::nullopt, true, {}},
        {"a list not in doubt", TestFiles::cp932(QStringLiteral("ID,名前\r\n1,山田 太郎\r\n")), std::nullopt, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::TempFolder folder;
        const QString path = folder.file(QStringLiteral("Startlist.dat"));
        TestFiles::writeBytes(path, row.bytes);
        if (row.orig2)
            TestFiles::writeBytes(path + QStringLiteral(".orig"), "kept before");
        int asked = 0;
        const auto choose = [&](const EventFolder::ListQuestion& question) -> std::optional<qsizetype> {
            ++asked;
            EXPECT_EQ(question.path, path);
            EXPECT_EQ(question.keptAs, path + (row.orig2 ? QStringLiteral(".orig2") : QStringLiteral(".orig")));
            EXPECT_FALSE(question.lines.isEmpty());
            if (!row.chosen)
                return std::nullopt;
            const qsizetype at = question.readings.indexOf(*row.chosen);
            EXPECT_GE(at, 0);
            return at;
        };
        const auto read = EventFolder::ReadListFileLines(path, false, choose);
        EXPECT_EQ(asked, row.asked ? 1 : 0);
        if (row.written.isEmpty()) {
            EXPECT_EQ(TestFiles::readBytes(path), row.bytes);
            EXPECT_FALSE(QFile::exists(path + QStringLiteral(".orig")));
            EXPECT_EQ(read.ok(), !row.asked);
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read->value(), row.written.split(QStringLiteral("\r\n")));
        EXPECT_EQ(TestFiles::readBytes(path), TestFiles::utf16WithMark(row.written));
        const QString kept = path + (row.orig2 ? QStringLiteral(".orig2") : QStringLiteral(".orig"));
        EXPECT_EQ(TestFiles::readBytes(kept), row.bytes);
        if (row.orig2)
            EXPECT_EQ(TestFiles::readBytes(path + QStringLiteral(".orig")), QByteArray("kept before"));
        // Read again, the list is taken as written, without a question.
        const auto again = EventFolder::ReadListFileLines(path, false, choose);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again->value(), row.written.split(QStringLiteral("\r\n")));
        EXPECT_EQ(asked, 1);
    }
    // A reading some line does not read writes nothing.
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("Class.dat"));
    const QByteArray bytes = TestFiles::cp932(QStringLiteral("クラス\r\n山田\r\n"));
    TestFiles::writeBytes(path, bytes);
    const Result<QStringList> refused =
        EventFolder::RewriteList(path, bytes, Reading{Reading::Kind::Utf8}, path + QStringLiteral(".orig"), false);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(TestFiles::readBytes(path), bytes);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".orig")));
}

// A list the judgement is sure of without reading it alone - saved as
// UTF-8, or exports joined, a late row of another editor among them - ends
// in the question as a list in doubt
// does, with that reading first and the lines it takes apart shown both
// ways: chosen, the list is kept and written as UTF-16LE with its mark;
// nothing chosen leaves it as it stands, refused with the line for the
// terminal.
TEST(ListEncodings, AListTheJudgementIsSureOfIsOfferedWithItsReadingFirst)
{
    using ListEncoding::Reading;
    using ListEncoding::Verdict;
    const QByteArray header = "ID,Name,Club\r\n";
    const QByteArray kanji = TestFiles::cp932(QStringLiteral("2,山田太郎,東京\r\n"));
    struct Row {
        const char* name;
        QByteArray bytes;
        Verdict verdict;
        Reading first;
        QString written;
        const char* shown; // among the lines shown both ways
        const char* refused; // in the refusal when nothing is chosen
    } const rows[] = {
        {"saved as UTF-8", header + QByteArray("1,山田,東京\r\n"), Verdict::Utf8, Reading{Reading::Kind::Utf8},
         QStringLiteral("ID,Name,Club\r\n1,山田,東京\r\n"), "2 行目：UTF-8 では「1,山田,東京」",
         "iconv -f UTF-8 -t CP932"},
        {"two exports joined", header + kanji + QByteArray("3,髙橋翔,大阪\r\n"), Verdict::Joined,
         Reading({{1, false}, {3, true}}), QStringLiteral("ID,Name,Club\r\n2,山田太郎,東京\r\n3,髙橋翔,大阪\r\n"),
         "3 行目：UTF-8 では「3,髙橋翔,大阪」", "UTF-8 の行：3 行目"},
        {"a late row from another editor, and a row after it",
         header + kanji + QByteArray("3,Bjørn Dæhlie,OLC\r\n") + TestFiles::cp932(QStringLiteral("4,佐藤一郎,京都\r\n")),
         Verdict::Joined, Reading({{1, false}, {3, true}, {4, false}}),
         QStringLiteral("ID,Name,Club\r\n2,山田太郎,東京\r\n3,Bjørn Dæhlie,OLC\r\n4,佐藤一郎,京都\r\n"),
         "3 行目：UTF-8 では「3,Bjørn Dæhlie,OLC」", "UTF-8 の行：3 行目"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ListEncoding::Judge(row.bytes).verdict, row.verdict);
        for (const bool choose : {true, false}) {
            SCOPED_TRACE(choose ? "chosen" : "nothing chosen");
            TestFiles::TempFolder folder;
            const QString path = folder.file(QStringLiteral("Startlist.dat"));
            TestFiles::writeBytes(path, row.bytes);
            int asked = 0;
            const auto read = EventFolder::ReadListFileLines(
                path, false, [&](const EventFolder::ListQuestion& question) -> std::optional<qsizetype> {
                    ++asked;
                    EXPECT_EQ(question.verdict, row.verdict);
                    EXPECT_FALSE(question.readings.isEmpty());
                    EXPECT_EQ(question.readings.value(0), row.first);
                    EXPECT_TRUE(EventFolder::LinesBothWays(question.lines).contains(QString::fromUtf8(row.shown)))
                        << EventFolder::LinesBothWays(question.lines).toStdString();
                    return choose ? std::optional<qsizetype>(0) : std::nullopt;
                });
            EXPECT_EQ(asked, 1);
            if (!choose) {
                ASSERT_FALSE(read.ok());
                EXPECT_TRUE(read.error().contains(QString::fromUtf8(row.refused))) << read.error().toStdString();
                EXPECT_EQ(TestFiles::readBytes(path), row.bytes);
                EXPECT_FALSE(QFile::exists(path + QStringLiteral(".orig")));
                continue;
            }
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            EXPECT_EQ(read->value().join(u'\n'), row.written.split(QStringLiteral("\r\n")).join(u'\n'));
            EXPECT_EQ(TestFiles::readBytes(path), TestFiles::utf16WithMark(row.written));
            EXPECT_EQ(TestFiles::readBytes(path + QStringLiteral(".orig")), row.bytes);
        }
    }
}

// The choice is made on the list the question asked about: a list saved
// again, rewritten by another program's question, or removed while the
// question stood open is taken as it now stands - judged afresh, asked
// about again where it asks - and neither it nor a copy kept meanwhile is
// written over with the bytes asked about.
TEST(ListEncodings, AListChangedWhileTheQuestionIsOpenIsTakenAsItNowStands)
{
    const QByteArray asked = "ID,Name\r\n1,Orientare și Turism\r\n";
    const QByteArray newer = "ID,Name\r\n1,Orientare și Turism\r\n2,Clubul Sportiv Ștefănești\r\n";
    const QByteArray cp932 = TestFiles::cp932(QStringLiteral("ID,名前\r\n1,山田 太郎\r\n"));
    const QString asUtf8 = QString::fromUtf8(asked);
    enum class Meanwhile { SavedAgainInDoubt, SavedAgainReadable, ChosenByAnotherQuestion, Removed, KeptNameTaken };
    struct Row {
        const char* name;
        Meanwhile meanwhile;
        int questions;           // how often the operator is asked
        QByteArray listAfter;    // the list's bytes at the end; empty: gone
        QStringList lines;       // what is read; empty: refused or none
        QByteArray origAfter;    // Startlist.dat.orig at the end; empty: none
        QByteArray orig2After;   // Startlist.dat.orig2 at the end; empty: none
    } const rows[] = {
        {"saved again, still in doubt: asked again, nothing chosen", Meanwhile::SavedAgainInDoubt, 2, newer, {}, {}, {}},
        {"saved again, now read alone", Meanwhile::SavedAgainReadable, 1, cp932,
         {QStringLiteral("ID,名前"), QStringLiteral("1,山田 太郎"), QString()}, {}, {}},
        {"rewritten by the question of another program", Meanwhile::ChosenByAnotherQuestion, 1,
         TestFiles::utf16WithMark(asUtf8), asUtf8.split(QStringLiteral("\r\n")), asked, {}},
        {"removed", Meanwhile::Removed, 1, {}, {}, {}, {}},
        {"the kept name taken", Meanwhile::KeptNameTaken, 1, TestFiles::utf16WithMark(asUtf8),
         asUtf8.split(QStringLiteral("\r\n")), "another program's copy", asked},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::TempFolder folder;
        const QString path = folder.file(QStringLiteral("Startlist.dat"));
        TestFiles::writeBytes(path, asked);
        int questions = 0;
        const auto chooseFirst = [](const EventFolder::ListQuestion&) -> std::optional<qsizetype> { return 0; };
        const auto read = EventFolder::ReadListFileLines(
            path, false, [&](const EventFolder::ListQuestion& question) -> std::optional<qsizetype> {
                if (++questions > 1)
                    return std::nullopt;
                EXPECT_EQ(question.readings.value(0), ListEncoding::Reading{ListEncoding::Reading::Kind::Utf8});
                switch (row.meanwhile) {
                case Meanwhile::SavedAgainInDoubt: TestFiles::writeBytes(path, newer); break;
                case Meanwhile::SavedAgainReadable: TestFiles::writeBytes(path, cp932); break;
                case Meanwhile::ChosenByAnotherQuestion:
                    EXPECT_TRUE(EventFolder::ReadListFileLines(path, false, chooseFirst).ok());
                    break;
                case Meanwhile::Removed: QFile::remove(path); break;
                case Meanwhile::KeptNameTaken: TestFiles::writeBytes(question.keptAs, "another program's copy"); break;
                }
                return 0;
            });
        EXPECT_EQ(questions, row.questions);
        if (row.listAfter.isEmpty())
            EXPECT_FALSE(QFile::exists(path));
        else
            EXPECT_EQ(TestFiles::readBytes(path), row.listAfter);
        if (row.lines.isEmpty()) {
            EXPECT_TRUE(!read.ok() || !read->has_value());
        } else {
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            EXPECT_EQ(read->value_or(QStringList()), row.lines);
        }
        const QString orig = path + QStringLiteral(".orig");
        const QString orig2 = path + QStringLiteral(".orig2");
        EXPECT_EQ(QFile::exists(orig) ? TestFiles::readBytes(orig) : QByteArray(), row.origAfter);
        EXPECT_EQ(QFile::exists(orig2) ? TestFiles::readBytes(orig2) : QByteArray(), row.orig2After);
    }
}

} // namespace
