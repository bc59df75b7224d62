#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {
AnimationSystem* current = nullptr;
}

AnimationSystem::AnimationSystem(Engine& engine) : _engine(engine), _previous(current) {
    current = this;
    _engine.AddSystem(this);
    _engine.ForEachComponent(
        [this](Component& c) {
            if (auto* animator = dynamic_cast<Animator*>(&c); animator && animator->isActiveAndEnabled())
                Add(*animator);
            return true;
        },
        false);
}

AnimationSystem::~AnimationSystem() {
    for (const Ref<Animator>& a : _animators)
        if (Animator* animator = a.get(); animator && animator->_system == this) animator->_system = nullptr;
    _engine.RemoveSystem(this);
    if (current == this) current = _previous;
}

AnimationSystem& AnimationSystem::Current() { return *current; }
bool AnimationSystem::HasCurrent() { return current != nullptr; }

void AnimationSystem::Animate(float deltaTime) {
    _animating = true;
    // Without a focus nothing sleeps.
    const ActivityFocus* focus = _engine.FindState<ActivityFocus>();
    // Animators enabled by an event handler during the pass wait for the next frame.
    const std::size_t n = _animators.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* animator = _animators[i].get();
        if (!animator || !animator->isActiveAndEnabled()) continue;
        // One that has not been bound yet has never written a pose: it gets its first step
        // wherever it stands, so that nothing rests in its bind pose.
        if (focus && !animator->_bindingsDirty &&
            !focus->KeepsAwake(animator->transform().position(), !animator->_asleep)) {
            animator->_asleep = true;
            animator->_sleptTime += deltaTime;
            continue;
        }
        if (animator->_asleep) {
            animator->_asleep = false;
            animator->CatchUp();
        }
        animator->Advance(deltaTime);
    }
    _animating = false;
    std::erase_if(_animators, [](const Ref<Animator>& a) { return !a; });
}

void AnimationSystem::Add(Animator& animator) {
    if (animator._system == this) return;
    if (animator._system) animator._system->Remove(animator);
    animator._system = this;
    _animators.emplace_back(animator);
}

void AnimationSystem::Remove(Animator& animator) {
    if (animator._system != this) return;
    animator._system = nullptr;
    for (Ref<Animator>& a : _animators)
        if (a.get() == &animator) a.Reset();
    // Mid-pass the emptied slot stays until the pass ends, so the indices it walks stay valid.
    if (!_animating) std::erase_if(_animators, [](const Ref<Animator>& a) { return !a; });
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(
        _animators.begin(), _animators.end(), [](const Ref<Animator>& a) { return static_cast<bool>(a); }));
}

}  // namespace engine
