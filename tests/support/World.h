#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkFrameSystem.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"

namespace test {

// A small game world for unit tests: a fresh engine with an in-memory settings store, a movable
// clock, a fixed 1/60 s frame, the SDK started at once with analytics in memory, and every log line
// captured instead of printed.
class World {
public:
    static constexpr float kFrame = 1.f / 60.f;

    World() {
        engine.SetClock(&clock);
        engine::PlayerPrefs::SetStore(&store);
        engine::SdkOptions options;
        options.initDelaySeconds = 0.f;
        options.analyticsInMemoryOnly = true;
        engine::LocalSdk::Reset(options);
        engine.AddSystem(&sdkSystem);
    }
    ~World() { engine.RemoveSystem(&sdkSystem); }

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
    engine::MemorySettingsStore store;
    engine::SdkFrameSystem sdkSystem;
    engine::Engine engine;
};

}  // namespace test
