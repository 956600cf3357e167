#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>

// The program's current time, and the clock synchronisation that the main
// line asks for. Setting the computer's clock needs a privilege most
// stations do not run with, and a setting must allow it; when the clock
// cannot be set the difference is kept for the whole computer instead, in a
// small file beside the configuration store that every program of the suite
// reads when it first asks the time and reads again whenever it changes. So
// a program started after a synchronisation shows the same time as the
// programs that took part in it, as a set clock would.
namespace ProgramClock {

// The current local date and time, with the kept difference added.
QDateTime now();

// Makes the time of day read target: sets the computer's clock when
// mayChangeSystemClock is true and the process has the right, otherwise
// keeps the difference (taken the short way round midnight) for every
// program of the computer. Returns true when the computer's clock itself
// was set; the kept difference is then dropped for every program.
bool setTimeOfDay(const QTime& target, bool mayChangeSystemClock);

// The difference currently added to the computer's time, in milliseconds.
qint64 offsetMs();

// The file that holds the computer's kept difference: in the folder named
// by VEZUVU_CONFIG_DIR, else in the configuration store's folder of the
// user.
QString offsetFilePath();

// Reads the kept difference from its file again, as a program does when it
// starts; a missing or unreadable file means no difference.
void reload();

// Tests replace the computer's clock and the privileged setter; an empty
// function restores the real one.
void setSystemTimeSource(std::function<QDateTime()> source);
void setSystemClockSetter(std::function<bool(const QDateTime&)> setter);
// Drops the kept difference, for this program and the computer's file.
void resetOffset();

} // namespace ProgramClock
