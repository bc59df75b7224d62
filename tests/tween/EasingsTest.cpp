/*
 * Checks the easing curves through both routes to them: Interpolate, which picks a curve by its
 * enum number, and the function named after each curve. The table kAll ties the tests together: a
 * curve's position in it is also its enum number, so loops can cover all the curves and pair them
 * by index. Exact comparison is used where a result should carry no rounding or where two routes
 * must agree bit for bit; elsewhere a small tolerance absorbs float error. The tests share only
 * constant data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "tween/Easings.h"

namespace {

using F = EasingFunctions;

// Pairs a curve with its spelling so that a failure inside a loop names the curve at fault; the
// macro below produces both from one token.
struct Named {
    F function;
    const char* name;
};

// clang-format off
#define EASING(x) Named{F::x, #x}
// clang-format on
const Named kAll[] = {
    EASING(Linear),
    EASING(QuadraticEaseIn),
    EASING(QuadraticEaseOut),
    EASING(QuadraticEaseInOut),
    EASING(CubicEaseIn),
    EASING(CubicEaseOut),
    EASING(CubicEaseInOut),
    EASING(QuarticEaseIn),
    EASING(QuarticEaseOut),
    EASING(QuarticEaseInOut),
    EASING(QuinticEaseIn),
    EASING(QuinticEaseOut),
    EASING(QuinticEaseInOut),
    EASING(SineEaseIn),
    EASING(SineEaseOut),
    EASING(SineEaseInOut),
    EASING(CircularEaseIn),
    EASING(CircularEaseOut),
    EASING(CircularEaseInOut),
    EASING(ExponentialEaseIn),
    EASING(ExponentialEaseOut),
    EASING(ExponentialEaseInOut),
    EASING(ElasticEaseIn),
    EASING(ElasticEaseOut),
    EASING(ElasticEaseInOut),
    EASING(BackEaseIn),
    EASING(BackEaseOut),
    EASING(BackEaseInOut),
    EASING(BounceEaseIn),
    EASING(BounceEaseOut),
    EASING(BounceEaseInOut),
};
#undef EASING

}  // namespace

TEST(Easings, ConstantsAreSinglePrecision) {
    // The type checks happen at compile time, so a change to double or to another enum width stops
    // the build instead of failing a run.
    static_assert(std::is_same_v<decltype(Easings::PI), const float>);
    static_assert(std::is_same_v<std::underlying_type_t<EasingFunctions>, std::int32_t>);
    EXPECT_EQ(Easings::PI, 3.1415927f);
    EXPECT_EQ(Easings::HALFPI, 1.5707964f);
}

TEST(Easings, MembersKeepTheirStoredNumbers) {
    // Content and saves hold the number; the table above lists the members in their order.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(static_cast<int>(kAll[i].function), i) << kAll[i].name;
}

TEST(Easings, QuadraticAndLinearReferencePoints) {
    EXPECT_EQ(Easings::Interpolate(0.5f, F::QuadraticEaseInOut), 0.5f);
    // 1 - (1 - 0.25)^2 = 1 - 0.5625 = 0.4375. These values are exact in binary, so no tolerance is
    // needed.
    EXPECT_EQ(Easings::Interpolate(0.25f, F::QuadraticEaseOut), 0.4375f);
    // The inputs below 0 and above 1 show that Linear does not clamp.
    for (float p : {-0.5f, 0.f, 0.3f, 0.999f, 1.f, 1.7f}) EXPECT_EQ(Easings::Interpolate(p, F::Linear), p);
}

TEST(Easings, UnknownFunctionNumbersLeaveProgressUnchanged) {
    // The valid numbers are 0 to 30, so -1 and 31 sit just outside either end. The enum's fixed
    // 32-bit underlying type makes casting any of these values well defined.
    for (int raw : {-1, 31, 32, 1000, INT32_MIN, INT32_MAX}) {
        for (float p : {0.f, 0.25f, 0.8f, 1.f}) {
            EXPECT_EQ(Easings::Interpolate(p, static_cast<EasingFunctions>(raw)), p) << raw << " at " << p;
        }
    }
}

TEST(Easings, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const Named& e : kAll) {
        float at0 = Easings::Interpolate(0.f, e.function);
        float at1 = Easings::Interpolate(1.f, e.function);
        // Sine, elastic and back end on sin(multiple of pi), which float leaves a few 1e-7 off.
        EXPECT_NEAR(at0, 0.f, 1e-6f) << e.name;
        EXPECT_NEAR(at1, 1.f, 1e-6f) << e.name;
    }
    // The pinned ends of the exponential curves are exact, not 2^-10 off.
    EXPECT_EQ(Easings::ExponentialEaseIn(0.f), 0.f);
    EXPECT_EQ(Easings::ExponentialEaseOut(1.f), 1.f);
    EXPECT_EQ(Easings::ExponentialEaseInOut(0.f), 0.f);
    EXPECT_EQ(Easings::ExponentialEaseInOut(1.f), 1.f);
    EXPECT_EQ(Easings::ElasticEaseIn(0.f), 0.f);
    EXPECT_EQ(Easings::BounceEaseOut(1.f), 1.f);
}

TEST(Easings, InteriorValuesMatchHandComputedReferences) {
    // r2 is the sine and cosine of 45 degrees, r3 the sine of 60 degrees; they keep the expected
    // values below in closed form.
    const float r2 = std::sqrt(2.f) / 2.f;
    const float r3 = std::sqrt(3.f) / 2.f;
    struct Case {
        F function;
        float p;
        float expected;
    };
    // An in-out curve is its ease-in at half scale, then the mirror of that. QuadraticEaseIn(0.5)
    // is 0.25, so QuadraticEaseInOut gives 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75. The
    // circular inputs are picked for clean roots: 1 - sqrt(1 - 0.36) = 0.2 for ease-in at 0.6.
    // BounceEaseIn mirrors BounceEaseOut, so its value at 0.8 is 1 minus the other's at 0.2.
    const Case cases[] = {
        {F::QuadraticEaseIn, 0.5f, 0.25f},
        {F::QuadraticEaseInOut, 0.25f, 0.125f},
        {F::QuadraticEaseInOut, 0.75f, 0.875f},
        {F::CubicEaseIn, 0.5f, 0.125f},
        {F::CubicEaseOut, 0.5f, 0.875f},
        {F::CubicEaseInOut, 0.25f, 0.0625f},
        {F::CubicEaseInOut, 0.75f, 0.9375f},
        {F::QuarticEaseIn, 0.5f, 0.0625f},
        {F::QuarticEaseOut, 0.5f, 0.9375f},
        {F::QuarticEaseInOut, 0.25f, 0.03125f},
        {F::QuarticEaseInOut, 0.75f, 0.96875f},
        {F::QuinticEaseIn, 0.5f, 0.03125f},
        {F::QuinticEaseOut, 0.5f, 0.96875f},
        {F::QuinticEaseInOut, 0.25f, 0.015625f},
        {F::QuinticEaseInOut, 0.75f, 0.984375f},
        {F::SineEaseIn, 0.5f, 1.f - r2},
        {F::SineEaseOut, 0.5f, r2},
        {F::SineEaseInOut, 0.5f, 0.5f},
        {F::SineEaseInOut, 0.25f, 0.5f * (1.f - r2)},
        {F::CircularEaseIn, 0.6f, 0.2f},
        {F::CircularEaseOut, 0.4f, 0.8f},
        {F::CircularEaseInOut, 0.25f, 0.5f * (1.f - r3)},
        {F::CircularEaseInOut, 0.75f, 0.5f * (1.f + r3)},
        {F::ExponentialEaseIn, 0.5f, 0.03125f},
        {F::ExponentialEaseIn, 0.0001f, 0.0009775f},  // 2^-9.999: the jump at 0 is by design
        {F::ExponentialEaseOut, 0.5f, 0.96875f},
        {F::ExponentialEaseInOut, 0.25f, 0.015625f},
        {F::ExponentialEaseInOut, 0.75f, 0.984375f},
        // sin(3.25 pi) and sin(-9.75 pi) are -/+ sqrt(2)/2, damped by 2^-5.
        {F::ElasticEaseIn, 0.5f, -r2 / 32.f},
        {F::ElasticEaseOut, 0.5f, 1.f + r2 / 32.f},
        {F::ElasticEaseInOut, 0.25f, -r2 / 64.f},
        {F::ElasticEaseInOut, 0.5f, 0.5f},
        {F::ElasticEaseInOut, 0.75f, 1.f + r2 / 64.f},
        {F::BackEaseIn, 0.5f, -0.375f},  // dips below 0 before it rises
        {F::BackEaseOut, 0.5f, 1.375f},  // overshoots 1 before it settles
        {F::BackEaseInOut, 0.25f, -0.1875f},
        {F::BackEaseInOut, 0.5f, 0.5f},
        {F::BackEaseInOut, 0.75f, 1.1875f},
        // One point in each of the four pieces of the bounce.
        {F::BounceEaseOut, 0.2f, 0.3025f},
        {F::BounceEaseOut, 0.5f, 0.71875f},
        {F::BounceEaseOut, 0.8f, 1646.6f / 1805.f},
        {F::BounceEaseOut, 0.95f, 0.973f},
        {F::BounceEaseIn, 0.5f, 0.28125f},
        {F::BounceEaseIn, 0.8f, 1.f - 0.3025f},
        {F::BounceEaseInOut, 0.25f, 0.140625f},
        {F::BounceEaseInOut, 0.75f, 0.859375f},
    };
    // The tolerance leaves room for rounding in the sines, powers and roots.
    for (const Case& c : cases) {
        EXPECT_NEAR(Easings::Interpolate(c.p, c.function), c.expected, 2e-6f)
            << "function " << static_cast<int>(c.function) << " at " << c.p;
    }
}

TEST(Easings, NamedFunctionsAgreeWithInterpolate) {
    using Fn = float (*)(float);
    // Must stay in the same order as kAll, because the loop below pairs the two by index; a
    // swapped entry would compare two different curves.
    const Fn direct[] = {
        Easings::Linear,
        Easings::QuadraticEaseIn,
        Easings::QuadraticEaseOut,
        Easings::QuadraticEaseInOut,
        Easings::CubicEaseIn,
        Easings::CubicEaseOut,
        Easings::CubicEaseInOut,
        Easings::QuarticEaseIn,
        Easings::QuarticEaseOut,
        Easings::QuarticEaseInOut,
        Easings::QuinticEaseIn,
        Easings::QuinticEaseOut,
        Easings::QuinticEaseInOut,
        Easings::SineEaseIn,
        Easings::SineEaseOut,
        Easings::SineEaseInOut,
        Easings::CircularEaseIn,
        Easings::CircularEaseOut,
        Easings::CircularEaseInOut,
        Easings::ExponentialEaseIn,
        Easings::ExponentialEaseOut,
        Easings::ExponentialEaseInOut,
        Easings::ElasticEaseIn,
        Easings::ElasticEaseOut,
        Easings::ElasticEaseInOut,
        Easings::BackEaseIn,
        Easings::BackEaseOut,
        Easings::BackEaseInOut,
        Easings::BounceEaseIn,
        Easings::BounceEaseOut,
        Easings::BounceEaseInOut,
    };
    for (int i = 0; i < 31; ++i) {
        // Two points lie on each side of 0.5, so both halves of the in-out curves are compared.
        for (float p : {0.1f, 0.45f, 0.55f, 0.9f}) {
            EXPECT_EQ(direct[i](p), Easings::Interpolate(p, kAll[i].function)) << kAll[i].name << " at " << p;
        }
    }
}

TEST(Easings, BounceEaseOutIsContinuousWhereItsPiecesMeet) {
    // Each bounce touches 1 where one parabola hands over to the next.
    for (float edge : {4.f / 11.f, 8.f / 11.f, 0.9f}) {
        // nextafter gives the closest float on each side of the edge, so the three samples
        // straddle the handover whichever piece owns the edge itself. A wrong coefficient in one
        // piece would show up as a jump between them.
        float below = Easings::BounceEaseOut(std::nextafter(edge, 0.f));
        float at = Easings::BounceEaseOut(edge);
        float above = Easings::BounceEaseOut(std::nextafter(edge, 1.f));
        EXPECT_NEAR(at, 1.f, 1e-5f) << edge;
        EXPECT_NEAR(below, at, 1e-5f) << edge;
        EXPECT_NEAR(above, at, 1e-5f) << edge;
    }
}

TEST(Easings, ProgressSlightlyPastOneStaysFinite) {
    // A tween's last frame of a pass can evaluate a little past 1.
    for (const Named& e : kAll) {
        float v = Easings::Interpolate(1.02f, e.function);
        // Only finiteness is required, since a curve may rightly run past its end: squaring 1.02
        // gives 1.0404.
        EXPECT_TRUE(std::isfinite(v)) << e.name;
    }
    // The circular curves would take the root of a negative number there; they hold at their end.
    EXPECT_EQ(Easings::CircularEaseIn(1.02f), 1.f);
    // The in-out form needs a larger overshoot to reach a negative root. Its second half works on
    // x = 2p - 1 and takes the root of (2 - x)x: at p = 1.02 that is still positive, about 0.998,
    // but at 1.6 x is 2.2 and the product is -0.44.
    EXPECT_TRUE(std::isfinite(Easings::CircularEaseInOut(1.6f)));
}
