/*
 * Turns a tween's progress p into an eased value, with Interpolate choosing the curve by enum
 * value. The functions are pure and share no state. Each curve starts at 0 and ends at 1, apart
 * from rounding. Within a family, the out curve is the in curve turned around, 1 - in(1 - p), and
 * the in-out curve runs the in curve at half size up to p = 0.5, then the out curve, meeting at
 * 0.5.
 */
#include "tween/Easings.h"

#include <algorithm>
#include <cmath>

namespace {

// A tween's last frame of a pass can land a little past 1; under the square root of the circular
// curves that would be a negative number and a NaN scale or alpha for one frame. Within 0..1 the
// floor changes nothing.
float RootOfNonNegative(float v) { return std::sqrt(std::max(v, 0.f)); }

float Pow2(float exponent) { return std::exp2(exponent); }

}  // namespace

// p is passed on without clamping. The result can also leave 0..1 in mid-run, because the elastic
// and back curves overshoot.
float Easings::Interpolate(float p, EasingFunctions function) {
    switch (function) {
        case EasingFunctions::Linear:
            return Linear(p);
        case EasingFunctions::QuadraticEaseIn:
            return QuadraticEaseIn(p);
        case EasingFunctions::QuadraticEaseOut:
            return QuadraticEaseOut(p);
        case EasingFunctions::QuadraticEaseInOut:
            return QuadraticEaseInOut(p);
        case EasingFunctions::CubicEaseIn:
            return CubicEaseIn(p);
        case EasingFunctions::CubicEaseOut:
            return CubicEaseOut(p);
        case EasingFunctions::CubicEaseInOut:
            return CubicEaseInOut(p);
        case EasingFunctions::QuarticEaseIn:
            return QuarticEaseIn(p);
        case EasingFunctions::QuarticEaseOut:
            return QuarticEaseOut(p);
        case EasingFunctions::QuarticEaseInOut:
            return QuarticEaseInOut(p);
        case EasingFunctions::QuinticEaseIn:
            return QuinticEaseIn(p);
        case EasingFunctions::QuinticEaseOut:
            return QuinticEaseOut(p);
        case EasingFunctions::QuinticEaseInOut:
            return QuinticEaseInOut(p);
        case EasingFunctions::SineEaseIn:
            return SineEaseIn(p);
        case EasingFunctions::SineEaseOut:
            return SineEaseOut(p);
        case EasingFunctions::SineEaseInOut:
            return SineEaseInOut(p);
        case EasingFunctions::CircularEaseIn:
            return CircularEaseIn(p);
        case EasingFunctions::CircularEaseOut:
            return CircularEaseOut(p);
        case EasingFunctions::CircularEaseInOut:
            return CircularEaseInOut(p);
        case EasingFunctions::ExponentialEaseIn:
            return ExponentialEaseIn(p);
        case EasingFunctions::ExponentialEaseOut:
            return ExponentialEaseOut(p);
        case EasingFunctions::ExponentialEaseInOut:
            return ExponentialEaseInOut(p);
        case EasingFunctions::ElasticEaseIn:
            return ElasticEaseIn(p);
        case EasingFunctions::ElasticEaseOut:
            return ElasticEaseOut(p);
        case EasingFunctions::ElasticEaseInOut:
            return ElasticEaseInOut(p);
        case EasingFunctions::BackEaseIn:
            return BackEaseIn(p);
        case EasingFunctions::BackEaseOut:
            return BackEaseOut(p);
        case EasingFunctions::BackEaseInOut:
            return BackEaseInOut(p);
        case EasingFunctions::BounceEaseIn:
            return BounceEaseIn(p);
        case EasingFunctions::BounceEaseOut:
            return BounceEaseOut(p);
        case EasingFunctions::BounceEaseInOut:
            return BounceEaseInOut(p);
    }
    // A number from content or an old save that names no curve: run the tween linearly.
    return p;
}

float Easings::Linear(float p) { return p; }

float Easings::QuadraticEaseIn(float p) { return p * p; }

// The same as 1 - (1 - p)^2: p = 0.5 gives 0.75.
float Easings::QuadraticEaseOut(float p) { return -(p * (p - 2.f)); }

float Easings::QuadraticEaseInOut(float p) {
    if (p < 0.5f) return 2.f * p * p;
    // The out half multiplied out: p = 0.5 gives -0.5 + 2 - 1 = 0.5, where the first half ends,
    // and p = 1 gives 1.
    return -2.f * p * p + 4.f * p - 1.f;
}

float Easings::CubicEaseIn(float p) { return p * p * p; }

float Easings::CubicEaseOut(float p) {
    // f runs from -1 to 0, and an odd power keeps its sign, so adding 1 takes the result from 0 to
    // 1.
    float f = p - 1.f;
    return f * f * f + 1.f;
}

float Easings::CubicEaseInOut(float p) {
    if (p < 0.5f) return 4.f * p * p * p;
    // Maps the second half onto -1..0: p = 0.5 gives f = -1 and a result of 0.5, p = 1 gives f = 0
    // and 1.
    float f = 2.f * p - 2.f;
    return 0.5f * f * f * f + 1.f;
}

float Easings::QuarticEaseIn(float p) { return p * p * p * p; }

