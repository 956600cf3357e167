#pragma once

// Library-internal: the time texts and whole-second comparisons that every
// class of the data library shares, so one test decides what a time is.

#include <common/TimeValue.h>

#include <QString>

#include <optional>

namespace basDataMain {

// The one test of "a valid date or time text" (h:mm, h:mm:ss, hh:nn:ss,
// dates), full-width digits allowed.
std::optional<TimeValue> ReadTimeText(const QString& text);
// The text is a time in the plain form the journal writes ("h:mm" or
// "h:mm:ss", ASCII digits) and reads as one.
bool IsPlainTime(const QString& text);

// A time of day as "hh:nn:ss", rounded to the second, whole days dropped.
QString FormatHms(TimeValue value);

// Times travel as day fractions; every comparison is made on whole seconds
// so that a value that went through a double compares equal to its text.
inline qint64 WholeSeconds(TimeValue value) { return value.roundedSeconds(); }
inline bool AtMost(TimeValue a, TimeValue b) { return WholeSeconds(a) <= WholeSeconds(b); }
inline bool Later(TimeValue a, TimeValue b) { return WholeSeconds(a) > WholeSeconds(b); }

} // namespace basDataMain
