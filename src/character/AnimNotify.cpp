/*
 * Forwards clip events from the animator on the same object to the MadeDamage and AttackEnded
 * signals. Awake subscribes and OnDestroy unsubscribes; without an animator both do nothing, but
 * the public methods still raise the signals directly.
 */
#include "character/AnimNotify.h"

#include "platform/core/GameObject.h"

void AnimNotify::OnMadeDamage(int attackIndex) { MadeDamage.Invoke(attackIndex); }

void AnimNotify::OnAttackEnded() { AttackEnded.Invoke(); }

void AnimNotify::Awake() {
    _animator.Reset(GetComponent<engine::Animator>());
    if (!_animator) return;
    _animator->Events(kBlowEvent).Add(this, &AnimNotify::OnBlowClipEvent);
    _animator->Events(kAttackEndEvent).Add(this, &AnimNotify::OnAttackEndClipEvent);
}

// The Remove calls mirror those in Awake, so the animator keeps no handler to a destroyed object.
void AnimNotify::OnDestroy() {
    if (!_animator) return;
    _animator->Events(kBlowEvent).Remove(this, &AnimNotify::OnBlowClipEvent);
    _animator->Events(kAttackEndEvent).Remove(this, &AnimNotify::OnAttackEndClipEvent);
}

void AnimNotify::OnBlowClipEvent(const engine::AnimationEvent& e) { OnMadeDamage(e.intParameter); }

void AnimNotify::OnAttackEndClipEvent(const engine::AnimationEvent&) { OnAttackEnded(); }
