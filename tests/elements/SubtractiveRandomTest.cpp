#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "elements/SubtractiveRandom.h"

namespace {

// Figures worked out from the generator's definition, independently of this code: the first five
// samples and the 56th, the first drawn from words the draws have all rewritten. The seeds cover zero,
// both signs, the largest and most negative 32-bit values and seeds whose seeding wraps.
struct SeedCase {
    std::int32_t seed;
    std::array<std::int32_t, 6> samples;
};

const SeedCase kSeeds[] = {
    {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1885901857}},
    {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072, 333461483}},
    {7, {822959691, 1871007331, 1419354884, 112231158, 786909589, 1756237474}},
    {-7, {822959691, 1871007331, 1419354884, 112231158, 786909589, 1756237474}},
    {2147483647, {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1885901857}},
    {std::numeric_limits<std::int32_t>::min(),
     {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1885901857}},
    {161803399, {613510103, 1016357251, 1046844936, 471173604, 1073983017, 1877826424}},
    {1000000000, {1965755388, 874852998, 527432995, 308392674, 2086242696, 1108555658}},
};

TEST(SubtractiveRandom, ReproducesTheSequenceBitForBit) {
    for (const SeedCase& c : kSeeds) {
        SCOPED_TRACE(c.seed);
        SubtractiveRandom random(c.seed);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(random.Next(), c.samples[i]) << "sample " << i + 1;
        for (int i = 5; i < 55; ++i) random.Next();
        EXPECT_EQ(random.Next(), c.samples[5]) << "sample 56";
    }
}

TEST(SubtractiveRandom, DoubleIsOneSampleScaledIntoTheUnitRange) {
    SubtractiveRandom samples(3);
    SubtractiveRandom doubles(3);
    for (int i = 0; i < 200; ++i) {
        const double d = doubles.NextDouble();
        EXPECT_DOUBLE_EQ(d, samples.Next() * (1.0 / 2147483647));
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
}

}  // namespace
