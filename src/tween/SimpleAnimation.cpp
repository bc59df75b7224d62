#include "tween/SimpleAnimation.h"

#include "platform/core/Time.h"
#include "tween/Easings.h"

namespace {

// Clears the running mark however the run's frame goes: finished, stopped, or its object
// deactivated or destroyed.
struct RunMark {
    unsigned& running;
    unsigned run;
    ~RunMark() {
        if (running == run) running = 0;
    }
};

}  // namespace

float SimpleAnimation::Progress(float p) const {
    return useCustomCurve ? animCurve.Evaluate(p) : Easings::Interpolate(p, animFunction);
}

engine::Routine SimpleAnimation::Animate(float time, bool endless) {
    const unsigned run = ++_lastRun;
    _runningRun = run;
    RunMark mark{_runningRun, run};

    AnimationStart();
    int loop = 0;
    isEndless = endless;
    if (startAnimationDelay > 0.f) {
        SetParameter(0.f, 0);
        co_await engine::WaitForSeconds{startAnimationDelay};
    }
    for (;;) {
        float t = 0.f;
        while (t <= time) {
            t += engine::Time::deltaTime();
            // A zero-length pass would divide by zero and hand out infinities for a frame;
            // it counts as already complete instead.
            SetParameter(Progress(time > 0.f ? t / time : 1.f), loop);
            co_await engine::NextFrame{};
        }
        SetParameter(useCustomCurve ? animCurve.Evaluate(1.f) : 1.f, loop);
        if (cyclesBetweenTimeOut == 0 || loop % cyclesBetweenTimeOut == 0)
            co_await engine::WaitForSeconds{endlessRestTime};
        ++loop;
        // Without endless only pass 0 plays; 0 is a multiple of every cycle, so it has rested first.
        if (!endless) break;
    }
    _runningRun = 0;
    AnimationEnd();
}

void SimpleAnimation::StopAnimation(float value) {
    const bool interrupted = isAnimating();
    SetParameter(value, 0);
    StopAllRoutines();
    // A run cut short still owes its end: a tween that locked its button must unlock it.
    if (interrupted) {
        _runningRun = 0;
        AnimationEnd();
    }
}
