/*
 * Runs one table of cases over a label that shows a long path, mostly in too little room, and
 * checks which part of the text survives the cut. Each case gives the label a width worked out
 * from the measured folder and name, then looks at the shown text. Whatever the cut, the tooltip
 * must hold the whole text and the drawn glyphs must stay inside the label.
 */
#include <common/ui/ElidedLabel.h>

#include <tests/support/WindowFit.h>

#include <QFontMetrics>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString Folder = QStringLiteral("PDF ファイルを保存しました：/home/kanto/第十二回関東オリエンテーリング大会/印刷");
const QString Name = QStringLiteral("/成績速報_20261217_093000.pdf");
const QString Ellipsis = QStringLiteral("…");

// Pixels the text's glyphs take as Qt draws them.
int drawnWidth(const ElidedLabel& label, const QString& text)
{
    // Measured with the label's font, contents rectangle and alignment, since the sum of the
    // advances can differ from what the glyphs cover.
    return WindowFit::Detail::ink(label.font(), label.contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text).width();
}

// A text at a width the label is given, cut as asked.
struct Row {
    const char* name;
    // The kept end, or -1 to leave the label cutting at the end.
    qsizetype keptEnd;
    // The label's width from the widths of the folder and the name.
    std::function<int(int folder, int name)> room;
    std::function<void(const QString& shown)> expect;
};

TEST(ElidedLabelMiddle, ATextThatDoesNotFitIsCutInItsMiddleAndItsEndStaysWhole)
{
    const QString whole = Folder + Name;
    const std::vector<Row> rows{
        {"a text that fits shows whole", Name.size(), [](int folder, int name) { return folder + name + 40; },
         [&](const QString& shown) { EXPECT_EQ(shown, whole); }},
        {"by default a text is cut at its end", -1, [](int folder, int) { return folder / 2; },
         [&](const QString& shown) {
             EXPECT_TRUE(shown.endsWith(Ellipsis));
             // Without its last character, the ellipsis, the shown text must be an unbroken start
             // of the whole.
             EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
         }},
        {"cut in the middle, its start and its end show", 0, [](int folder, int) { return folder / 2; },
         [&](const QString& shown) {
             EXPECT_TRUE(shown.startsWith(QStringLiteral("PDF")));
             EXPECT_TRUE(shown.endsWith(QStringLiteral(".pdf")));
             EXPECT_TRUE(shown.contains(Ellipsis));
             EXPECT_FALSE(shown.endsWith(Name)) << "the middle of the whole text, not of what comes before its end";
         }},
        {"the kept end stays whole where the room is short", Name.size(),
         [](int, int name) { return name + name / 2; },
         [&](const QString& shown) {
             // The room is one and a half names: the kept name takes one, and the remaining half
             // holds the ellipsis and what is left of the start.
             EXPECT_TRUE(shown.endsWith(Name));
             EXPECT_TRUE(shown.startsWith(QStringLiteral("P")));
             EXPECT_TRUE(shown.chopped(Name.size()).contains(Ellipsis));
         }},
        {"an end wider than the room is cut like any text", Name.size(), [](int, int name) { return name / 2; },
         [&](const QString& shown) {
             EXPECT_TRUE(shown.contains(Ellipsis));
             EXPECT_FALSE(shown.endsWith(Name));
             EXPECT_TRUE(shown.endsWith(QStringLiteral("pdf")));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ElidedLabel label;
        if (row.keptEnd >= 0)
            label.setElideMiddle(row.keptEnd);
        label.setFullText(whole);
        const QFontMetrics metrics(label.font());
        // Widths come from the label's own font, so the cases scale with the font the machine
        // supplies; only the height is fixed.
        label.resize(row.room(metrics.horizontalAdvance(Folder), metrics.horizontalAdvance(Name)), 30);
        const QString shown = label.shownText();
        row.expect(shown);
        EXPECT_EQ(label.toolTip(), whole);
        EXPECT_LE(drawnWidth(label, shown), label.contentsRect().width()) << shown.toStdString();
    }
}

} // namespace
