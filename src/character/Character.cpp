/*
 * Runs one fighter from setup to death. Initiate copies the setup's combat values and connects the
 * signals, so it has to come before any fighting. Attack starts a clip, the clip's blow event
 * comes back through MakeDamage, and that calls ApplyDamage on the target, which reaches Kill once
 * health is used up. Kill either offers a revive, answered through Revive, or ends in the ragdoll
 * and OnCharacterDied. SetState hands each change of mode to the pawn and the movement, while
 * LateUpdate separately sums the speed modifiers.
 */
#include "character/Character.h"

#include <algorithm>
#include <cmath>

#include "character/AnimNotify.h"
#include "character/CharModifier.h"
#include "character/CharMovement.h"
#include "character/CharSetup.h"
#include "character/Pawn.h"
#include "common/GameEventManager.h"
#include "economy/PumpingController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "visuals/CharVisualManager.h"

namespace {
// As game engines normalise: a vector too short to have a direction has none.
glm::vec3 Normalized(const glm::vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Dividing by a zero length would put NaN into the ragdoll's velocity.
    return length > 1e-5f ? v / length : glm::vec3(0.f);
}
}  // namespace

engine::Transform* Character::Root() const { return pawn ? pawn->Root() : nullptr; }

CharMovement* Character::Movement() const { return movement.get(); }

float Character::Damage() const {
    // Adrenaline scales the bonus from nothing to the full multiplier: damage 10, adrenaline 0.5
    // and multiplier 3 give 10 + 10 * 0.5 * 2 = 20. A multiplier below 1 would make the bonus
    // negative, so it is held at 0.
    return _damage + std::max(0.f, _damage * _adrenalin * (_maxDamageMult - 1.f));
}

void Character::SetAdrenalin(float value) {
    _adrenalin = engine::Mathf::Clamp01(value);
    GameEventManager::Instance().OnPlayerAdrenalinUpdated(_adrenalin);
}

void Character::Initiate(ESkin skin, CharElementList elements, CharAmounts amounts) {
    if (!characterSetup) return;
    if (movement) {
        movement->Initiate(characterSetup->MovementData(), pawn.get());
        movement->OnOverThePrecipice.Add(this, &Character::ApplyFatalDamage);
    }
    if (charVisualManager) charVisualManager->Initiate(skin, std::move(elements), std::move(amounts));
    const CharCombatData combat = characterSetup->CombatData();
    _health = combat.health;
    _maxHealth = combat.health;
    _attackSpeed = combat.attackSpeed;
    _damage = combat.damage;
    _maxDamageMult = combat.adrenalinMultiplier;
    _isAlive = true;
    if (animNotify) {
        animNotify->AttackEnded.Add(this, &Character::EndAttack);
        animNotify->MadeDamage.Add(this, &Character::MakeDamage);
    }
    // Both fighters hear every revive decision.
    GameEventManager::Instance().ReviveClicked.Add(this, &Character::Revive);
    _subscribedToHub = true;
}

void Character::SetNewSkin(ESkin skin) {
    if (charVisualManager) charVisualManager->ReloadSkin(skin);
}

void Character::OnDestroy() {
    if (movement) movement->OnOverThePrecipice.Remove(this, &Character::ApplyFatalDamage);
    // The hub may already be gone during teardown, and without a finished Initiate there is
    // nothing to remove.
    if (_subscribedToHub && GameEventManager::IsExist())
        GameEventManager::Instance().ReviveClicked.Remove(this, &Character::Revive);
    _subscribedToHub = false;
}

// Setting 0 here does not kill: only ApplyDamage leads to Kill.
void Character::SetHealth(float newHealth) {
    _health = engine::Mathf::Clamp(newHealth, 0.f, _maxHealth);
    OnHealthChanged.Invoke(_health, _maxHealth);
}

void Character::ApplyDamage(float damage, bool selfDamage) {
    if (!_isAlive) return;
    _health -= damage;
    if (_health <= 0.f) {
        _health = 0.f;
        // Kill runs before the health signal below, so listeners to that signal already see the
        // dead or revive state.
        Kill(glm::vec3(0.f), selfDamage);
    } else if (pawn) {
        pawn->MakeHit();
    }
    OnHealthChanged.Invoke(_health, _maxHealth);
}

