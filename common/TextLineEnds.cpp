#include "TextLineEnds.h"

#include <algorithm>

// This system ends lines with CR LF, and a lone LF or CR between two CR LF
// line ends belongs to its value (a name pasted with a line break in it),
// so that it can neither add a phantom line nor scatter a runner's fields.
// Files are edited on Linux and come from old exports too, though: a file
// saved with LF alone, or with CR alone, must still be read line by line,
// even when lines were later added to it with CR LF, as an older server did
// to its journal. The question is settled once for the whole file, at the
// one place that adding lines never changes: the end of its first line.
// - The first line ends with CR LF (or CR CR LF): the file is cut at CR LF
//   (CR CR LF being one end). A lone LF or CR between two CR LF ends stays
//   in its value. Behind the last CR LF, though, every LF ends a line: that
//   is a tail a script or a Linux editor added (`echo >>`), or the second
//   half of a file saved so, and no value there can be told from a line.
//   The appender ends those lines with CR LF before it adds its own, so
//   they stay lines once lines with CR LF stand behind them.
// - The first line ends with an LF alone: the file's lines end at LF, wholly
//   or in part, and every LF ends a line (a CR or two before it belonging to
//   the end), as the files were always read.
// - The first line ends with a CR alone and no LF follows anywhere (an old
//   export): every CR ends a line, and lines are added with a CR alone, so
//   the file stays one of CR lines. A CR alone in the first line of a file
//   that has LF further on was pasted into its value, and stays there.
// - No line end at all: one line, which gets CR LF when a line is added.
// An LF pasted into the very first line looks like a line end; it is taken
// for one, since cutting that one line apart is the lesser harm than gluing
// every line of a file into one.

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

TextLineEnds TextLineEnds::of(QStringView start)
{
    for (qsizetype i = 0; i < start.size(); ++i) {
        if (start[i] == u'\n')
            return TextLineEnds(Kind::Lf);
        if (start[i] != u'\r')
            continue;
        qsizetype j = i + 1;
        while (j < start.size() && start[j] == u'\r')
            ++j;
        if (j < start.size() && start[j] == u'\n')
            return TextLineEnds(Kind::CrLf);
        return TextLineEnds(start.mid(j).contains(u'\n') ? Kind::CrLf : Kind::Cr);
    }
    return TextLineEnds(Kind::CrLf);
}

bool TextLineEnds::settledBy(QStringView start)
{
    return start.contains(u'\n');
}

bool TextLineEnds::Reader::take(QStringView piece)
{
    if (m_settled)
        return true;
    if (m_headRead) {
        // The first line ends with a CR alone: only an LF further on can
        // change that.
        m_lfFurtherOn = piece.contains(u'\n');
        m_settled = m_lfFurtherOn;
        return m_settled;
    }
    // Each character is looked at once: for the first CR or LF, then, after
    // a CR, for the first character that is not one.
    m_head += piece;
    for (; m_scanned < m_head.size(); ++m_scanned) {
        const QChar c = m_head[m_scanned];
        if (m_firstEnd < 0) {
            if (c == u'\n' || c == u'\r')
                m_firstEnd = m_scanned;
            if (c == u'\n')
                break;
        } else if (c != u'\r') {
            break;
        }
    }
    if (m_scanned >= m_head.size())
        return false;
    m_headRead = true;
    // What stands behind the first line's end is looked through, not kept.
    m_lfFurtherOn = QStringView(m_head).mid(m_scanned).contains(u'\n');
    m_head.truncate(m_scanned + 1);
    m_settled = settledBy(m_head) || m_lfFurtherOn;
    return m_settled;
}

TextLineEnds TextLineEnds::Reader::ends() const
{
    // An LF further on decides as it would standing right behind the first
    // line's end.
    return m_lfFurtherOn && !settledBy(m_head) ? of(m_head + u'\n') : of(m_head);
}

QString TextLineEnds::lineEnd() const
{
    switch (m_kind) {
    case Kind::Lf: return QStringLiteral("\n");
    case Kind::Cr: return QStringLiteral("\r");
    case Kind::CrLf: break;
    }
    return CrLf;
}

