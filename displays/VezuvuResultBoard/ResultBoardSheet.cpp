#include "ResultBoardSheet.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/print/CclsPrintBook.h>

namespace {

const QString SheetFace = QStringLiteral("ＭＳ Ｐゴシック");
// &HCCCCCC: the identification lines are printed light, so that they do not
// compete with the time when the sheet hangs on the board.
constexpr qint32 LightGrey = 0xCCCCCC;
constexpr qint32 Black = 0;

PrintFont face(double size)
{
    return PrintFont{SheetFace, size};
}

} // namespace

namespace ResultBoardSheet {

QStringList PrintTypeTexts()
{
    return {QStringLiteral("１． Ａ４、幅１／４×１枚"), QStringLiteral("２． Ａ４、インカレクラシック仕様"),
            QStringLiteral("３． Ａ４、インカレリレー仕様")};
}

Margins PrintTypeMargins(int printType)
{
    if (printType == 1 || printType == 2)
        return {5, 10, 10, 5};
    return {10, 10, 10, 10};
}

int PrintTypeFromSetting(const QString& text)
{
    const double value = NumberText::leadingNumber(text);
    if (value == 1 || value == 2)
        return int(value);
    return 0;
}

QString SheetTime(const QString& text)
{
    const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(text);
    if (!time)
        return text;
    return CbasGeneral::FormatTime(*time, QStringLiteral("h:nn:ss"));
}

Status InitBook(CclsPrintBook& book, const QString& printerName, int printType)
{
    const Margins m = PrintTypeMargins(printType);
    return book.Init(printerName, PaperA4, Landscape, m.Left, m.Top, m.Bottom, m.Right, 1.0f);
}

void LayOut(CclsPrintBook& book, int printType, const ResultSheet& sheet)
{
    const float w = book.Width();
    switch (printType) {
    case 1:
        // The classic-race board: the line that identifies the runner, then
        // the time over the lower half of the sheet; no name of its own.
        book.PrintText(sheet.InfoLine, face(36), 0, 0, w, 10, PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_TOP, false, 1,
                       Black, false);
        book.PrintText(sheet.TimeText, face(210), 0, 105, w - 40, 105, PRINTBOOK_ALIGN_RIGHT,
                       PRINTBOOK_VALIGN_MIDDLE, false, 1, Black, false);
        break;
    case 2:
        book.PrintText(sheet.TimeText, face(180), 0, 0, w, 85, PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_MIDDLE, false,
                       1, Black, false);
        book.PrintText(sheet.Name + u' ' + sheet.Club + u' ' + sheet.InfoLine, face(12), 0, 0, w, 10,
                       PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_TOP, false, 1, LightGrey, false);
        break;
    default:
        // A strip a quarter of the sheet high: a long name is cut so that it
        // never runs into the time at the right.
        book.PrintText(sheet.Name, face(90), 0, 0, 185, 30, PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_MIDDLE, false, 1,
                       Black, true);
        book.PrintText(sheet.TimeText, face(90), 0, 0, w, 30, PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_MIDDLE, false,
                       1, Black, false);
        book.PrintText(sheet.InfoLine, face(12), 0, 35, w, 10, PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_TOP, false, 1,
                       LightGrey, false);
        break;
    }
}

} // namespace ResultBoardSheet