void Character::ApplyDamage(float damage, const glm::vec3& damagePosition, bool selfDamage) {
    if (!_isAlive) return;
    _health -= damage;
    if (_health <= 0.f) {
        _health = 0.f;
        // The body flies away from the blow. For a victim at (3, 0, 4) hit from the origin the
        // direction is (0.6, 0, 0.8); with deathDamageVelocity 10 and deathUpVelocity 5 the throw
        // is (6, 5, 8). If both positions coincide, only the upward part remains.
        const glm::vec3 away = Normalized(gameObject().transform().position() - damagePosition);
        Kill(away * deathDamageVelocity + glm::vec3(0.f, 1.f, 0.f) * deathUpVelocity, selfDamage);
    } else if (pawn) {
        pawn->MakeHit();
    }
    // Listeners get the full blow, not the health actually lost: 8 damage against 5 health reports
    // 8, while the health signal reports 0.
    OnDamaged.Invoke(damage);
    OnHealthChanged.Invoke(_health, _maxHealth);
}

void Character::ApplyFatalDamage() {
    // Taking exactly the remaining health brings it to 0, and the self flag makes Kill skip the
    // revive, so a fall is final.
    ApplyDamage(_health, true);
    OnHealthChanged.Invoke(_health, _maxHealth);
}

void Character::Kill(const glm::vec3& damageVelocity, bool isSelf) {
    if (!_isAlive) return;
    _isAlive = false;
    if (movement) movement->StopMoving();
    // A revive is offered once and only for a blow from someone else. The flag is spent before the
    // hub is told, and OnCharacterDied stays silent on this path; the next lethal blow goes on to
    // the ragdoll.
    if (hasRevive && !isSelf) {
        SetState(ECharState::Revive);
        hasRevive = false;
        GameEventManager::Instance().OnReviveAvailable();
        return;
    }
    if (pawn) pawn->EnableRagdoll(true, damageVelocity);
    if (charVisualManager)
        if (SkinManager* skin = charVisualManager->Skin()) skin->DisableVfx();
    OnCharacterDied.Invoke(isSelf);
}

void Character::Revive(bool isRevived) {
    // Set for either answer, because ApplyDamage and Kill return at once while it is false. Health
    // is left as it stands.
    _isAlive = true;
    if (isRevived) {
        SetState(ECharState::Combat);
        // Read anew: the enemy's revive reduction depends on how often the hero was revived.
        if (characterSetup) _damage = characterSetup->CombatData().damage;
    }
    OnRevive.Invoke(isRevived);
}

void Character::Move(float forward, float axis) {
    if (movement) movement->Move(axis, forward);
}

void Character::StartMoving() {
    if (movement) movement->StartMoving(1.f);
}

void Character::Attack() {
    if (_currentState != ECharState::Combat) return;
    if (pawn) pawn->SetAttacking(_combo);
    const float now = engine::Time::time();
    // Quick taps speed the clip up, never past one blow per _attackSpeed seconds, and a slow
    // rhythm never plays it slower than its natural rate.
    const float duration = std::min(std::max(now - _attackTimeStamp, _attackSpeed), 1.f);
    if (pawn) pawn->SetAttackSpeed(duration);
    _attackTimeStamp = now;
    // Combo steps run 0, 1, 2, 3 and start over; a pause between taps does not reset them.
    _combo = _combo == 3 ? 0 : _combo + 1;
}

void Character::EndAttack() {
    if (pawn) pawn->SetAttackSpeed(1.f);
}

// Called when the blow lands, not when the attack is requested, so Damage() uses the adrenaline of
// that moment. The attacker's own position is passed on to give the throw its direction.
void Character::MakeDamage(int attackIndex) {
    Character* target = _attackTarget.get();
    if (!target) return;
    target->ApplyDamage(Damage(), gameObject().transform().position(), false);
    if (pawn && target->pawn) pawn->PlayDamageVfx(attackIndex, target->pawn->transform());
}

