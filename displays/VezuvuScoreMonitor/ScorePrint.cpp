#include "ScorePrint.h"

#include <common/print/CclsPrintBook.h>
#include <common/print/PrintFont.h>

namespace ScorePrint {

namespace {

const QString FaceName = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int A4 = 9;
constexpr int Portrait = 1;
constexpr float Margin = 15;

struct Cell {
    float left;
    float width;
    int align;
};

} // namespace

Status Init(CclsPrintBook& book, const QString& printerName)
{
    return book.Init(printerName, A4, Portrait, Margin, Margin, Margin, Margin, 1);
}

void LayOut(CclsPrintBook& book, const QList<ScoreClassRows>& classes)
{
    const PrintFont titleFont{FaceName, 35};
    const PrintFont bodyFont{FaceName, 12};
    const Cell rank{0, 15, PRINTBOOK_ALIGN_RIGHT};
    const Cell id{20, 20, PRINTBOOK_ALIGN_RIGHT};
    const Cell name{45, 35, PRINTBOOK_ALIGN_LEFT};
    const Cell club{80, 40, PRINTBOOK_ALIGN_LEFT};
    const Cell result{120, 30, PRINTBOOK_ALIGN_RIGHT};
    const Cell time{150, 30, PRINTBOOK_ALIGN_RIGHT};

    for (const ScoreClassRows& entry : classes) {
        if (entry.rows) {
            book.PrintText(entry.className, titleFont, 0, 0, 100, TitleHeight, PRINTBOOK_ALIGN_LEFT,
                           PRINTBOOK_VALIGN_TOP);
            float y = TitleHeight;
            for (const ScoreRow& row : *entry.rows) {
                // The room left is the page height below the line: the
                // book's printed-area height is not kept by this list and
                // would read 0 on every page.
                if (book.Height() - y < LineHeight) {
                    book.NewPage();
                    y = 0;
                }
                auto print = [&](const QString& text, const Cell& cell) {
                    book.PrintText(text, bodyFont, cell.left, y, cell.width, LineHeight, cell.align,
                                   PRINTBOOK_VALIGN_BOTTOM, false, 1, 0);
                };
                print(row.rank, rank);
                print(row.idText, id);
                print(row.name, name);
                print(row.club, club);
                print(row.result, result);
                print(row.goalTime, time);
                y += LineHeight;
            }
        }
        // Every class begins on a page of its own; an empty page stays open
        // for the next one.
        book.NewPage();
    }
}

} // namespace ScorePrint
