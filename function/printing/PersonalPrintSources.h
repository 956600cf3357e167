#pragma once

#include "basPrintLap.h"

class basStandardFunction;

// The sources of the personal lap sheet and the penalty report as the
// library's services and windows hand them over: the library's objects, its
// printer and its message box for the print book's own failure.
basPrintLap::EcardPrintSources PersonalPrintSources(basStandardFunction& refs);
