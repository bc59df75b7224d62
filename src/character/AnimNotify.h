#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"

// Sits beside the animator of a fighter's body and turns the events placed in the attack clips
// into game events: "Blow" where the blow lands (with the index of the limb that lands it) and
// "AttackEnd" at the end of the clip.
class AnimNotify : public engine::Component {
public:
    static constexpr const char* kBlowEvent = "Blow";
    static constexpr const char* kAttackEndEvent = "AttackEnd";

    engine::Signal<AnimNotify, int> MadeDamage;
    engine::Signal<AnimNotify> AttackEnded;

    void OnMadeDamage(int attackIndex);
    void OnAttackEnded();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnBlowClipEvent(const engine::AnimationEvent& e);
    void OnAttackEndClipEvent(const engine::AnimationEvent& e);

    engine::Ref<engine::Animator> _animator;
};
