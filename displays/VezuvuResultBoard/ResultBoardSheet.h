#pragma once

#include <common/Result.h>

#include <QString>
#include <QStringList>

class CclsPrintBook;

// The four texts of one result sheet, as the board hands them to the
// layout: the name, the time text, the club and the small line that tells
// the sheet apart on the board (ID, class, leg, what happened).
struct ResultSheet {
    QString Name;
    QString TimeText;
    QString Club;
    QString InfoLine;

    bool operator==(const ResultSheet&) const = default;
};

// The sheet layouts of the result board: one A4 landscape sheet per result
// with the time in very large type, in one of three print types.
namespace ResultBoardSheet {

inline constexpr int PrintTypeCount = 3;
// Windows paper code of A4 and the landscape orientation.
inline constexpr int PaperA4 = 9;
inline constexpr int Landscape = 2;

// The print type list's texts, in index order.
QStringList PrintTypeTexts();

struct Margins {
    float Left = 0;
    float Top = 0;
    float Bottom = 0;
    float Right = 0;
};
// Margins of a print type in millimetres; a type outside 0..2 counts as 0.
Margins PrintTypeMargins(int printType);
// A stored print type (the setting's text) as an index: anything that is not
// 0, 1 or 2 selects type 0.
int PrintTypeFromSetting(const QString& text);

// A time written as the board shows it: a text that reads as a time becomes
// "h:nn:ss" (no leading zero on the hour); anything else (DNF, DISQ, an
// empty text) stays as it stands.
QString SheetTime(const QString& text);

// Starts the book on the printer for one sheet of the print type: A4
// landscape, the type's margins, millimetres at zoom 1.
Status InitBook(CclsPrintBook& book, const QString& printerName, int printType);
// Places the sheet's texts on the book's current page. The time text is
// placed as given; callers pass it through SheetTime first.
void LayOut(CclsPrintBook& book, int printType, const ResultSheet& sheet);

} // namespace ResultBoardSheet