float Easings::QuarticEaseOut(float p) {
    float f = p - 1.f;
    // An even power would lose the sign, so one factor is 1 - p, which is -f. At p = 0.5 this is
    // -0.125 * 0.5 + 1 = 0.9375.
    return f * f * f * (1.f - p) + 1.f;
}

float Easings::QuarticEaseInOut(float p) {
    if (p < 0.5f) return 8.f * p * p * p * p;
    float f = p - 1.f;
    return -8.f * f * f * f * f + 1.f;
}

float Easings::QuinticEaseIn(float p) { return p * p * p * p * p; }

float Easings::QuinticEaseOut(float p) {
    float f = p - 1.f;
    return f * f * f * f * f + 1.f;
}

float Easings::QuinticEaseInOut(float p) {
    if (p < 0.5f) return 16.f * p * p * p * p * p;
    float f = 2.f * p - 2.f;
    return 0.5f * f * f * f * f * f + 1.f;
}

float Easings::SineEaseIn(float p) { return std::sin((p - 1.f) * HALFPI) + 1.f; }

float Easings::SineEaseOut(float p) { return std::sin(p * HALFPI); }

// One formula serves both halves, since the sine in and out curves join into a single cosine wave.
float Easings::SineEaseInOut(float p) { return 0.5f * (1.f - std::cos(p * PI)); }

float Easings::CircularEaseIn(float p) { return 1.f - RootOfNonNegative(1.f - p * p); }

// (2 - p) * p equals 1 - (1 - p)^2, the quarter circle of the in curve turned around.
float Easings::CircularEaseOut(float p) { return RootOfNonNegative((2.f - p) * p); }

float Easings::CircularEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * (1.f - RootOfNonNegative(1.f - 4.f * p * p));
    return 0.5f * (RootOfNonNegative(-(2.f * p - 3.f) * (2.f * p - 1.f)) + 1.f);
}

// The exponential curves never reach their ends on their own (2^-10 is not 0), so the ends are
// pinned: a tween must start and finish exactly at its min and max states.
float Easings::ExponentialEaseIn(float p) { return p == 0.f ? 0.f : Pow2(10.f * (p - 1.f)); }

float Easings::ExponentialEaseOut(float p) { return p == 1.f ? 1.f : 1.f - Pow2(-10.f * p); }

float Easings::ExponentialEaseInOut(float p) {
    if (p == 0.f || p == 1.f) return p;
    // Both halves reach 0.5 at the middle, where the exponent is 0 and the power is 1.
    if (p < 0.5f) return 0.5f * Pow2(20.f * p - 10.f);
    return 1.f - 0.5f * Pow2(10.f - 20.f * p);
}

// A sine of three and a quarter turns under a growing envelope. It ends at 1 because 13 quarter
// turns land on the sine's peak.
float Easings::ElasticEaseIn(float p) { return std::sin(13.f * HALFPI * p) * Pow2(10.f * (p - 1.f)); }

float Easings::ElasticEaseOut(float p) {
    return std::sin(-13.f * HALFPI * (p + 1.f)) * Pow2(-10.f * p) + 1.f;
}

float Easings::ElasticEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * std::sin(13.f * HALFPI * (2.f * p)) * Pow2(10.f * (2.f * p - 1.f));
    // At p = 0.5 the sine is -1 and the envelope 1, giving 0.5 * (-1 + 2) = 0.5, which matches the
    // first half.
    return 0.5f * (std::sin(-13.f * HALFPI * (2.f * p)) * Pow2(-10.f * (2.f * p - 1.f)) + 2.f);
}

// The sine term pulls the curve below 0 before it rises: p = 0.5 gives 0.125 - 0.5 = -0.375.
float Easings::BackEaseIn(float p) { return p * p * p - p * std::sin(p * PI); }

float Easings::BackEaseOut(float p) {
    float f = 1.f - p;
    return 1.f - (f * f * f - f * std::sin(f * PI));
}

float Easings::BackEaseInOut(float p) {
    if (p < 0.5f) {
        float f = 2.f * p;
        return 0.5f * (f * f * f - f * std::sin(f * PI));
    }
    float f = 2.f - 2.f * p;
    return 0.5f * (1.f - (f * f * f - f * std::sin(f * PI))) + 0.5f;
}

float Easings::BounceEaseIn(float p) { return 1.f - BounceEaseOut(1.f - p); }

float Easings::BounceEaseOut(float p) {
    // Four parabolas, each meeting the next at exactly 1, the points where the bounce touches.
    // Between 4/11 and 8/11 the curve dips to 0.7 at p = 6/11. Changing one coefficient or limit
    // alone would open a jump.
    if (p < 4.f / 11.f) return (121.f * p * p) / 16.f;
    if (p < 8.f / 11.f) return (363.f / 40.f * p * p) - (99.f / 10.f * p) + 17.f / 5.f;
    if (p < 9.f / 10.f) return (4356.f / 361.f * p * p) - (35442.f / 1805.f * p) + 16061.f / 1805.f;
    return (54.f / 5.f * p * p) - (513.f / 25.f * p) + 268.f / 25.f;
}

float Easings::BounceEaseInOut(float p) {
    // Doubling p stretches each half to a full 0..1 pass.
    if (p < 0.5f) return 0.5f * BounceEaseIn(p * 2.f);
    return 0.5f * BounceEaseOut(p * 2.f - 1.f) + 0.5f;
}
