#include <common/TextLineEnds.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

namespace {

// Each file's text, where its lines end, where an unended last line starts,
// and what ends the lines at its end before a line is added behind them;
// then the added line must read back as a line of its own behind the same
// lines.
TEST(TextLineEnds, TheFirstLineDecidesAndAnAddedLineIsALineOfItsOwn)
{
    enum Kind { CrLf, Lf, Cr };
    struct Case {
        const char* name;
        QString text;
        Kind kind;
        QStringList lines;
        qsizetype unfinished; // -1: the text ends with a line end
        qsizetype cut;
        QString add;
    } const cases[] = {
        {"CR LF", "a\r\nb\r\n", CrLf, {"a", "b", ""}, -1, 0, ""},
        {"CR LF, the last line unfinished", "a\r\nb", CrLf, {"a", "b"}, 3, 0, "\r\n"},
        {"CR LF, an LF alone inside a line", "a\r\nb\nc\r\n", CrLf, {"a", "b\nc", ""}, -1, 0, ""},
        {"CR LF, a CR alone inside a line", "a\r\nb\rc\r\n", CrLf, {"a", "b\rc", ""}, -1, 0, ""},
        {"CR LF, the last line ended by LF alone", "a\r\nb\n", CrLf, {"a", "b", ""}, -1, 1, "\r\n"},
        {"CR LF, the last line ended by CR alone", "a\r\nb\r", CrLf, {"a", "b\r"}, 3, 0, "\r\n"},
        {"CR LF, LF lines behind", "a\r\nb\nc\n", CrLf, {"a", "b", "c", ""}, -1, 3, "\r\nc\r\n"},
        {"CR LF, LF lines behind, the last unended", "a\r\nb\nc", CrLf, {"a", "b", "c"}, 5, 2, "\r\nc\r\n"},
        {"CR LF, an LF kept, then LF lines behind", "a\r\nb\nc\r\nd\ne\n", CrLf, {"a", "b\nc", "d", "e", ""}, -1, 3,
         "\r\ne\r\n"},
        {"CR LF, LF lines behind holding a CR", "a\r\nb\rc\nd\n", CrLf, {"a", "b\rc", "d", ""}, -1, 3, "\r\nd\r\n"},
        {"CR CR LF", "a\r\r\nb\r\r\n", CrLf, {"a", "b", ""}, -1, 0, ""},
        {"CR CR LF, LF lines behind", "a\r\r\nb\n", CrLf, {"a", "b", ""}, -1, 1, "\r\n"},
        {"LF", "a\nb\n", Lf, {"a", "b", ""}, -1, 0, ""},
        {"LF, the last line unfinished", "a\nb", Lf, {"a", "b"}, 2, 0, "\n"},
        {"LF, then CR LF", "a\nb\r\nc\r\n", Lf, {"a", "b", "c", ""}, -1, 0, ""},
        {"LF, then CR CR LF", "a\nb\r\r\nc", Lf, {"a", "b", "c"}, 6, 0, "\n"},
        {"LF, the last line ended by CR alone", "a\nb\r", Lf, {"a", "b\r"}, 2, 0, "\n"},
        {"an empty first line ended by LF", "\na\r\n", Lf, {"", "a", ""}, -1, 0, ""},
        {"CR", "a\rb\r", Cr, {"a", "b", ""}, -1, 0, ""},
        {"CR, the last line unfinished", "a\rb", Cr, {"a", "b"}, 2, 0, "\r"},
        {"CR, empty lines", "a\r\rb\r", Cr, {"a", "", "b", ""}, -1, 0, ""},
        {"one line ended by CR", "a\r", Cr, {"a", ""}, -1, 0, ""},
        {"a CR in the first line of a CR LF file", "a\rb\r\nc\r\n", CrLf, {"a\rb", "c", ""}, -1, 0, ""},
        {"no line end at all", "ab", CrLf, {"ab"}, 0, 0, "\r\n"},
        {"empty", "", CrLf, {""}, -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLineEnds ends = TextLineEnds::of(c.text);
        EXPECT_EQ(ends.everyLf(), c.kind == Lf);
        EXPECT_EQ(ends.everyCr(), c.kind == Cr);
        EXPECT_EQ(ends.lineEnd(), c.kind == Lf ? QStringLiteral("\n")
                                  : c.kind == Cr ? QStringLiteral("\r")
                                                 : QStringLiteral("\r\n"));
        EXPECT_EQ(ends.split(c.text), c.lines);
        EXPECT_EQ(ends.unfinishedLineStart(c.text), c.unfinished < 0 ? c.text.size() : c.unfinished);

        // Only the end of a file is read to end its lines: any stretch that
        // holds the last line end of the file's own answers as the whole.
        for (qsizetype from = 0; from <= c.text.size(); ++from) {
            SCOPED_TRACE(from);
            const QStringView end = QStringView(c.text).mid(from);
            if (from > 0 && ends.lastOwnEnd(end) < 0)
                break;
            const TextLineEnds::Finish finish = ends.finishLastLines(end);
            EXPECT_EQ(finish.cut, c.cut);
            EXPECT_EQ(finish.add, c.add);
            EXPECT_EQ(from + ends.unfinishedLineStart(end), ends.unfinishedLineStart(c.text));
        }

        // The line added as the appender adds it, and the decision read
        // again from the grown text.
        const TextLineEnds::Finish finish = ends.finishLastLines(c.text);
        const QString grown = c.text.chopped(finish.cut) + finish.add + QStringLiteral("new") + ends.lineEnd();
        const TextLineEnds again = TextLineEnds::of(grown);
        EXPECT_EQ(again.everyLf(), c.kind == Lf);
        EXPECT_EQ(again.everyCr(), c.kind == Cr);
        QStringList expected = c.lines;
        if (expected.last().isEmpty())
            expected.removeLast();
        else if (expected.last().endsWith(u'\r'))
            expected.last().chop(1); // the lone CR became part of the line end
        expected << QStringLiteral("new") << QString();
        EXPECT_EQ(again.split(grown), expected);
        EXPECT_EQ(again.unfinishedLineStart(grown), grown.size());
    }
}

// The first line end is told once an LF is read; a file without one is
// read whole.
TEST(TextLineEnds, TheFirstLineEndIsSettledByAnLf)
{
    EXPECT_FALSE(TextLineEnds::settledBy(u"abc"));
    EXPECT_FALSE(TextLineEnds::settledBy(u"abc\r"));
    EXPECT_FALSE(TextLineEnds::settledBy(u"abc\rd\r"));
    EXPECT_TRUE(TextLineEnds::settledBy(u"abc\r\n"));
    EXPECT_TRUE(TextLineEnds::settledBy(u"abc\n"));
    EXPECT_TRUE(TextLineEnds::of(u"abc\rd\r").everyCr());
    EXPECT_FALSE(TextLineEnds::of(u"abc\rd\r\n").everyCr());
}

// A file told piece by piece, however it is cut, ends its lines as the
// whole file does. The oracle: the first line's end decides; a CR alone
// there (no LF right behind its CRs) ends every line unless an LF stands
// anywhere further on.
TEST(TextLineEnds, AFileToldPieceByPieceEndsItsLinesAsTheWholeFile)
{
    const auto expected = [](const QString& text) {
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (end < 0)
            return QStringLiteral("\r\n");
        if (text[end] == u'\n')
            return QStringLiteral("\n");
        qsizetype after = end;
        while (after < text.size() && text[after] == u'\r')
            ++after;
        if (after < text.size() && text[after] == u'\n')
            return QStringLiteral("\r\n");
        return text.indexOf(u'\n', after) >= 0 ? QStringLiteral("\r\n") : QStringLiteral("\r");
    };
    std::mt19937 random(137);
    const QString alphabet = QStringLiteral("ab\r\r\n");
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[qsizetype(random() % quint32(alphabet.size()))];
        SCOPED_TRACE(text.toStdString());
        TextLineEnds::Reader reader;
        qsizetype at = 0;
        while (at < text.size()) {
            const qsizetype piece = 1 + qsizetype(random() % 6);
            if (reader.take(QStringView(text).mid(at, piece)))
                break;
            at += piece;
        }
        EXPECT_EQ(reader.ends().lineEnd(), expected(text));
    }
}

} // namespace
