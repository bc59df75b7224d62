#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Engine.h"
#include "core/Log.h"

namespace test {

// A small game world for unit tests: a fresh engine with a movable clock, a fixed 1/60 s frame,
// and every log line captured instead of printed.
class World {
public:
    static constexpr float kFrame = 1.f / 60.f;

    World() { engine.SetClock(&clock); }

    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(std::chrono::duration<double>(dt));
            engine.Tick(dt);
        }
    }
    // Runs frames until pred holds, at most maxFrames; returns whether it held.
    template <class P>
    bool StepUntil(P pred, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }

    engine::LogCapture log;
    engine::ManualClock clock;
    engine::Engine engine;
};

}  // namespace test
