/*
 * Keeps the hero's two element gauges and turns each pickup into gauge changes, adrenalin, visuals
 * and a movement state. Start must have filled the level's slots before ApplyElement can look one
 * up by index. A slot's targetLevel chooses the gauge it favours, and isTarget decides between
 * filling and draining. The new values then go to the character, the visuals and the game event,
 * and last of all they select the state passed to SetMoveState.
 */
#include "elements/CharElements.h"

#include <algorithm>

#include "character/Character.h"
#include "character/Pawn.h"
#include "common/GameEventManager.h"
#include "elements/ElementGenerator.h"
#include "platform/core/GameObject.h"
#include "visuals/CharVisualManager.h"

namespace {

// Fills `fill` by `amount`, then gives back from `other` whatever would take the pair past `max`:
// the amount just filled wins.
void Fill(float& fill, float& other, float amount, float max) {
    // With a max of 1, filling 0.4 by 0.3 beside an `other` of 0.5 gives 0.7 and cuts `other` to
    // 0.3.
    fill = std::min(fill + amount, max);
    if (fill + other > max) other = max - fill;
}

// `first` pays first; what it cannot pay comes out of `second`.
void Drain(float& first, float& second, float amount) {
    float excess = amount;
    if (first > 0.f) {
        // The excess has to be taken before `first` is lowered, as it depends on the old value.
        // Draining 0.3 from 0.2 and 0.5 leaves 0 and 0.4.
        excess = std::max(amount - first, 0.f);
        first = std::max(first - amount, 0.f);
    }
    if (excess > 0.f) second = std::max(second - excess, 0.f);
}

}  // namespace

void CharElements::Awake() {
    _character.Reset(GetComponent<Character>());
    _charVisualManager.Reset(GetComponent<CharVisualManager>());
    // The component on this object wins; the character's own reference is the fallback.
    if (!_charVisualManager && _character) _charVisualManager = _character->charVisualManager;
}

void CharElements::Start() {
    // The order of the list matters in both cases, since a pickup names its slot by position.
    if (ElementGenerator* generator = ElementGenerator::Instance()) {
        _levelElements = generator->LevelElementsData();
        return;
    }
    // A scene without a generator still plays: the hero gathers Fire and Stone past Ice and Lightning.
    _levelElements = {std::make_shared<ElementSpawnerSetupData>(EElement::Fire, true, 0),
                      std::make_shared<ElementSpawnerSetupData>(EElement::Ice, false, 0),
                      std::make_shared<ElementSpawnerSetupData>(EElement::Stone, true, 0),
                      std::make_shared<ElementSpawnerSetupData>(EElement::Lightning, false, 0)};
}

void CharElements::ApplyElement(int elementIndex, float amount) {
    // A pickup for a slot the level does not have changes nothing.
    if (elementIndex < 0 || elementIndex >= static_cast<int>(_levelElements.size())) return;
    const ElementSpawnerSetupData& slot = *_levelElements[static_cast<std::size_t>(elementIndex)];
    const float max = maxElements;
    if (slot.targetLevel == 1) {
        if (slot.isTarget)
            Fill(_element01, _element02, amount, max);
        else
            Drain(_element01, _element02, amount);
    } else if (slot.targetLevel == 2) {
        if (slot.isTarget)
            Fill(_element02, _element01, amount, max);
        else
            Drain(_element02, _element01, amount);
    } else {
        // Any other targetLevel splits the amount evenly between the gauges. Unlike in Drain, what
        // one gauge cannot pay is not charged to the other: taking 0.4 from 0.1 and 0.6 leaves 0
        // and 0.4.
        const float half = amount / 2.f;
        if (slot.isTarget) {
            _element01 = std::min(_element01 + half, max / 2.f);
            _element02 = std::min(_element02 + half, max / 2.f);
        } else {
            _element01 = std::max(_element01 - half, 0.f);
            _element02 = std::max(_element02 - half, 0.f);
        }
    }

    // A pickup off target counts as a hit even when both gauges were already empty.
    if (!slot.isTarget && _character && _character->pawn) _character->pawn->MakeHit();
    const float p = First();
    const float q = Second();
    if (_character) _character->SetAdrenalin(p + q);
    if (_charVisualManager) _charVisualManager->SetElements(p, q);
    GameEventManager::Instance().OnPlayerElementsUpdated(p, q);

    // Worked out afresh on each pickup, so a gauge that falls back to 0.9 or below returns the
    // hero to Base. The first gauge is tested first and wins if both are above the mark. Without a
    // visual manager the state stays Base.
    ECharMoveState state = ECharMoveState::Base;
    if (p > 0.9f)
        state = _charVisualManager ? _charVisualManager->GetMoveState(0) : ECharMoveState::Base;
    else if (q > 0.9f)
        state = _charVisualManager ? _charVisualManager->GetMoveState(1) : ECharMoveState::Base;
    SetMoveState(state);
}

void CharElements::SetMoveState(ECharMoveState newState) {
    // Pickups that leave the state as it was stop here, so SetState is called on a change and not
    // on each pickup.
    if (newState == _currentMoveState) return;
    _currentMoveState = newState;
    // The new state is already recorded by now, even when there is no character to pass it to.
    if (!_character) return;
    switch (newState) {
        case ECharMoveState::Base:
            _character->SetState(ECharState::Run);
            break;
        case ECharMoveState::Fly:
            _character->SetState(ECharState::Fly);
            break;
        case ECharMoveState::Giant:
            _character->SetState(ECharState::GiantRun);
            break;
    }
}
