#pragma once
#include "common/ECharMoveState.h"
#include "elements/ElementDealer.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Character;
class CharVisualManager;

// The hero's two element amounts: target pickups fill them, obstacle pickups drain them. They set
// the hero's adrenaline, its body layers, the HUD bars and, when one is nearly full, its form.
class CharElements : public engine::Component {
public:
    float maxElements = 10.f;  // the amount at which an element amount counts as full

    void ApplyElement(int elementIndex, float amount);
    void SetMoveState(ECharMoveState newState);

    // The amounts over maxElements, 0..1.
    float First() const { return maxElements > 0.f ? _element01 / maxElements : 0.f; }
    float Second() const { return maxElements > 0.f ? _element02 / maxElements : 0.f; }
    ECharMoveState CurrentMoveState() const { return _currentMoveState; }
    const ElementSlots& LevelElements() const { return _levelElements; }

    void Awake() override;
    void Start() override;

private:
    engine::Ref<Character> _character;
    engine::Ref<CharVisualManager> _charVisualManager;
    float _element01 = 0.f;
    float _element02 = 0.f;
    ECharMoveState _currentMoveState = ECharMoveState::Base;
    ElementSlots _levelElements;
};
