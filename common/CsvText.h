#pragma once

#include <QString>

namespace CbasGeneral {

// A text cell of a CSV file that a spreadsheet must not take for a formula:
// a cell that begins with "=", "+", "-", "@", a tab or a CR gets a "'" in
// front. A number or a time ("-3", "+1.5", "-0:05:00") stays as it is.
QString CsvText(const QString& text);

// A text cell of a CSV format that has no quoting, kept whole: "," and '"'
// become "，" and "＂" (a '"' would open a quoted cell in a spreadsheet and
// shift the columns after it), control characters a blank.
QString CsvCellText(const QString& text);
// A text cell of such a format that a spreadsheet opens: as CsvCellText,
// then as CsvText.
QString CsvPlainText(const QString& text);

} // namespace CbasGeneral
