/*
 * The first player contact starts a slowdown that shrinks with time and then takes itself off the
 * hero. ApplyModifier stores the start time from which ProcessModifier measures, so it has to run
 * first.
 */
#include "character/OneOffCharModifier.h"

#include "character/Character.h"
#include "common/HeroSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {
const OneOffCharModifierSetup& SetupOrDefault(const std::shared_ptr<const OneOffCharModifierSetup>& setup) {
    static const OneOffCharModifierSetup defaults;
    return setup ? *setup : defaults;
}
}  // namespace

void OneOffCharModifier::ApplyModifier(Character& character) {
    SetSpeed(-SetupOrDefault(setup).reduceBaseSpeed);
    _timeStamp = engine::Time::time();
    CharModifier::ApplyModifier(character);
}

void OneOffCharModifier::ProcessModifier() {
    const OneOffCharModifierSetup& s = SetupOrDefault(setup);
    // k is the elapsed share of resetTime, which must not be zero. With resetTime 2 and
    // reduceBaseSpeed 4, half a second gives k = 0.25 and a speed of -3.
    const float k = (engine::Time::time() - _timeStamp) / s.resetTime;
    if (k < 1.f) {
        SetSpeed(-(1.f - k) * s.reduceBaseSpeed);
        return;
    }
    SetSpeed(0.f);
    if (Character* hero = HeroSlot::Get()) RemoveModifier(*hero);
}

void OneOffCharModifier::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerBody(other) || isActivated) return;
    isActivated = true;  // for good: the obstacle acts once per level
    if (Character* hero = HeroSlot::Get()) ApplyModifier(*hero);
}
