#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "character/ECharState.h"
#include "common/ESkin.h"
#include "common/PumpingType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"
#include "visuals/CharElementArrays.h"

namespace engine {
class Transform;
}
class AnimNotify;
class CharModifier;
class CharMovement;
class CharSetup;
class CharVisualManager;
class Pawn;

// Every fighter of a level, the hero on the path and the boss at the finish alike: health,
// damage, the blows of the fight, adrenaline, the character state and death (with one revive by
// default). Controllers, the HUD and the level flow follow it through its events.
class Character : public engine::Component {
public:
    // Far from the hero a fighter with no modifiers has nothing to do after its frames; one given a
    // modifier there goes back to work at once.
    static constexpr bool kRestsWhenFar = true;

    engine::Ref<Pawn> pawn;
    engine::Ref<CharMovement> movement;
    engine::Ref<CharVisualManager> charVisualManager;
    engine::Ref<AnimNotify> animNotify;
    std::shared_ptr<CharSetup> characterSetup;
    float deathDamageVelocity = 1.f;
    float deathUpVelocity = 2.f;
    bool hasRevive = true;

    engine::Signal<Character, bool> OnCharacterDied;          // isSelf
    engine::Signal<Character, float, float> OnHealthChanged;  // health, maxHealth
    engine::Signal<Character, float> OnDamaged;               // damage
    engine::Signal<Character, bool> OnRevive;                 // isRevived

    engine::Transform* Root() const;
    CharMovement* Movement() const;
    float Health() const { return _health; }
    float MaxHealth() const { return _maxHealth; }
    float MaxDamageMult() const { return _maxDamageMult; }
    float BaseDmage() const { return _damage; }
    // Adrenaline raises the damage towards damage × multiplier; it never lowers it.
    float Damage() const;
    float Adrenalin() const { return _adrenalin; }
    void SetAdrenalin(float value);
    // Not the engine's IsAlive (which says the object still exists): false when dead or waiting for a revive.
    bool Alive() const { return _isAlive; }
    ECharState CurrentState() const { return _currentState; }
    int Combo() const { return _combo; }

    // `amounts` has one entry per element; both arrays are the character's own and are shared
    // with its look, not copied.
    void Initiate(ESkin skin, CharElementList elements, CharAmounts amounts);
    void SetNewSkin(ESkin skin);
    void SetHealth(float newHealth);
    void ApplyDamage(float damage, bool selfDamage);
    void ApplyDamage(float damage, const glm::vec3& damagePosition, bool selfDamage);
    void ApplyFatalDamage();
    void Kill(const glm::vec3& damageVelocity, bool isSelf);
    void Revive(bool isRevived);
    void Move(float forward, float axis);
    void StartMoving();
    void Attack();
    void EndAttack();
    void MakeDamage(int attackIndex);
    void StartCombat(Character* target);
    // Duplicates are kept; removing takes out the first occurrence.
    void AddModifier(CharModifier* modifier);
    void RemoveModifier(CharModifier* modifier);
    void SetState(ECharState newState);
    void MakeCosmeticHit();
    // One bought upgrade level reaches the live hero: paid with money when `money`, else granted
    // by an advert. Health is refilled to the new maximum.
    void SetParametrs(PumpingType type, bool money);
    void DebugSetSpeed(float newSpeed);

    // After every frame: the sum of the modifiers' speeds goes to the movement.
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    bool MayRestNow() const override;

private:
    float _health = 0.f;
    float _maxHealth = 0.f;
    float _attackSpeed = 0.f;
    float _damage = 0.f;
    float _maxDamageMult = 0.f;
    bool _isAlive = false;
    bool _hasModifiers = false;  // the list exists from the first AddModifier
    std::vector<engine::Ref<CharModifier>> _modifiers;
    std::vector<engine::Ref<CharModifier>> _modifiersSnapshot;  // kept, so a frame allocates nothing
    float _adrenalin = 0.f;
    ECharState _currentState = ECharState::Run;
    engine::Ref<Character> _attackTarget;
    float _attackTimeStamp = 0.f;
    int _combo = 0;
    bool _subscribedToHub = false;
};
