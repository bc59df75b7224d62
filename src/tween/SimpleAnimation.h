#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/AnimationCurve.h"
#include "tween/EasingFunctions.h"

// Base of the tweens: runs a timed 0..1 progress through an easing (or a designer's curve) and
// hands each value to SetParameter, with a start delay, pauses between passes and endless
// repetition. Subclasses decide what the value moves.
class SimpleAnimation : public engine::Component {
public:
    EasingFunctions animFunction = EasingFunctions::Linear;
    bool useCustomCurve = false;
    engine::AnimationCurve animCurve;  // read at 0..1
    float endlessRestTime = 0.f;       // seconds of pause between passes
    int cyclesBetweenTimeOut = 0;      // passes between pauses; 0 = pause after every pass
    float startAnimationDelay = 0.f;   // seconds
    bool isEndless = false;            // set by each run

    virtual void StartAnimation(float phase) {}
    // loop is the index of the pass the value belongs to, from 0.
    virtual void SetParameter(float value, int loop) {}
    virtual void Initiate() {}
    virtual void AnimationEnd() {}
    virtual void AnimationStart() {}

    // The run itself; start it on this component with StartRoutine. A run that is not endless
    // plays one pass, rests endlessRestTime, then ends with AnimationEnd.
    engine::Routine Animate(float time, bool endless);
    // Jumps to value (as pass 0) and stops every routine of this component.
    void StopAnimation(float value);

    // Whether a run has started and neither ended nor been stopped.
    bool isAnimating() const { return _runningRun != 0; }

    void Awake() final { Initiate(); }

private:
    float Progress(float p) const;

    // Each run's number, so a run stopped late cannot clear the mark of the run that replaced it.
    unsigned _lastRun = 0;
    unsigned _runningRun = 0;
};
