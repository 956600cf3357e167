#pragma once

#include <vector>

namespace Vantrel2 {

// Library-internal: the map behind the Orlund plot. Runners who lost time on
// the same legs come out close together: a classical scaling of their miss
// profiles under squared city-block distances, with a reference runner who
// lost nothing placed at the origin.
class OrlundMap {
public:
    // profiles holds runnerCount rows of legCount miss times each, row after
    // row. The two axes come scaled so that the runner farthest out lies at
    // +100 or -100. Throws std::runtime_error when no map can be made: every
    // profile the same as the reference, a chosen axis of negative
    // eigenvalue, or every runner on the reference point.
    static OrlundMap compute(const std::vector<double>& profiles, int runnerCount, int legCount);

    std::vector<double> x;
    std::vector<double> y;
    // Jacobi sweeps that rotated at least one pair.
    int sweeps = 0;
};

} // namespace Vantrel2
