#include <common/TextLineEnds.h>

#include <gtest/gtest.h>

namespace {

// Each file's text, where its lines end, and what finishes its last line
// before a line is added behind it; then the added line must read back as
// a line of its own behind the same lines.
TEST(TextLineEnds, TheFirstLineDecidesAndAnAddedLineIsALineOfItsOwn)
{
    struct Case {
        const char* name;
        QString text;
        bool everyLf;
        QStringList lines;
        qsizetype cut;
        QString add;
    } const cases[] = {
        {"CR LF", "a\r\nb\r\n", false, {"a", "b", ""}, 0, ""},
        {"CR LF, the last line unfinished", "a\r\nb", false, {"a", "b"}, 0, "\r\n"},
        {"CR LF, an LF alone inside a line", "a\r\nb\nc\r\n", false, {"a", "b\nc", ""}, 0, ""},
        {"CR LF, a CR alone inside a line", "a\r\nb\rc\r\n", false, {"a", "b\rc", ""}, 0, ""},
        {"CR LF, the last line ended by LF alone", "a\r\nb\n", false, {"a", "b", ""}, 1, "\r\n"},
        {"CR LF, the last line ended by CR alone", "a\r\nb\r", false, {"a", "b\r"}, 0, "\r\n"},
        {"CR CR LF", "a\r\r\nb\r\r\n", false, {"a", "b", ""}, 0, ""},
        {"LF", "a\nb\n", true, {"a", "b", ""}, 0, ""},
        {"LF, the last line unfinished", "a\nb", true, {"a", "b"}, 0, "\n"},
        {"LF, then CR LF", "a\nb\r\nc\r\n", true, {"a", "b", "c", ""}, 0, ""},
        {"LF, then CR CR LF", "a\nb\r\r\nc", true, {"a", "b", "c"}, 0, "\n"},
        {"LF, the last line ended by CR alone", "a\nb\r", true, {"a", "b\r"}, 0, "\n"},
        {"an empty first line ended by LF", "\na\r\n", true, {"", "a", ""}, 0, ""},
        {"no line end at all", "a\rb", false, {"a\rb"}, 0, "\r\n"},
        {"empty", "", false, {""}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLineEnds ends = TextLineEnds::of(c.text);
        EXPECT_EQ(ends.everyLf(), c.everyLf);
        EXPECT_EQ(ends.lineEnd(), c.everyLf ? QStringLiteral("\n") : QStringLiteral("\r\n"));
        EXPECT_EQ(ends.split(c.text), c.lines);
        const TextLineEnds::Finish finish = ends.finishLastLine(QStringView(c.text).right(2));
        EXPECT_EQ(finish.cut, c.cut);
        EXPECT_EQ(finish.add, c.add);

        // The line added as the appender adds it, and the decision read
        // again from the grown text.
        const QString grown = c.text.chopped(finish.cut) + finish.add + QStringLiteral("new") + ends.lineEnd();
        const TextLineEnds again = TextLineEnds::of(grown);
        EXPECT_EQ(again.everyLf(), c.everyLf);
        QStringList expected = c.lines;
        if (expected.last().isEmpty())
            expected.removeLast();
        else if (c.text.endsWith(u'\r'))
            expected.last().chop(1); // the lone CR became part of the line end
        expected << QStringLiteral("new") << QString();
        EXPECT_EQ(again.split(grown), expected);
    }
}

} // namespace
