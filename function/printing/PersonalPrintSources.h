#pragma once

#include "basPrintLap.h"

class basStandardFunction;

// The sources of the personal lap sheet and the penalty report as the
// library's services and windows hand them over: the library's objects and
// its printer.
basPrintLap::EcardPrintSources PersonalPrintSources(basStandardFunction& refs);
