#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "economy/SteppedSeries.h"

namespace {

// The curve rule as written, in 64-bit, for comparing against.
std::int64_t Reference(std::int64_t start, std::int64_t up, int step, std::int64_t upStep, int level,
                       std::int64_t* lastIncrement = nullptr) {
    std::int64_t value = start, inc = up;
    int c = step;
    for (int i = 1; i < level; ++i) {
        if (c == 0) {
            inc += upStep;
            c = step;
        }
        c -= 1;
        value += inc;
    }
    if (lastIncrement) *lastIncrement = level > 1 ? inc : 0;
    return value;
}

TEST(SteppedSeriesTest, TheWorkedCurves) {
    struct Case {
        float start, up;
        int step;
        float upStep;
        float values[8];  // levels 1 to 8
    };
    const Case cases[] = {
        // The boss damage example: two every level for three levels, then three, then four.
        {10, 2, 3, 1, {10, 12, 14, 16, 19, 22, 25, 29}},
        // A step of 0 raises the increment once, on the first level-up.
        {5, 1, 0, 2, {5, 8, 11, 14, 17, 20, 23, 26}},
        // A step of 1 raises it on every level-up after the first.
        {0, 1, 1, 1, {0, 1, 3, 6, 10, 15, 21, 28}},
    };
    for (const Case& c : cases) {
        for (int level = 1; level <= 8; ++level) {
            SCOPED_TRACE(testing::Message()
                         << "start " << c.start << " step " << c.step << " level " << level);
            const SteppedSeries::Float f = SteppedSeries::At(c.start, c.up, c.step, c.upStep, level);
            EXPECT_FLOAT_EQ(f.value, c.values[level - 1]);
            EXPECT_FLOAT_EQ(f.increment, level == 1 ? 0.f : c.values[level - 1] - c.values[level - 2]);
        }
        // Level 1 and anything below it (a damaged save) is the start, with nothing added.
        for (int level : {1, 0, -5, std::numeric_limits<int>::min()}) {
            EXPECT_FLOAT_EQ(SteppedSeries::At(c.start, c.up, c.step, c.upStep, level).value, c.start);
            EXPECT_EQ(SteppedSeries::At(c.start, c.up, c.step, c.upStep, level).increment, 0.f);
        }
    }
}

TEST(SteppedSeriesTest, PricesFollowTheRuleAtEveryLevel) {
    // The worked damage prices first: levels 1 to 6 cost 100, 150, 200, 275, 350, 450.
    const int worked[] = {100, 150, 200, 275, 350, 450};
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(SteppedSeries::At(100, 50, 2, 25, level).value, worked[level - 1]) << level;

    struct Params {
        int start, up, step, upStep;
    };
    const Params params[] = {{100, 50, 2, 25}, {80, 40, 3, 20}, {7, 3, 0, 4},
                             {0, 0, 5, 9},     {1, 2, 1, 3},    {60, 30, 7, 0}};
    for (const Params& p : params)
        for (int level = -2; level <= 200; ++level) {
            SCOPED_TRACE(testing::Message()
                         << p.start << "/" << p.up << "/" << p.step << "/" << p.upStep << " level " << level);
            std::int64_t inc = 0;
            const std::int64_t want = Reference(p.start, p.up, p.step, p.upStep, level, &inc);
            const SteppedSeries::Int got = SteppedSeries::At(p.start, p.up, p.step, p.upStep, level);
            EXPECT_EQ(got.value, want);
            EXPECT_EQ(got.increment, inc);
        }
}

TEST(SteppedSeriesTest, AnyStoredLevelAnswersAtOnceAndNeverWrapsNegative) {
    constexpr int kTop = std::numeric_limits<int>::max();
    // A price that would pass the largest int stays there.
    EXPECT_EQ(SteppedSeries::At(100, 50, 2, 25, kTop).value, kTop);
    EXPECT_EQ(SteppedSeries::At(100, 50, 2, 25, 100000).value, kTop);
    // A value beyond the level-by-level range continues the same curve. Groups of 50000 level-ups
    // adding 1, then 2, then 3 keep every value a whole number a float holds exactly.
    const int k = SteppedSeries::kStepwiseLevels + 1;  // the last level added up level by level
    const SteppedSeries::Float below = SteppedSeries::At(0.f, 1.f, 50000, 1.f, k);
    const SteppedSeries::Float above = SteppedSeries::At(0.f, 1.f, 50000, 1.f, k + 1);
    EXPECT_EQ(below.value, 150000.f);
    EXPECT_EQ(below.increment, 2.f);
    EXPECT_EQ(above.value, 150003.f);
    EXPECT_EQ(above.increment, 3.f);
    EXPECT_EQ(SteppedSeries::At(0.f, 1.f, 50000, 1.f, k + 50000).value, 300000.f);
    EXPECT_EQ(SteppedSeries::At(0.f, 1.f, 50000, 1.f, k + 50001).value, 300004.f);
    EXPECT_TRUE(std::isfinite(SteppedSeries::At(10.f, 2.f, 3, 1.f, kTop).value));
}

}  // namespace
