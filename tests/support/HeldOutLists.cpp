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
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (beyondAscii(lines[n]) && reading.takesAsUtf8(n + 1) != written.takesAsUtf8(n + 1))
            return false;
    return true;
}

// The list's lines as its maker wrote them: every list here ends its lines
// in CR LF, or in CR alone throughout.
QList<QByteArray> writtenLines(const QByteArray& bytes)
{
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
    const QByteArray bytes = encoder.encode(text);
    return encoder.hasError() ? QByteArray() : bytes;
}

bool halfWidthOnly(const QString& text)
{
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F; });
}

// What a list maker of this file draws from.
class Draw {
public:
    explicit Draw(unsigned seed) : m_random(seed) {}

    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    bool chance(int inEvery) { return number(1, inEvery) == 1; }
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
    if (takesAsWritten(lines, judged.readings.first(), list.written))
        return Taken::Refused;
    return list.written.kind() == Written::Kind::Cp932 ? Taken::KeptOut : Taken::Garbled;
}

bool WrittenFirst(const List& list)
{
    const ListEncoding::Judgement judged = ListEncoding::Judge(list.bytes);
    if (judged.verdict == ListEncoding::Verdict::Cp932)
        return true;
    return !judged.readings.isEmpty() && takesAsWritten(writtenLines(list.bytes), judged.readings.first(), list.written);
}

Maker::Maker()
{
    QFile file(SourceTree::path(QStringLiteral("common/tests/data/list-encoding-heldout.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        if (f.size() != 5)
            continue;
        if (f[4].isEmpty())
            m_names[f[0]][f[1]][f[2]] << f[3];
        else
            m_japanese[f[0]][f[2]].push_back({f[3], f[4]});
    }
}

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

std::vector<Shape> Maker::cp932Lists(const QString& japaneseSource, int count, unsigned seed) const
{
    Draw draw(seed);
    // A source's own kinds, and those it lacks (a dictionary of places holds
    // no given names) from the others.
    const auto kindOf = [&](const char* kind) -> const std::vector<Japanese>& {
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
    const auto romajiRow = [&] {
        return QStringLiteral("%1,%2,%3,%4").arg(draw.id(), draw.course(),
                                                 draw.among(QStringList{"Yamada Taro", "SUZUKI Hanako", "K. Sato", "Ito Ken"}),
                                                 draw.among(QStringList{"OLC", "Tokyo OK", "Kansai"}));
    };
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
            if (halfWidthOnly(QString(name).remove(u' ')))
                half << QStringList{draw.id(), draw.course(), name, draw.card()}.join(u',');
        }
        if (!half.isEmpty())
            add(1, half, QStringLiteral("ID,Class,Name,Card"), QStringLiteral("\r\n"));
        QStringList romaji;
        for (int r = draw.number(1, 8); r > 0; --r)
            romaji << romajiRow();
        QStringList withName = romaji;
        const Japanese& f = draw.among(family);
        const Japanese& g = draw.among(given);
        withName.insert(draw.number(0, int(romaji.size())),
                        QStringList{draw.id(), draw.course(), draw.chance(2) ? g.text : f.text + g.text, "OLC"}.join(u','));
        add(2, withName, QStringLiteral("ID,Class,Name,Club"), QStringLiteral("\r\n"));
        const QString givenKana = CbasGeneral::HalfWidthKana(draw.among(given).reading);
        if (halfWidthOnly(givenKana)) {
            QStringList withKana = romaji;
            withKana.insert(draw.number(0, int(romaji.size())), QStringList{draw.id(), draw.course(), givenKana, "OLC"}.join(u','));
            add(3, withKana, QStringLiteral("ID,Class,Name,Club"), QStringLiteral("\r\n"));
        }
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
    const std::vector<Shape> japanese = cp932Lists(japaneseSource, count, seed + 1);
    std::vector<QByteArray> lateRows; // a row of the source as another editor adds it
    std::vector<QByteArray> lists;    // a list of the source
    for (int n = 0; n < count; ++n) {
        const auto& kinds = m_names.at(nameSource).at(draw.among(languages));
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
        rows.insert(at, cp932Row().chopped(1));
        shapes[8].lists.push_back({rows.join('\n'), Written({{1, true}, {at + 1, false}, {at + 2, true}})});
    }
    return shapes;
}

} // namespace HeldOutLists
