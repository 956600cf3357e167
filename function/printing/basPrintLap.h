#pragma once

#include "basPrint.h"

// The lap prints choose their printer and fill their empty items by the
// result prints' own routines.
namespace basPrintLap {

using basPrint::SetDefaultValue;
using basPrint::SetPrinterByName;

} // namespace basPrintLap
