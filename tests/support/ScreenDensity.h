#pragma once

#include <string>

// The screens the tests lay windows out on. The ordinary one has 96 dots per
// inch; the denser ones have what an operator's laptop commonly sets, and a
// process runs on one of them only (see the test main). A test meant for a
// denser screen says so by its name: a parameterised test whose parameter is
// named after the density (see WindowFit::DpiName).
namespace ScreenDensity {

inline constexpr int DenseDpi = 120;
// The density of a laptop's screen at one and a half times the ordinary.
inline constexpr int DenserDpi = 144;
// Twice the ordinary, as a desktop scaled to 200 % sets it.
inline constexpr int DoubleDpi = 192;
inline constexpr int DenseDpis[] = {DenseDpi, DenserDpi, DoubleDpi};

// Set, to the density, in the environment of a test process that runs on a
// denser screen.
inline constexpr char DenseVariable[] = "VEZUVU_TEST_DENSE_SCREEN";

// The denser screen the test of the name runs on, or 0 for the ordinary.
inline int DenseScreenOf(const std::string& testName)
{
    for (const int dpi : DenseDpis) {
        const std::string suffix = "/" + std::to_string(dpi);
        if (testName.size() > suffix.size() &&
            testName.compare(testName.size() - suffix.size(), suffix.size(), suffix) == 0)
            return dpi;
    }
    return 0;
}

} // namespace ScreenDensity
