#pragma once
#include "platform/core/EngineSystem.h"
#include "platform/sdk/LocalSdk.h"

namespace engine {

// Moves the SDK's own clock (start-up delay, ads on screen) on with every frame's real time.
class SdkFrameSystem final : public EngineSystem {
public:
    void FrameStart(float unscaledDeltaTime) override { LocalSdk::Current().Tick(unscaledDeltaTime); }
};

}  // namespace engine
