#pragma once

#include <QDateTime>
#include <QTime>

#include <functional>

// The program's current time, and the clock synchronisation that the main
// line asks for. Setting the computer's clock needs a privilege most
// stations do not run with, and a setting must allow it; when the clock
// cannot be set the program keeps the difference and adds it to its own
// current time, so every time it stamps still agrees with the server.
namespace ProgramClock {

// The current local date and time, with the kept difference added.
QDateTime now();

// Makes the time of day read target: sets the computer's clock when
// mayChangeSystemClock is true and the process has the right, otherwise
// keeps the difference (taken the short way round midnight). Returns true
// when the computer's clock itself was set.
bool setTimeOfDay(const QTime& target, bool mayChangeSystemClock);

// The difference currently added to the computer's time, in milliseconds.
qint64 offsetMs();

// Tests replace the computer's clock and the privileged setter; an empty
// function restores the real one.
void setSystemTimeSource(std::function<QDateTime()> source);
void setSystemClockSetter(std::function<bool(const QDateTime&)> setter);
void resetOffset();

} // namespace ProgramClock
