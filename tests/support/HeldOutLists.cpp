/*
 * Makes entry lists whose encoding is known line by line, and tells how ListEncoding::Judge()
 * takes them. Maker loads names from a data file once; its list methods draw rows through a seeded
 * Draw and write them with encoded(). cp932Lists() and utf8Lists() hand out bytes with a Written
 * that says which lines are UTF-8, and Take() and WrittenFirst() hold the judgement against it.
 * everyShape() pools the sources and gives each list's text beside its bytes. The order of the
 * draws is part of the result: one more draw changes what follows it.
 */
#include "HeldOutLists.h"

#include "SourceTree.h"

#include <common/CbasGeneral.h>
#include <common/ListEncoding.h>

#include <QFile>
#include <QStringEncoder>

#include <algorithm>

namespace HeldOutLists {

const char* Name(Taken taken)
{
    switch (taken) {
    case Taken::Read: return "read";
    case Taken::Asked: return "asked";
    case Taken::Refused: return "refused";
    case Taken::Garbled: return "garbled";
    case Taken::KeptOut: return "kept out";
    }
    return "";
}

namespace {

bool beyondAscii(const QByteArray& bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) >= 0x80; });
}

// Whether the reading takes every line beyond ASCII as it was written: a
// line of ASCII alone reads alike either way.
bool takesAsWritten(const QList<QByteArray>& lines, const ListEncoding::Reading& reading, const Written& written)
{
    // Lines count from 1 in both readings, so index n is line n + 1. One line taken the other way
    // fails the whole list.
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (beyondAscii(lines[n]) && reading.takesAsUtf8(n + 1) != written.takesAsUtf8(n + 1))
            return false;
    return true;
}

// The list's lines as its maker wrote them: every list here ends its lines
// in CR LF, or in CR alone throughout.
QList<QByteArray> writtenLines(const QByteArray& bytes)
{
    // A single LF anywhere means CR LF endings, whose CR is chopped below; else the split is at
    // CR. "a\r\nb\r\n" gives "a", "b" and an empty piece, which takesAsWritten() passes over as it
    // holds nothing beyond ASCII. Neither byte occurs inside a two-byte character of code page
    // 932, so raw bytes can be split.
    const char end = bytes.contains('\n') ? '\n' : '\r';
    QList<QByteArray> lines = bytes.split(end);
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

QByteArray encoded(const QString& text, bool utf8)
{
    QStringEncoder encoder = utf8 ? QStringEncoder(QStringConverter::Utf8) : QStringEncoder("windows-31j");
    // encode() converts only when its result becomes a QByteArray, so the type is spelled out:
    // with auto, hasError() would be asked before any character was converted. An empty result
    // tells the callers that the text does not fit the encoding.
    const QByteArray bytes = encoder.encode(text);
    return encoder.hasError() ? QByteArray() : bytes;
}

// Half-width katakana with their punctuation and sound marks, U+FF61 to U+FF9F. A space is outside
// the range, so callers with two names take it out first, and an empty text does not pass.
bool halfWidthOnly(const QString& text)
{
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F; });
}

// What a list maker of this file draws from.
class Draw {
public:
    // The same seed and the same calls in the same order give the same lists, so a failing list
    // can be made again.
    explicit Draw(unsigned seed) : m_random(seed) {}

    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    bool chance(int inEvery) { return number(1, inEvery) == 1; }
    // The pool must hold something, as an empty one would ask for a number from 0 to -1. The
    // reference points into the pool; the overload for QStringList returns a copy, since callers
    // pass it temporary lists.
    template <typename T> const T& among(const std::vector<T>& pool) { return pool[number(0, int(pool.size()) - 1)]; }
    QString among(const QStringList& pool) { return pool[number(0, int(pool.size()) - 1)]; }

    QString id() { return QString::number(number(1, 999)); }
    QString card() { return QString::number(number(100000, 999999)); }
    QString start() { return QStringLiteral("%1:%2:00").arg(number(9, 12)).arg(number(0, 59), 2, 10, QChar(u'0')); }
    QString course() { return among(QStringList{"M21", "W21", "M40", "W40", "MJ", "WJ", "Open A", "Open B", "H18", "D18"}); }

private:
    std::mt19937 m_random;
};

QString titled(const QString& word)
{
    return word.left(1).toUpper() + word.mid(1);
}

} // namespace

