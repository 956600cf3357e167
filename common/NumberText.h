#pragma once

#include <QString>

#include <optional>

// Reading numbers out of typed and stored texts the way the event files were
// always read: either the number a text begins with, or the whole text as a
// number.
namespace NumberText {

// The number at the start of the text; blanks, tabs and line feeds anywhere
// are skipped, reading stops at the first other character that cannot
// continue the number, and a text without a number gives 0 ("12abc" is 12,
// " 1 2" is 12, "abc" is 0, "-3.5e1x" is -35).
double leadingNumber(const QString& text);

// The text as a whole number when it is nothing but ASCII digits, at most
// maxDigits of them: IDs, card numbers and counts, most of what a journal
// holds, read without building the text a full reading takes.
std::optional<qint64> plainDigits(QStringView text, qsizetype maxDigits);

// The whole text (leading and trailing blanks allowed) as a number with
// optional sign, decimal point and exponent; nothing when any other
// character is there or the text is empty.
std::optional<double> readNumber(const QString& text);

// The whole text as a 32-bit whole number, halves rounded to the even
// neighbour ("2.5" is 2, "3.5" is 4); nothing when it is no number or out of
// range.
std::optional<qint32> toWholeNumber(const QString& text);

// Halves to the even neighbour, the rounding of conversions to whole numbers.
double roundHalfEven(double value);

// The number a text begins with, to the nearest whole number (halves to
// even); 0 without one, and a number past 32 bits stops at the limit rather
// than wrapping into another ID. The reading of IDs, card numbers and counts
// in files and messages.
qint32 leadingWholeNumber(const QString& text);

// A whole number as text, or 0 when the text is not one (the usual default
// of a field read from a file).
qint32 wholeNumberOr(const QString& text, qint32 fallback = 0);

} // namespace NumberText
