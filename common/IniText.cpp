#include "IniText.h"

#include <QStringEncoder>

#include <algorithm>
#include <map>
#include <vector>

namespace IniText {

namespace {

constexpr char Space = 1;
constexpr char Special = 2;

char traitOf(char c)
{
    switch (c) {
    case '\t':
    case ' ': return Space;
    case '\n':
    case '\r': return Space | Special;
    case '"':
    case ';':
    case '=':
    case '\\': return Special;
    default: return 0;
    }
}

struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1; // in the text, -1 when the line holds no "="
};

// The next line as the settings object's reader cuts it: blanks before it
// skipped, a quoted stretch and a line end after "\" kept inside it, a ";"
// at its start making it a comment that is skipped, and one outside
// quotes ending it. False at the end of the text.
bool readLine(const QByteArray& data, qsizetype& pos, Line& line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    qsizetype equals = -1;
    qsizetype start = pos;
    while (start < size && (traitOf(data[start]) & Space))
        ++start;
    qsizetype i = start;
    bool ended = false;
    while (i < size && !ended) {
        char c = data[i];
        while (!(traitOf(c) & Special)) {
            if (++i == size) {
                ended = true;
                break;
            }
            c = data[i];
        }
        if (ended)
            break;
        ++i;
        if (c == '=') {
            if (!inQuotes && equals == -1)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && (traitOf(data[i]) & Space))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
        }
    }
    pos = i;
    line = Line{start, i - start, equals};
    return line.length > 0;
}

// A key or section name as the reader takes it: "\" stands for "/", "%XX"
// and "%UXXXX" for a character.
QString unescapedKey(const QByteArray& key)
{
    const QString decoded = QString::fromUtf8(key);
    QString result;
    for (qsizetype i = 0; i < decoded.size();) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        const qsizetype digits = decoded[i + 1] == u'U' ? 4 : 2;
        const qsizetype first = digits == 4 ? i + 2 : i + 1;
        bool ok = false;
        const ushort code =
            first + digits <= decoded.size() ? QStringView(decoded).mid(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// A key as the writer writes it: "/" as "\", letters, digits, "_", "-" and
// "." as they are, any other character as "%XX" or "%UXXXX".
QByteArray escapedKey(const QString& key)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray result;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            result += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                   || c == u'-' || c == u'.') {
            result += char(c);
        } else if (c <= 0xFF) {
            result += '%';
            result += hex[c / 16];
            result += hex[c % 16];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hex[(c >> shift) & 0xF];
        }
    }
    return result;
}

// A text value as the writer writes it: an "@" first doubled (one marks a
// typed value), control characters, "\" and '"' escaped, the rest in
// UTF-8, and the whole quoted when it holds ";", "," or "=" or starts or
// ends with a blank.
QByteArray escapedValue(const QString& value)
{
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray result;
    bool quoted = false;
    bool hexFollows = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            quoted = true;
        if (hexFollows && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        hexFollows = false;
        switch (c) {
        case u'\0':
            result += "\\0";
            hexFollows = true;
            break;
        case u'\a': result += "\\a"; break;
        case u'\b': result += "\\b"; break;
        case u'\f': result += "\\f"; break;
        case u'\n': result += "\\n"; break;
        case u'\r': result += "\\r"; break;
        case u'\t': result += "\\t"; break;
        case u'\v': result += "\\v"; break;
        case u'"':
        case u'\\':
            result += '\\';
            result += char(c);
            break;
        default:
            if (c <= 0x1F) {
                result += "\\x" + QByteArray::number(c, 16);
                hexFollows = true;
            } else {
                result += toUtf8(QStringView(&qc, 1));
            }
        }
    }
    if (quoted || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

struct Edit {
    qsizetype at;
    qsizetype length;
    QByteArray text;
};

} // namespace

QByteArray withValues(const QByteArray& text, const QString& group, const QList<std::pair<QString, QString>>& values)
{
    // The section a group is written in is its first part; the rest goes
    // before the names, as the writer puts it.
    const QString section = group.section(u'/', 0, 0);
    const QString inSection = group.section(u'/', 1);
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    // The last value of each name, in the order the names came.
    std::vector<std::pair<QString, QString>> latest;
    for (const auto& value : values) {
        const auto same = std::find_if(latest.begin(), latest.end(), [&value](const auto& kept) {
            return kept.first.compare(value.first, Qt::CaseInsensitive) == 0;
        });
        if (same != latest.end())
            *same = value;
        else
            latest.push_back(value);
    }
    const QByteArray newline = text.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const auto lineOf = [&](const std::pair<QString, QString>& value) {
        return escapedKey(inSection.isEmpty() ? value.first : inSection + u'/' + value.first) + '='
               + escapedValue(value.second);
    };

    std::vector<Edit> edits;
    std::vector<bool> placed(latest.size(), false);
    qsizetype sectionEnd = -1; // where the last line of the section ends
    QString current;           // the section of the lines read, "" the top level
    qsizetype pos = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Line line;
    while (readLine(text, pos, line)) {
        const QByteArray part = text.mid(line.start, line.length);
        if (part.startsWith('[')) {
            qsizetype close = part.indexOf(']');
            if (close < 0)
                close = part.size();
            const QByteArray name = part.mid(1, close - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                current.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                current = QStringLiteral("general");
            else
                current = unescapedKey(name);
        } else if (line.equals >= 0) {
            const QString key = (current.isEmpty() ? QString() : current + u'/')
                                + unescapedKey(text.mid(line.start, line.equals - line.start).trimmed());
            for (size_t n = 0; n < latest.size(); ++n) {
                if (key.compare(prefix + latest[n].first, Qt::CaseInsensitive) != 0)
                    continue;
                edits.push_back({line.start, line.length, placed[n] ? QByteArray() : lineOf(latest[n])});
                placed[n] = true;
            }
        }
        if (current.compare(section, Qt::CaseInsensitive) == 0)
            sectionEnd = line.start + line.length;
    }

    QByteArray added;
    for (size_t n = 0; n < latest.size(); ++n)
        if (!placed[n])
            added += newline + lineOf(latest[n]);
    if (!added.isEmpty()) {
        if (sectionEnd < 0) {
            // A new section at the end, after a blank line.
            QByteArray header = section.isEmpty() ? QByteArrayLiteral("General")
                                : section.compare(QStringLiteral("general"), Qt::CaseInsensitive) == 0
                                    ? QByteArrayLiteral("%General")
                                    : escapedKey(section);
            QByteArray start;
            if (!text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r'))
                start += newline;
            if (!text.isEmpty())
                start += newline;
            edits.push_back({text.size(), 0, start + '[' + header + ']' + added + newline});
        } else {
            // Behind the rest of the section's last line (a comment after
            // it included).
            qsizetype at = sectionEnd;
            while (at < text.size() && text[at] != '\n' && text[at] != '\r')
                ++at;
            if (at == text.size())
                added += newline;
            edits.push_back({at, 0, added});
        }
    }

    QByteArray result = text;
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    for (const Edit& edit : edits)
        result.replace(edit.at, edit.length, edit.text);
    return result;
}

} // namespace IniText
