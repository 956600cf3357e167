#pragma once

// Library-internal: the general procedures the lap library keeps for itself
// beside the system's (common/CbasGeneral.h). Inside namespace Vantrel2 the
// system's module is written ::CbasGeneral.

#include <common/TimeValue.h>

#include <QString>

#include <optional>

namespace Vantrel2::CbasGeneral {

// ASCII to full width, character by character, each class by its flag: the
// blank becomes U+3000 and the backslash U+FFE5; with toUpper small letters
// become full-width capitals. Other characters stay.
QString ToFullWidth(const QString& text, bool letters = true, bool digits = true, bool space = true,
                    bool symbols = true, bool toUpper = false);

// A result time with an optional fraction of a second ("1:02:03.5",
// "0:59.05", "3723"); only the first three fraction digits count. Nothing
// for a status text, a non-numeric fraction or an unreadable time.
std::optional<TimeValue> ReadResultTime(const QString& text);
TimeValue ParseResultTime(const QString& text, TimeValue fallback);

// The value with a time pattern, rounded to the second for digits 0; with
// digits 1 to 3 the whole seconds and "." and the tenths, hundredths or
// thousandths cut (never rounded up) from the milliseconds. Empty for any
// other digits.
QString FormatResultTime(TimeValue value, const QString& formatText, int digits);

} // namespace Vantrel2::CbasGeneral
