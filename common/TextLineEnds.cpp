#include "TextLineEnds.h"

// This system ends lines with CR LF, and a lone LF or CR inside a line of
// such a file belongs to its value (a name pasted with a line break in it),
// so that it can neither add a phantom line nor scatter a runner's fields.
// Files are edited on Linux too, though: a file saved with LF alone must
// still be read line by line, even when lines were later added to it with
// CR LF, as an older server did to its journal. The two cannot be told apart
// from the bytes around one LF, and a file's reader and its appender must
// never answer differently, or the next start glues records together. So the
// question is settled once for the whole file, at the one place that adding
// lines never changes: the end of its first line.
// - The first line ends with CR LF: the file is cut at CR LF (CR CR LF being
//   one end) only, and a lone LF or CR stays in its value.
// - The first line ends with an LF alone: the file's lines end at LF, wholly
//   or in part, and every LF ends a line (a CR or two before it belonging to
//   the end), as the files were always read.
// - No LF at all: one line, which gets CR LF when a line is added.
// A line break pasted into the very first line looks like an LF line end;
// it is taken for one, since cutting that one line apart is the lesser harm
// than gluing every line of an LF file into one.
// Lines are added with the file's own end, after the last line is finished
// with it, so the answer holds as the file grows.

TextLineEnds TextLineEnds::of(QStringView start)
{
    const qsizetype lf = start.indexOf(u'\n');
    return TextLineEnds(lf >= 0 && (lf == 0 || start[lf - 1] != u'\r'));
}

QString TextLineEnds::lineEnd() const
{
    return m_everyLf ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

QStringList TextLineEnds::split(QString text) const
{
    if (m_everyLf) {
        text.replace(QStringLiteral("\r\r\n"), QStringLiteral("\n"));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text.split(u'\n');
    }
    const QString crLf = QStringLiteral("\r\n");
    text.replace(QStringLiteral("\r\r\n"), crLf);
    // An LF alone at the very end holds no value behind it: an editor ended
    // the last line so. It ends the line, as the appender makes it do.
    const Finish finish = finishLastLine(QStringView(text).right(2));
    if (finish.cut > 0) {
        text.chop(finish.cut);
        text += finish.add;
    }
    return text.split(crLf);
}

TextLineEnds::Finish TextLineEnds::finishLastLine(QStringView tail) const
{
    if (tail.isEmpty())
        return {};
    if (m_everyLf)
        return tail.endsWith(u'\n') ? Finish{} : Finish{0, lineEnd()};
    if (tail.endsWith(u"\r\n"))
        return {};
    // A lone LF becomes the CR LF it stood for; a lone CR is followed by a
    // CR LF, and CR CR LF reads as one line end.
    if (tail.endsWith(u'\n'))
        return {1, lineEnd()};
    return {0, lineEnd()};
}
