#pragma once

namespace engine {

// A subsystem that the frame calls at its fixed points (physics, animation, rendering, the SDK).
// Systems are registered with Engine::AddSystem and are not owned by the engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before anything else of the frame, after input was sampled.
    virtual void FrameStart(float unscaledDeltaTime) {}
    // After every component's FixedUpdate of one fixed step (physics step, then triggers).
    virtual void FixedStep(float fixedDeltaTime) {}
    // After the routine pass, before LateUpdate.
    virtual void Animate(float deltaTime) {}
    // After LateUpdate.
    virtual void Render() {}
};

}  // namespace engine