// Sorts one list by how the judgement treats it. A verdict of code page 932 gives Read when it is
// right on each line beyond ASCII, else Garbled. Asked needs one offered reading that fits, and
// Refused needs the first reading to fit. Where that fails, a list written in code page 932 counts
// as KeptOut and one with UTF-8 in it as Garbled.
Taken Take(const List& list)
{
    const ListEncoding::Judgement judged = ListEncoding::Judge(list.bytes);
    const QList<QByteArray> lines = writtenLines(list.bytes);
    switch (judged.verdict) {
    case ListEncoding::Verdict::Unsure:
        // Asked, but with no reading that takes it as written, the operator
        // has no way to read it.
        for (const ListEncoding::Reading& offered : judged.readings)
            if (takesAsWritten(lines, offered, list.written))
                return Taken::Asked;
        return list.written.kind() == Written::Kind::Cp932 ? Taken::KeptOut : Taken::Garbled;
    case ListEncoding::Verdict::Cp932:
        if (takesAsWritten(lines, {}, list.written))
            return Taken::Read;
        return Taken::Garbled;
    case ListEncoding::Verdict::Utf8:
    case ListEncoding::Verdict::Joined: break;
    }
    // first() needs a reading to be there: the verdicts Utf8 and Joined are taken to carry at
    // least one.
    if (takesAsWritten(lines, judged.readings.first(), list.written))
        return Taken::Refused;
    return list.written.kind() == Written::Kind::Cp932 ? Taken::KeptOut : Taken::Garbled;
}

// Whether the first guess fits. A verdict of code page 932 counts as such with no line compared,
// so Take() is the one to tell if it was right; with the other verdicts, no readings at all gives
// false.
bool WrittenFirst(const List& list)
{
    const ListEncoding::Judgement judged = ListEncoding::Judge(list.bytes);
    if (judged.verdict == ListEncoding::Verdict::Cp932)
        return true;
    return !judged.readings.isEmpty() && takesAsWritten(writtenLines(list.bytes), judged.readings.first(), list.written);
}

