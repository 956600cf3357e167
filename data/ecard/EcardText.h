#pragma once

#include <common/TimeValue.h>

#include <QDateTime>
#include <QString>

#include <optional>

// The small readings and writings every holder of a card read shares: the
// two-digit-year date of the REGNLY text, the display label, and the card
// number inside the text. One rule each, so a text written at one station
// reads back the same at every other.
namespace EcardText {

// A date-time value (days from 1899-12-30) and the calendar form.
TimeValue fromDateTime(const QDateTime& value);
QDateTime toDateTime(TimeValue value);

// "yy/MM/dd hh:mm:ss", the read time of a REGNLY text.
QString regnlyDate(TimeValue value);
// The read time of a REGNLY text: two-digit years 30-99 are 19xx and 00-29
// 20xx; a four-digit year is taken as it stands; the time may be missing.
// Nothing when the text is no date.
std::optional<TimeValue> readRegnlyDate(const QString& text);
// A time of day "h:mm" or "h:mm:ss" (the punch times of the text).
std::optional<TimeValue> readTimeOfDay(QStringView text);

// The display label as it may travel in a text: every character outside
// printable ASCII, and every ",", ";" and "|", becomes one blank. The label
// keeps its length, cannot split the text or the record that carries it, and
// reads back the same from the journal and from code page 932 files.
QString cleanLabel(const QString& label);

// Where the label's "[" stands in the card-number part of a REGNLY text
// (its second ","-field), or -1 for the plain form. The label is the 24
// characters after that first "[", closed by the "]" right after them,
// whatever brackets it holds itself.
qsizetype labelOpening(QStringView cardPart);

// The card number of a REGNLY text (plain or with its label); nothing when
// the text holds none.
std::optional<qint32> regnlyCardNumber(const QString& text);

// Whether the text, after leading blanks, begins with a number.
bool beginsWithNumber(const QString& text);

} // namespace EcardText
