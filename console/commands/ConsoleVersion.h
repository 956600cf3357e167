#pragma once

#include <QString>

// The console's version, from the project's: the major and minor number and
// the build (revision) number.
namespace ConsoleVersion {

int major();
int minor();
int build();
// "<major>.<minor in two digits>", as the version stamp and the lap files
// name it: major 3 and minor 5 give "3.05".
QString versionText();

} // namespace ConsoleVersion
