#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace engine {

class Animator;
class Engine;

// Advances every enabled animator once a frame, in the order they were enabled, with the frame's
// scaled time (so a paused game freezes its characters). Whoever owns the engine makes one; it
// joins that engine's frame and becomes the current system until it is destroyed. Animators
// enabled while it is current sign up with it; those already enabled when it is made are found.
// It must go before its engine does (it leaves the engine's frame when destroyed).
//
// With an ActivityFocus set, an animator beyond its sleep radius rests (Animator::asleep) and
// catches up on the missed time when it comes back within it, before it is advanced that frame.
class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem& Current();
    static bool HasCurrent();

    void Animate(float deltaTime) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t animatorCount() const;

private:
    Engine& _engine;
    AnimationSystem* _previous = nullptr;
    std::vector<Ref<Animator>> _animators;
    bool _animating = false;
};

}  // namespace engine