void Character::StartCombat(Character* target) {
    if (!target) return;
    _attackTarget.Reset(target);
    SetState(ECharState::Combat);
}

void Character::AddModifier(CharModifier* modifier) {
    // Stays true after the list empties, so that LateUpdate still runs and brings the movement's
    // SpeedModifier back to 0.
    _hasModifiers = true;
    _modifiers.emplace_back(modifier);
    WakeFromRest();
}

// Only while LateUpdate would change nothing: no modifier left to process, and the movement's
// speed already what none of them add up to.
bool Character::MayRestNow() const {
    if (!_hasModifiers) return true;
    for (const auto& ref : _modifiers)
        if (ref) return false;
    // After the last modifier leaves, the old sum stands until one more LateUpdate writes 0;
    // resting before that would freeze it.
    return !movement || movement->SpeedModifier == 0.f;
}

void Character::RemoveModifier(CharModifier* modifier) {
    for (auto it = _modifiers.begin(); it != _modifiers.end(); ++it)
        if (it->get() == modifier) {
            // Erasing invalidates the iterator, hence the immediate return. A modifier added twice
            // counts twice and needs two removals.
            _modifiers.erase(it);
            return;
        }
}

void Character::LateUpdate() {
    if (!_hasModifiers) return;
    // A modifier may leave the list while it is processed: walk a copy.
    _modifiersSnapshot.assign(_modifiers.begin(), _modifiers.end());
    float sum = 0.f;
    for (const auto& ref : _modifiersSnapshot) {
        CharModifier* modifier = ref.get();
        if (!modifier) continue;  // destroyed with its object
        // Read before ProcessModifier, so a modifier that removes itself there still counts for
        // this frame. Speeds 2 and -0.5 add up to 1.5.
        sum += modifier->Speed();
        modifier->ProcessModifier();
    }
    _modifiersSnapshot.clear();
    std::erase_if(_modifiers, [](const engine::Ref<CharModifier>& m) { return !m; });
    if (movement) movement->SpeedModifier = sum;
}

void Character::SetState(ECharState newState) {
    _currentState = newState;
    switch (newState) {
        case ECharState::Run:
        case ECharState::GiantRun:
        case ECharState::Fly: {
            const int moveState = newState == ECharState::Run ? 0 : newState == ECharState::GiantRun ? 1 : 2;
            if (pawn) {
                pawn->SetState(0);
                pawn->SetMoveState(moveState);
            }
            // While flying, missing ground does not raise OnOverThePrecipice, which Initiate ties
            // to ApplyFatalDamage.
            if (movement) movement->IsFlying = newState == ECharState::Fly;
            break;
        }
        case ECharState::Combat:
            if (pawn) pawn->SetState(1);
            if (movement) movement->StopMoving();
            break;
        case ECharState::Result:
            if (pawn) pawn->PlayResultAnimation();
            if (movement) movement->StopMoving();
            break;
        case ECharState::Revive:
            if (pawn) pawn->SetState(3);
            if (movement) movement->StopMoving();
            break;
    }
}

void Character::MakeCosmeticHit() {
    if (pawn) pawn->MakeHit();
}

void Character::DebugSetSpeed(float newSpeed) {
    if (movement) movement->SetSpeed(newSpeed);
}

void Character::SetParametrs(PumpingType type, bool money) {
    PumpingController* pumping = PumpingController::Instance();
    if (!pumping || !characterSetup) return;
    // The values of the level being left: the controller answers only what the new one adds.
    const CharCombatData combat = characterSetup->CombatData();
    if (type == PumpingType::HEALTH) {
        const float increment = pumping->SetHealth(money);
        // Raises the maximum and refills to it: a setup value of 100 with an increment of 15 gives
        // 115 for both.
        _health = _maxHealth = combat.health + increment;
    } else if (type == PumpingType::DAMAGE) {
        const float increment = pumping->SetDemage(money);
        _damage = combat.damage + increment;
        engine::Log::Info("DAMAGE_UP_" + engine::Mathf::FormatFloat(_damage));
    }
}
