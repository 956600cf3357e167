// Says once, before the tests run, that the IOF tests will skip and why: a
// skipped test's reason reaches only ctest's log, so a clone without the
// federation's DTD would see nothing but "(Skipped)".

#include "IofValidation.h"

#include <cstdio>

int main()
{
    const IofValidation::DtdLookup found = IofValidation::dtd();
    if (!found.path.isEmpty())
        return 0;
    std::printf("The IOF tests are skipped: %s\n", found.missing.toLocal8Bit().constData());
    return 0;
}
