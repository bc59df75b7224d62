#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Character;

// Base of the two drivers of a fighter, the player's and the enemy's: it finds the character on
// its own object and passes movement and attack requests on to it.
class CharController : public engine::Component {
public:
    virtual void Setup() {}

    void StartMoving();
    void Attack();
    void OnCharacterMove(float axis);
    void OnCharacterMove(float forward, float axis);

    void Awake() override;
    void Start() override;

protected:
    engine::Ref<Character> _character;
};
