#pragma once
#include "tween/EasingFunctions.h"

// Penner's easing curves in their parameter-free form: each maps a progress p in 0..1 to an eased
// value that starts at 0 and ends at 1 (Elastic and Back overshoot on the way). Everything is
// computed in single precision, as the tweens that use them are.
class Easings {
public:
    Easings() = delete;

    static constexpr float PI = 3.1415927f;
    static constexpr float HALFPI = 1.5707964f;

    // Linear and any value that is not a known curve leave p unchanged.
    static float Interpolate(float p, EasingFunctions function);

    static float Linear(float p);

    static float QuadraticEaseIn(float p);
    static float QuadraticEaseOut(float p);
    static float QuadraticEaseInOut(float p);

    static float CubicEaseIn(float p);
    static float CubicEaseOut(float p);
    static float CubicEaseInOut(float p);

    static float QuarticEaseIn(float p);
    static float QuarticEaseOut(float p);
    static float QuarticEaseInOut(float p);

    static float QuinticEaseIn(float p);
    static float QuinticEaseOut(float p);
    static float QuinticEaseInOut(float p);

    static float SineEaseIn(float p);
    static float SineEaseOut(float p);
    static float SineEaseInOut(float p);

    static float CircularEaseIn(float p);
    static float CircularEaseOut(float p);
    static float CircularEaseInOut(float p);

    static float ExponentialEaseIn(float p);
    static float ExponentialEaseOut(float p);
    static float ExponentialEaseInOut(float p);

    static float ElasticEaseIn(float p);
    static float ElasticEaseOut(float p);
    static float ElasticEaseInOut(float p);

    static float BackEaseIn(float p);
    static float BackEaseOut(float p);
    static float BackEaseInOut(float p);

    static float BounceEaseIn(float p);
    static float BounceEaseOut(float p);
    static float BounceEaseInOut(float p);
};
