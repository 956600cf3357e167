#include <lapanalysis/Vantrel2/OrlundMap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Vantrel2;

namespace {

// Six runners over four legs. Its centred matrix has the eigenvalues
// 118548, 61120, 15116, -9021, -5559, 5541 and 0: the two axes are clearly
// positive and well apart from the rest.
const std::vector<double> Profiles = {
    0, 0, 120, 0,    //
    0, 30, 90, 0,    //
    200, 0, 0, 10,   //
    180, 20, 0, 0,   //
    0, 150, 0, 60,   //
    40, 40, 40, 40,  //
};

// The same map from an independent classical scaling (power iteration with
// deflation on the double-centred squared city-block distances, reference
// runner moved to the origin, scaled to 100), computed once.
const double Expected[6][2] = {
    {29.5944, -63.0332}, {34.1085, -35.5260}, {-100.0000, 11.7220},
    {-85.3911, 14.4219}, {64.4712, 79.6123},  {14.0516, 15.0254},
};

TEST(OrlundMapTest, MatchesAnIndependentClassicalScalingUpToAxisSigns)
{
    const OrlundMap map = OrlundMap::compute(Profiles, 6, 4);
    ASSERT_EQ(map.x.size(), 6u);
    ASSERT_EQ(map.y.size(), 6u);
    EXPECT_GT(map.sweeps, 0);
    // Each axis may come out mirrored: the rotations fix no sign.
    const double signX = map.x[2] < 0 ? 1.0 : -1.0;
    const double signY = map.y[4] > 0 ? 1.0 : -1.0;
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(signX * map.x[i], Expected[i][0], 0.01);
        EXPECT_NEAR(signY * map.y[i], Expected[i][1], 0.01);
    }
    EXPECT_EQ(std::fabs(map.x[2]), 100.0);
}

TEST(OrlundMapTest, ProfilesWithoutAnyMissHaveNoMap)
{
    const std::vector<double> zeros(5 * 3, 0.0);
    EXPECT_THROW(OrlundMap::compute(zeros, 5, 3), std::runtime_error);
    // Nor have legs that do not exist.
    EXPECT_THROW(OrlundMap::compute({}, 5, 0), std::runtime_error);
}

} // namespace
