#pragma once

#include <string>

// The screens the tests lay windows out on. The ordinary one has 96 dots per
// inch; the denser one has what an operator's laptop commonly sets, and a
// process runs on one of them only (see the test main). A test meant for
// the denser screen says so by its name: a parameterised test whose
// parameter is named after the density (see WindowFit::DpiName).
namespace ScreenDensity {

inline constexpr int DenseDpi = 120;

// Set in the environment of a test process that runs on the denser screen.
inline constexpr char DenseVariable[] = "VEZUVU_TEST_DENSE_SCREEN";

inline bool AtDenseScreen(const std::string& testName)
{
    const std::string suffix = "/" + std::to_string(DenseDpi);
    return testName.size() > suffix.size() && testName.compare(testName.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace ScreenDensity