namespace {

// The pieces of `text` between the separators, each a string of its own;
// the text itself is never copied whole, as a file of a large event is
// held twice already (its bytes and its text) while it is cut.
void appendPieces(QStringList& lines, QStringView text, QStringView separator)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        lines.append(text.mid(from, at - from).toString());
        from = at + separator.size();
    }
    lines.append(text.mid(from).toString());
}

} // namespace

QStringList TextLineEnds::split(QString text) const
{
    QStringList lines;
    switch (m_kind) {
    case Kind::Lf:
        // Shortened in place: the text is the caller's to give up.
        text.replace(QStringLiteral("\r\r\n"), QStringLiteral("\n"));
        text.replace(CrLf, QStringLiteral("\n"));
        appendPieces(lines, text, u"\n");
        return lines;
    case Kind::Cr:
        appendPieces(lines, text, u"\r");
        return lines;
    case Kind::CrLf:
        break;
    }
    text.replace(QStringLiteral("\r\r\n"), CrLf);
    const qsizetype tail = std::max<qsizetype>(lastOwnEnd(text), 0);
    if (tail > 0)
        appendPieces(lines, QStringView(text).left(tail - 2), CrLf);
    appendPieces(lines, QStringView(text).mid(tail), u"\n");
    return lines;
}

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

// A row added to a list by another editor ends with a line end of its own
// (a script's LF behind CR LF lines, then a row with CR LF again), which
// the file's line ends keep inside the row before it: the two would read as
// one runner. Whole rows tell such an end apart from a line break pasted
// into a value, whose first part is no whole row.
QStringList TextLineEnds::rows(QStringList lines)
{
    if (lines.isEmpty())
        return lines;
    const qsizetype fields = lines.first().count(u',') + 1;
    QStringList cut;
    cut.reserve(lines.size());
    cut << lines.first();
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString& line = lines[n];
        if (std::none_of(line.cbegin(), line.cend(), isLineEnd)) {
            cut << std::move(line);
            continue;
        }
        const QStringView text(line);
        qsizetype rowStart = 0;
        qsizetype rowFields = 1;
        qsizetype restFields = text.count(u',') + 1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u',') {
                ++rowFields;
                --restFields;
            }
            if (!isLineEnd(text[i]))
                continue;
            qsizetype next = i + 1;
            while (next < text.size() && isLineEnd(text[next]))
                ++next;
            if (rowFields == fields && restFields >= fields) {
                cut << text.mid(rowStart, i - rowStart).toString();
                rowStart = next;
                rowFields = 1;
            }
            i = next - 1;
        }
        cut << (rowStart == 0 ? std::move(line) : text.mid(rowStart).toString());
    }
    return cut;
}

qsizetype TextLineEnds::lastOwnEnd(QStringView end) const
{
    qsizetype at = -1;
    switch (m_kind) {
    case Kind::CrLf:
        at = end.lastIndexOf(u"\r\n");
        return at < 0 ? -1 : at + 2;
    case Kind::Lf:
        at = end.lastIndexOf(u'\n');
        break;
    case Kind::Cr:
        at = end.lastIndexOf(u'\r');
        break;
    }
    return at < 0 ? -1 : at + 1;
}

qsizetype TextLineEnds::unfinishedLineStart(QStringView end) const
{
    const qsizetype tail = std::max<qsizetype>(lastOwnEnd(end), 0);
    if (m_kind != Kind::CrLf)
        return tail;
    // Behind the last CR LF every LF ends a line.
    const qsizetype lf = end.mid(tail).lastIndexOf(u'\n');
    return lf < 0 ? tail : tail + lf + 1;
}

TextLineEnds::Finish TextLineEnds::finishLastLines(QStringView end) const
{
    const QStringView tail = end.mid(std::max<qsizetype>(lastOwnEnd(end), 0));
    if (tail.isEmpty())
        return {};
    if (m_kind != Kind::CrLf)
        return {0, lineEnd()};
    // Each LF behind the last CR LF becomes the CR LF it stood for, and a
    // last line that nothing ends gets one; a lone CR at the very end then
    // reads as the first half of a CR CR LF end.
    const qsizetype lf = tail.indexOf(u'\n');
    if (lf < 0)
        return {0, CrLf};
    QString add = tail.mid(lf).toString();
    add.replace(u'\n', CrLf);
    if (!tail.endsWith(u'\n'))
        add += CrLf;
    return {tail.size() - lf, add};
}