// Each row of the file holds five fields parted by tabs: source, language, kind, text, reading. A
// row with an empty reading still needs its last tab, or split() gives four fields and the row is
// skipped. A file that does not open leaves both maps empty.
Maker::Maker()
{
    QFile file(SourceTree::path(QStringLiteral("common/tests/data/list-encoding-heldout.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Nothing is stripped after the split, so the file must have plain LF endings: a CR would stay
    // in the last field and turn an empty reading into one that is not.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        if (f.size() != 5)
            continue;
        // The reading decides the map. Japanese entries go by source and kind alone; the other
        // names also keep their language, so that a list can stay within one.
        if (f[4].isEmpty())
            m_names[f[0]][f[1]][f[2]] << f[3];
        else
            m_japanese[f[0]][f[2]].push_back({f[3], f[4]});
    }
}

// The names that utf8Lists() takes as nameSource; it looks them up with at(), which throws for one
// not listed here. japaneseSources() does the same for japaneseSource.
QStringList Maker::nameSources() const
{
    QStringList sources;
    for (const auto& [source, languages] : m_names)
        sources << source;
    return sources;
}

QStringList Maker::japaneseSources() const
{
    QStringList sources;
    for (const auto& [source, kinds] : m_japanese)
        sources << source;
    return sources;
}

// Each of the count rounds tries one list of each shape, all in code page 932. A shape can end up
// with fewer than count, because a list that cannot be encoded, or has no usable row, is left out.
std::vector<Shape> Maker::cp932Lists(const QString& japaneseSource, int count, unsigned seed) const
{
    Draw draw(seed);
    // A source's own kinds, and those it lacks (a dictionary of places holds
    // no given names) from the others.
    const auto kindOf = [&](const char* kind) -> const std::vector<Japanese>& {
        // The result refers into m_japanese or to the static fallback, so it stays good while the
        // lists are made. The fallback's one name keeps Draw::among() from meeting an empty pool.
        const auto& own = m_japanese.at(japaneseSource);
        if (const auto found = own.find(QLatin1String(kind)); found != own.end() && !found->second.empty())
            return found->second;
        for (const auto& [source, kinds] : m_japanese)
            if (const auto found = kinds.find(QLatin1String(kind)); found != kinds.end() && !found->second.empty())
                return found->second;
        static const std::vector<Japanese> none{{QStringLiteral("山田"), QStringLiteral("ヤマダ")}};
        return none;
    };
    const std::vector<Japanese>& given = kindOf("given");
    const std::vector<Japanese>& family = kindOf("family");
    const std::vector<Japanese>& places = kindOf("place");
    const auto club = [&] {
        return draw.among(places).text
               + draw.among(QStringList{"", "", "OLC", "ＯＬＣ", "オリエンテーリングクラブ", "クラブ", "大学", "OL部"});
    };
    // ASCII only, so that in shapes 2 to 4 the one special row is the sole line beyond ASCII.
    const auto romajiRow = [&] {
        return QStringLiteral("%1,%2,%3,%4").arg(draw.id(), draw.course(),
                                                 draw.among(QStringList{"Yamada Taro", "SUZUKI Hanako", "K. Sato", "Ito Ken"}),
                                                 draw.among(QStringList{"OLC", "Tokyo OK", "Kansai"}));
    };
    // The position here is the number that add() is given below, and utf8Lists() draws on position
    // 0, so a new shape belongs at the end.
    std::vector<Shape> shapes{{QStringLiteral("コードページ932: 漢字とよみの名簿"), true, {}},
                              {QStringLiteral("コードページ932: 半角カナの名簿"), true, {}},
                              {QStringLiteral("コードページ932: ローマ字の中に漢字の名前一つ"), true, {}},
                              {QStringLiteral("コードページ932: ローマ字の中に半角カナの名だけ"), true, {}},
                              {QStringLiteral("コードページ932: 半角カナと組のクラスだけ"), false, {}},
                              {QStringLiteral("コードページ932: 行末が CR だけ"), true, {}},
                              {QStringLiteral("コードページ932: 長い漢字の行"), false, {}},
                              {QStringLiteral("コードページ932: 半角カナの名の列"), true, {}},
                              {QStringLiteral("コードページ932: 半角カナの姓の列"), true, {}},
                              {QStringLiteral("コードページ932: 子どものクラス 30 人の半角カナの名"), true, {}},
                              {QStringLiteral("コードページ932: 子どものクラス 150 人の半角カナの名"), true, {}},
                              {QStringLiteral("コードページ932: ローマ字の名簿で所属が半角カナの地名"), true, {}}};
    // Closes the last line with end too, which utf8Lists() counts on when it appends to a list. An
    // empty result of encoded() drops the list.
    const auto add = [&](size_t shape, const QStringList& rows, const QString& header, const QString& end) {
        const QByteArray bytes = encoded((QStringList{header} + rows).join(end) + end, false);
        if (!bytes.isEmpty())
            shapes[shape].lists.push_back({bytes, {}});
    };
    const QString header = QStringLiteral("ＩＤ,クラス,氏名,フリガナ,所属,Ｅカード番号");
    for (int n = 0; n < count; ++n) {
        QStringList rows;
        for (int r = draw.number(3, 40); r > 0; --r) {
            const Japanese& f = draw.among(family);
            const Japanese& g = draw.among(given);
            const QString reading = draw.chance(2) ? CbasGeneral::HalfWidthKana(f.reading + u' ' + g.reading)
                                                   : f.reading + QStringLiteral("　") + g.reading;
            rows << QStringList{draw.id(), draw.course(), f.text + QStringLiteral("　") + g.text, reading, club(), draw.card()}.join(u',');
        }
        add(0, rows, header, QStringLiteral("\r\n"));
        add(5, rows.mid(0, draw.number(1, int(rows.size()))), header, QStringLiteral("\r"));
        QStringList half;
        for (int r = draw.number(3, 40); r > 0; --r) {
            const QString name = CbasGeneral::HalfWidthKana(draw.among(family).reading + u' ' + draw.among(given).reading);
            // The space is removed from a copy, since halfWidthOnly() refuses it; the row keeps
            // it. A reading that does not turn fully half-width loses its row.
            if (halfWidthOnly(QString(name).remove(u' ')))
                half << QStringList{draw.id(), draw.course(), name, draw.card()}.join(u',');
        }
        // All rows may have been dropped, and a header alone would be plain ASCII, which fits
        // either encoding.
        if (!half.isEmpty())
            add(1, half, QStringLiteral("ID,Class,Name,Card"), QStringLiteral("\r\n"));
        QStringList romaji;
        for (int r = draw.number(1, 8); r > 0; --r)
            romaji << romajiRow();
        QStringList withName = romaji;
        const Japanese& f = draw.among(family);
        const Japanese& g = draw.among(given);
        // The place runs from 0 to size() inclusive: with 3 rows, place 3 puts the name after the
        // last.
        withName.insert(draw.number(0, int(romaji.size())),
                        QStringList{draw.id(), draw.course(), draw.chance(2) ? g.text : f.text + g.text, "OLC"}.join(u','));
        add(2, withName, QStringLiteral("ID,Class,Name,Club"), QStringLiteral("\r\n"));
        const QString givenKana = CbasGeneral::HalfWidthKana(draw.among(given).reading);
        if (halfWidthOnly(givenKana)) {
            QStringList withKana = romaji;
            withKana.insert(draw.number(0, int(romaji.size())), QStringList{draw.id(), draw.course(), givenKana, "OLC"}.join(u','));
            add(3, withKana, QStringLiteral("ID,Class,Name,Club"), QStringLiteral("\r\n"));
        }
        // One half-width character before a kanji, such as "ﾀ組". A sound mark is a character of
        // its own in half width, so left(1) cuts it off.
        const QString kana = CbasGeneral::HalfWidthKana(draw.among(given).reading).left(1);
        if (halfWidthOnly(kana)) {
            QStringList classes = romaji;
            classes[0] = QStringList{draw.id(), kana + QStringLiteral("組"), "Yamada Taro", "OLC"}.join(u',');
            add(4, classes, QStringLiteral("ID,Class,Name,Club"), QStringLiteral("\r\n"));
        }
        QStringList many;
        for (int k = 0; k < 12; ++k)
            many << club();
        QStringList longRow = rows.mid(0, 2);
        longRow << QStringList{draw.id(), draw.course(), many.join(QStringLiteral("・"))}.join(u',');
        add(6, longRow, header, QStringLiteral("\r\n"));
    }
    // Columns of half-width readings as organisers type them, drawn apart
    // so that the lists above stay as they were.
    Draw columns(seed + 1000);
    const auto halfWidthColumn = [&](const std::vector<Japanese>& pool, int rows, const QString& course) {
        QStringList column;
        // Draws again until the column is full, so it has exactly the rows asked for, numbered
        // without gaps. The pool must hold at least one reading that turns fully half-width, or
        // the loop does not end. An empty course means a new draw for each row.
        while (column.size() < rows) {
            const QString kana = CbasGeneral::HalfWidthKana(columns.among(pool).reading);
            if (halfWidthOnly(kana))
                column << QStringList{QString::number(column.size() + 1), course.isEmpty() ? columns.course() : course, kana,
                                      columns.card()}.join(u',');
        }
        return column;
    };
    for (int n = 0; n < count; ++n) {
        add(7, halfWidthColumn(given, columns.number(3, 40), {}), QStringLiteral("ID,Class,Name,Card"), QStringLiteral("\r\n"));
        add(8, halfWidthColumn(family, columns.number(3, 40), {}), QStringLiteral("ID,Class,Name,Card"), QStringLiteral("\r\n"));
        add(9, halfWidthColumn(given, 30, QStringLiteral("K1")), QStringLiteral("No,Class,Name,Card"), QStringLiteral("\r\n"));
        add(10, halfWidthColumn(given, 150, QStringLiteral("K3")), QStringLiteral("No,Class,Name,Card"), QStringLiteral("\r\n"));
        QStringList clubs;
        for (int r = columns.number(3, 40); r > 0; --r) {
            const QString place = CbasGeneral::HalfWidthKana(columns.among(places).reading);
            if (halfWidthOnly(place))
                clubs << QStringList{columns.id(), columns.course(),
                                     columns.among(QStringList{"Yamada Taro", "SUZUKI Hanako", "K. Sato", "Ito Ken"}), place}
                             .join(u',');
        }
        if (!clubs.isEmpty())
            add(11, clubs, QStringLiteral("ID,Class,Name,Club"), QStringLiteral("\r\n"));
    }
    return shapes;
}

// Makes lists in UTF-8 from one source of names, and lists joined from these and code page 932
// lists. A source with no name beyond ASCII gives the first seven shapes without lists; otherwise
// two more shapes follow them.
std::vector<Shape> Maker::utf8Lists(const QString& nameSource, const QString& japaneseSource, int count,
                                    unsigned seed) const
{
    Draw draw(seed);
    // The languages of the source whose names go beyond ASCII.
    std::vector<QString> languages;
    for (const auto& [language, kinds] : m_names.at(nameSource))
        for (const auto& [kind, texts] : kinds)
            if (std::any_of(texts.cbegin(), texts.cend(), [](const QString& t) { return beyondAscii(t.toUtf8()); })) {
                languages.push_back(language);
                // One kind beyond ASCII is enough; going on could enter the language twice and
                // make it likelier to be drawn.
                break;
            }
    std::vector<Shape> shapes{{QStringLiteral("UTF-8: 名簿"), true, {}},
                              {QStringLiteral("UTF-8: BOM 付きの名簿"), true, {}},
                              {QStringLiteral("UTF-8: 行末が CR だけの名簿"), true, {}},
                              {QStringLiteral("UTF-8: ASCII の中に名前一つ"), false, {}},
                              {QStringLiteral("UTF-8: 長い行"), false, {}},
                              {QStringLiteral("つなげたもの: コードページ932に UTF-8 の行を追加"), false, {}},
                              {QStringLiteral("つなげたもの: 二つの書き出し"), false, {}}};
    if (languages.empty())
        return shapes;
    // Position 0, kanji names with readings, supplies the code page 932 parts below. Its lists end
    // each line in CR LF, which the line counts rely on.
    const std::vector<Shape> japanese = cp932Lists(japaneseSource, count, seed + 1);
    std::vector<QByteArray> lateRows; // a row of the source as another editor adds it
    std::vector<QByteArray> lists;    // a list of the source
    for (int n = 0; n < count; ++n) {
        const auto& kinds = m_names.at(nameSource).at(draw.among(languages));
        // Falls back from the kind asked for to the others in this order, so a language with only
        // words still fills names and clubs; with none of them the text is "Name".
        const auto pool = [&](const char* kind) -> QStringList {
            for (const char* k : {kind, "family", "given", "place", "word"})
                if (const auto found = kinds.find(QLatin1String(k)); found != kinds.end() && !found->second.isEmpty())
                    return found->second;
            return {QStringLiteral("Name")};
        };
        const QStringList givenNames = pool("given");
        const QStringList familyNames = pool("family");
        const QStringList places = pool("place");
        // A name in the forms entry lists write it.
        const auto name = [&] {
            const QString g = titled(draw.among(givenNames));
            const QString f = titled(draw.among(familyNames));
            // For "Åsa" and "Ölund" the six cases give "ÖLUND Åsa", "Åsa ÖLUND", "ÅSA ÖLUND", "Å.
            // Ölund", "Ölund Åsa" and "Åsa Ölund".
            switch (draw.number(0, 5)) {
            case 0: return f.toUpper() + u' ' + g;
            case 1: return g + u' ' + f.toUpper();
            case 2: return (g + u' ' + f).toUpper();
            case 3: return g.left(1).toUpper() + QStringLiteral(". ") + f;
            case 4: return f + u' ' + g;
            default: return g + u' ' + f;
            }
        };
        const auto row = [&] {
            return QStringList{draw.id(), draw.course(), name(), titled(draw.among(places)) + draw.among(QStringList{"", " OK", " OL", " IF", " SK"}),
                               draw.card()}.join(u',');
        };
        QStringList rows;
        for (int r = draw.number(3, 40); r > 0; --r)
            rows << row();
        const QString header = QStringLiteral("No,Course,Name,Club,Card");
        const QString whole = (QStringList{header} + rows).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const QByteArray bytes = encoded(whole, true);
        // A list of ASCII alone reads alike in both encodings, so it is left out. The three shapes
        // hold the same rows: plain, behind the UTF-8 byte order mark, and with CR endings.
        if (beyondAscii(bytes)) {
            shapes[0].lists.push_back({bytes, {Written::Kind::Utf8}});
            shapes[1].lists.push_back({"\xEF\xBB\xBF" + bytes, {Written::Kind::Utf8}});
            shapes[2].lists.push_back({encoded((QStringList{header} + rows).join(u'\r') + u'\r', true), {Written::Kind::Utf8}});
        }
        const QString one = name();
        if (beyondAscii(one.toUtf8()))
            shapes[3].lists.push_back(
                {encoded(QStringLiteral("ID,Class,Name,Club\r\n1,M21,Yamada Taro,OLC\r\n2,W21,%1,OK\r\n3,M40,K. Sato,OLC\r\n").arg(one), true),
                 {Written::Kind::Utf8}});
        QStringList many;
        for (int k = 0; k < 20; ++k)
            many << name();
        const QByteArray longBytes = encoded(QStringLiteral("ID,Names\r\n1,%1\r\n").arg(many.join(u' ')), true);
        if (beyondAscii(longBytes))
            shapes[4].lists.push_back({longBytes, {Written::Kind::Utf8}});
        // Joined to a code page 932 list of the Japanese source.
        const QByteArray cp932 = draw.among(japanese[0].lists).bytes;
        const qsizetype cp932Lines = cp932.count("\r\n");
        const QByteArray added = encoded(row() + QStringLiteral("\r\n"), true);
        if (beyondAscii(added)) {
            shapes[5].lists.push_back({cp932 + added, Written({{1, false}, {cp932Lines + 1, true}})});
            lateRows.push_back(added);
        }
        if (beyondAscii(bytes))
            lists.push_back(bytes);
        if (beyondAscii(bytes)) {
            // Either order is as likely. With UTF-8 first, the byte order mark comes half the time
            // and adds no line, so the code page 932 part starts right after the lines counted in
            // bytes. The second part brings its own header into the middle of the list.
            if (draw.chance(2))
                shapes[6].lists.push_back({cp932 + bytes, Written({{1, false}, {cp932Lines + 1, true}})});
            else
                shapes[6].lists.push_back({(draw.chance(2) ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + bytes + cp932,
                                           Written({{1, true}, {bytes.count("\r\n") + 1, false}})});
        }
    }
    // Rows added amid a list by an editor of the other encoding: a UTF-8
    // row, then one more code page 932 row, appended to a code page 932
    // list, and a code page 932 row amid the rows of a UTF-8 list. Drawn
    // apart, so that the lists above stay as they were.
    shapes.push_back({QStringLiteral("つなげたもの: コードページ932に UTF-8 の行、続けてコードページ932の行"), false, {}});
    shapes.push_back({QStringLiteral("つなげたもの: UTF-8 の名簿の途中にコードページ932の行"), false, {}});
    Draw late(seed + 2000);
    const auto cp932Row = [&] {
        // The first piece is the header and the last is the empty one after the final LF. With 3
        // rows there are 5 pieces, and 1 to 3 can be drawn. The CR stays on the piece, so adding
        // LF makes a whole line again.
        const QList<QByteArray> rows = late.among(japanese[0].lists).bytes.split('\n');
        return rows[late.number(1, int(rows.size()) - 2)] + '\n';
    };
    for (int n = 0; n < count && !lateRows.empty() && !lists.empty(); ++n) {
        const QByteArray cp932 = late.among(japanese[0].lists).bytes;
        const qsizetype cp932Lines = cp932.count("\r\n");
        shapes[7].lists.push_back({cp932 + late.among(lateRows) + cp932Row(),
                                   Written({{1, false}, {cp932Lines + 1, true}, {cp932Lines + 2, false}})});
        QList<QByteArray> rows = late.among(lists).split('\n');
        if (rows.size() < 4)
            continue;
        const int at = late.number(2, int(rows.size()) - 2);
        // The LF comes off because join() puts it back; the CR stays.
        rows.insert(at, cp932Row().chopped(1));
        shapes[8].lists.push_back({rows.join('\n'), Written({{1, true}, {at + 1, false}, {at + 2, true}})});
    }
    return shapes;
}

namespace {

// A list written row by row, each row in its own encoding; none where a
// row cannot be written in its encoding.
class Writing {
public:
    // One row that cannot be encoded spoils the list for good, and into() then adds nothing. The
    // ending is encoded with the row, so even an empty row gives bytes and an empty result can
    // only mean failure. The text grows beside the bytes, as what a right reading gives back.
    void add(const QString& row, bool utf8)
    {
        const QByteArray bytes = encoded(row + QStringLiteral("\r\n"), utf8);
        m_failed = m_failed || bytes.isEmpty();
        m_list.bytes += bytes;
        m_list.text += row + QStringLiteral("\r\n");
    }
    void add(const QStringList& rows, bool utf8)
    {
        for (const QString& row : rows)
            add(row, utf8);
    }
    void into(WrittenShape& shape) const
    {
        if (!m_failed)
            shape.lists.push_back(m_list);
    }

private:
    WrittenList m_list;
    bool m_failed = false;
};

bool letters(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

} // namespace

// Each round tries one list for each shape, with the names of all sources pooled. With no data, or
// with one of the pools empty, no shapes come back at all, since Draw::among() needs something to
// draw from.
std::vector<WrittenShape> Maker::everyShape(int count, unsigned seed) const
{
    std::vector<WrittenShape> shapes;
    if (empty())
        return shapes;
    Draw draw(seed);
    // Every source's names pooled: Japanese names with their readings, and
    // the names beyond Japanese that go beyond ASCII, those within it and
    // the words of two letters beyond it ("Lý", "Ân", "Bø").
    std::map<QString, std::vector<Japanese>> japanese;
    for (const auto& [source, kinds] : m_japanese)
        for (const auto& [kind, entries] : kinds)
            japanese[kind].insert(japanese[kind].end(), entries.cbegin(), entries.cend());
    // A kind that no source has becomes an empty pool here, which the check below catches.
    // References into a std::map stay valid while the next lines add keys.
    const std::vector<Japanese>& given = japanese[QStringLiteral("given")];
    const std::vector<Japanese>& family = japanese[QStringLiteral("family")];
    const std::vector<Japanese>& places = japanese[QStringLiteral("place")];
    QStringList beyond;
    QStringList ascii;
    QStringList twoLetters;
    for (const auto& [source, languages] : m_names)
        for (const auto& [language, kinds] : languages)
            for (const auto& [kind, texts] : kinds)
                for (const QString& text : texts) {
                    const bool plain = !beyondAscii(text.toUtf8());
                    (plain ? ascii : beyond) << text;
                    // Words are taken out of longer names too: "Bø Nilsen" would give "Bø". Both
                    // characters must be letters and at least one beyond ASCII.
                    for (const QString& word : text.split(u' '))
                        if (word.size() == 2 && letters(word) && beyondAscii(word.toUtf8()))
                            twoLetters << word;
                }
    // Leaves single words of letters, so a row built from them has no stray comma or space and can
    // be split into its five fields further down.
    ascii.removeIf([](const QString& text) { return !letters(text); });
    if (given.empty() || family.empty() || places.empty() || beyond.isEmpty() || ascii.isEmpty() || twoLetters.isEmpty())
        return shapes;
    const QString japaneseHeader = QStringLiteral("ＩＤ,クラス,氏名,フリガナ,所属,Ｅカード番号");
    const QString latinHeader = QStringLiteral("No,Course,Name,Club,Card");
    // Rows in the columns of a Japanese list or of a list made abroad.
    const auto kanjiRow = [&](bool japaneseColumns) {
        // The fields must match the header in use: six with the reading under japaneseHeader, five
        // without it under latinHeader. The reading is drawn in both cases.
        const Japanese& f = draw.among(family);
        const Japanese& g = draw.among(given);
        const QString reading = draw.chance(2) ? CbasGeneral::HalfWidthKana(f.reading + u' ' + g.reading)
                                               : f.reading + QStringLiteral("　") + g.reading;
        const QString club = draw.among(places).text + draw.among(QStringList{"", "OLC", "ＯＬＣ", "クラブ", "大学"});
        const QString name = f.text + QStringLiteral("　") + g.text;
        return (japaneseColumns ? QStringList{draw.id(), draw.course(), name, reading, club, draw.card()}
                                : QStringList{draw.id(), draw.course(), name, club, draw.card()})
            .join(u',');
    };
    const auto latinRow = [&](bool japaneseColumns) {
        // The first part comes from the names beyond ASCII, the second does so half the time.
        // Under the Japanese header the reading is an empty field, which keeps the row at six.
        const QString name = titled(draw.among(beyond)) + u' ' + titled(draw.among(draw.chance(2) ? beyond : ascii));
        const QString club = titled(draw.among(ascii)) + draw.among(QStringList{"", " OK", " OL", " IF"});
        return (japaneseColumns ? QStringList{draw.id(), draw.course(), name, QString(), club, draw.card()}
                                : QStringList{draw.id(), draw.course(), name, club, draw.card()})
            .join(u',');
    };
    const auto rowsOf = [&](int from, int to, auto row) {
        QStringList rows;
        for (int r = draw.number(from, to); r > 0; --r)
            rows << row();
        return rows;
    };
    const auto kanjiRows = [&](int from, int to, bool japaneseColumns) {
        return rowsOf(from, to, [&] { return kanjiRow(japaneseColumns); });
    };
    const auto latinRows = [&](int from, int to, bool japaneseColumns) {
        return rowsOf(from, to, [&] { return latinRow(japaneseColumns); });
    };
    const auto asciiRow = [&] {
        return QStringList{draw.id(), draw.course(), titled(draw.among(ascii)) + u' ' + titled(draw.among(ascii)).toUpper(),
                           titled(draw.among(ascii)) + draw.among(QStringList{"", " OK", " OL", " IF"}), draw.card()}
            .join(u',');
    };
    // A text of ASCII whose one character beyond it is a sign, as clubs and
    // teams are written ("OK©", "Team ½", "¡Vamos", "OK · Nord").
    const QStringList signs = QString::fromUtf8("©|½|¡|·|£|§|¯|°|®|±|µ|¿|«|»|²|¼|¬|¦|¤|¥|¨|ª|º|¹|³|¶|¸|¾|÷|×").split(u'|');
    const auto withSign = [&](const QString& word) {
        const QString sign = draw.among(signs);
        // For "OK" and "©" the cases give "OK©", "OK ©", "©OK" and, with a word drawn to follow,
        // "OK © Nord".
        switch (draw.number(0, 3)) {
        case 0: return word + sign;
        case 1: return word + u' ' + sign;
        case 2: return sign + word;
        default: return word + u' ' + sign + u' ' + titled(draw.among(ascii));
        }
    };
    // These are positions in the list of shapes below, so both must keep one order. Each value
    // ending in ThenOwn must also come right after its AtEnd, because its position is reached by
    // adding 1.
    enum {
        LateAtEnd,
        LateThenOwn,
        LateUtf8AtEnd,
        LateUtf8ThenOwn,
        ThreeFromCp932,
        ThreeFromUtf8,
        FourAndMore,
        Sign,
        SignInLong,
        TwoLetters,
        Children,
        KanjiReadings,
        Readings,
    };
    shapes = {{QStringLiteral("遅い行: コードページ932の名簿の最後に UTF-8 の行"), {}},
              {QStringLiteral("遅い行: コードページ932の名簿に UTF-8 の行、その後にもう一行"), {}},
              {QStringLiteral("遅い行: UTF-8 の名簿の最後にコードページ932の行"), {}},
              {QStringLiteral("遅い行: UTF-8 の名簿にコードページ932の行、その後にもう一行"), {}},
              {QStringLiteral("三つの部分: コードページ932、UTF-8、コードページ932"), {}},
              {QStringLiteral("三つの部分: UTF-8、コードページ932、UTF-8"), {}},
              {QStringLiteral("四つ以上の部分"), {}},
              {QStringLiteral("UTF-8: ASCII の名簿に記号一つ"), {}},
              {QStringLiteral("UTF-8: 100 行の ASCII の名簿に記号一つ"), {}},
              {QStringLiteral("UTF-8: ASCII の名簿に二文字の語一つ"), {}},
              {QStringLiteral("コードページ932: 子どものクラス、半角カナの名で所属は空"), {}},
              {QStringLiteral("コードページ932: 漢字の名前と半角カナのよみの列"), {}},
              {QStringLiteral("コードページ932: ローマ字の名前と半角カナのよみの列"), {}}};
    for (int n = 0; n < count; ++n) {
        // utf8Late is the encoding of the list itself, and the late row takes the other one. That
        // row still follows the list's columns: a kanji row in a UTF-8 list has five fields, a
        // Latin row in a Japanese list six.
        for (const bool utf8Late : {false, true}) {
            // A late row in the other encoding, at the end and with one
            // more row of the list's own behind it.
            const QString header = utf8Late ? latinHeader : japaneseHeader;
            const QStringList rows = utf8Late ? latinRows(3, 40, false) : kanjiRows(3, 40, true);
            const QString late = utf8Late ? kanjiRow(false) : latinRow(true);
            const QString own = utf8Late ? latinRow(false) : kanjiRow(true);
            for (const bool ownBehind : {false, true}) {
                Writing list;
                list.add(header, utf8Late);
                list.add(rows, utf8Late);
                list.add(late, !utf8Late);
                if (ownBehind)
                    list.add(own, utf8Late);
                // A UTF-8 list with a row of its own behind gives 2 + 1 = 3, LateUtf8ThenOwn.
                list.into(shapes[size_t((utf8Late ? LateUtf8AtEnd : LateAtEnd) + (ownBehind ? 1 : 0))]);
            }
            // Three exports, each of some rows.
            Writing three;
            three.add(header, utf8Late);
            three.add(utf8Late ? latinRows(2, 20, false) : kanjiRows(2, 20, true), utf8Late);
            three.add(utf8Late ? kanjiRows(2, 10, false) : latinRows(2, 10, true), !utf8Late);
            three.add(utf8Late ? latinRows(2, 10, false) : kanjiRows(2, 10, true), utf8Late);
            three.into(shapes[utf8Late ? ThreeFromUtf8 : ThreeFromCp932]);
        }
        // Four parts or more, each of a few rows.
        Writing parts;
        bool utf8 = draw.chance(2);
        parts.add(utf8 ? latinHeader : japaneseHeader, utf8);
        // Settled by the first part, as its header stands for the whole list, while utf8 flips
        // after each part. Starting in UTF-8, 4 parts give UTF-8, code page 932, UTF-8, code page
        // 932, all in five columns.
        const bool japaneseColumns = !utf8;
        for (int part = draw.number(4, 6); part > 0; --part, utf8 = !utf8)
            parts.add(utf8 ? latinRows(1, 5, japaneseColumns) : kanjiRows(1, 5, japaneseColumns), utf8);
        parts.into(shapes[FourAndMore]);
        // Lists of ASCII but for one sign or one word of two letters.
        for (const int shape : {Sign, SignInLong, TwoLetters}) {
            QStringList rows = shape == SignInLong ? rowsOf(100, 100, asciiRow) : rowsOf(3, 40, asciiRow);
            const qsizetype at = draw.number(0, int(rows.size()) - 1);
            // asciiRow() gives five fields; 2 is the name and 3 the club.
            QStringList fields = rows[at].split(u',');
            if (shape == TwoLetters) {
                const QString word = draw.chance(2) ? draw.among(twoLetters) : draw.among(twoLetters).toUpper();
                fields[2] = draw.chance(2) ? fields[2] + u' ' + word : word + u' ' + fields[2];
            } else {
                // Only the first word of the club is kept, so "Nord OK" becomes "Nord" before the
                // sign is put to it.
                fields[3] = withSign(fields[3].section(u' ', 0, 0));
            }
            rows[at] = fields.join(u',');
            Writing list;
            list.add(latinHeader, true);
            list.add(rows, true);
            list.into(shapes[size_t(shape)]);
        }
        // A children's class: half-width given names, the club left empty.
        Writing children;
        children.add(QStringLiteral("ID,Class,Name,Club"), false);
        const QString course = draw.among(QStringList{"K1", "K2", "K3", "ｷｯｽﾞ"});
        // id grows only with a row that is added, so the numbers have no gaps, though the list can
        // be shorter than the count drawn. The empty club leaves a comma at the end, as in
        // "1,K1,ﾀﾛｳ,".
        for (int r = draw.number(5, 40), id = 1; r > 0; --r) {
            const QString name = CbasGeneral::HalfWidthKana(draw.among(given).reading);
            if (halfWidthOnly(name))
                children.add(QStringList{QString::number(id++), course, name, QString()}.join(u','), false);
        }
        children.into(shapes[Children]);
        // Columns of readings in half-width katakana, beside kanji names
        // and beside names in Latin letters.
        Writing kanjiReadings;
        Writing readings;
        kanjiReadings.add(QStringLiteral("ID,クラス,氏名,ﾌﾘｶﾞﾅ,所属"), false);
        readings.add(QStringLiteral("ID,Class,Name,Yomi"), false);
        for (int r = draw.number(3, 40); r > 0; --r) {
            const Japanese& f = draw.among(family);
            const Japanese& g = draw.among(given);
            // One reading goes into both lists, so row by row they share it beside different
            // names.
            const QString reading = CbasGeneral::HalfWidthKana(f.reading + u' ' + g.reading);
            kanjiReadings.add(QStringList{draw.id(), draw.course(), f.text + QStringLiteral("　") + g.text, reading,
                                          draw.among(places).text}
                                  .join(u','),
                              false);
            readings.add(QStringList{draw.id(), draw.course(), titled(draw.among(ascii)) + u' ' + titled(draw.among(ascii)),
                                     reading}
                             .join(u','),
                         false);
        }
        kanjiReadings.into(shapes[KanjiReadings]);
        readings.into(shapes[Readings]);
    }
    return shapes;
}

} // namespace HeldOutLists
