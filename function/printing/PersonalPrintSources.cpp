/*
 * Copies what a personal print needs from the shared library object into one struct, without
 * checking whether any of it is set.
 */
#include "PersonalPrintSources.h"

#include <function/facade/basStandardFunction.h>
#include <function/timing/clsEcardControl.h>

basPrintLap::EcardPrintSources PersonalPrintSources(basStandardFunction& refs)
{
    basPrintLap::EcardPrintSources sources;
    sources.print.config = refs.config;
    sources.print.mainData = refs.mainData;
    sources.print.errors = refs.errors;
    sources.print.network = refs.network;
    sources.print.printer = refs.printer;
    // A raw pointer: the result must not be used after the object behind ecardControl is gone.
    sources.ecardSettings = refs.ecardControl.get();
    return sources;
}
