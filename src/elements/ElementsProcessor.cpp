/*
 * Collects pickups by distance instead of by collision. Pickups register through AddElement, the
 * start of play fixes how many are checked and which store receives them, and Update applies those
 * in reach until combat starts. Taken records stay in the list marked inactive, so indexes and the
 * count remain valid.
 */
#include "elements/ElementsProcessor.h"

#include <glm/geometric.hpp>

#include "ads/OstrelGameConfig.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/CharElements.h"
#include "elements/Element.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void ElementsProcessor::Start() {
    GameEventManager& hub = GameEventManager::Instance();
    hub.GamePlayStarted.Add(this, &ElementsProcessor::StartProcessing);
    hub.CombatStarted.Add(this, &ElementsProcessor::StopProcessing);
    _subscribed = true;
    const OstrelGameConfig config = OstrelGameConfig::Current();
    // The two radii are added once, so Update can compare centre distances: with 1.0 and 0.5, a
    // pickup 1.4 away is taken and one at exactly 1.5 is not.
    _radius = config.elementsRadius + config.characterRadius;
}

void ElementsProcessor::OnDestroy() {
    // At teardown the hub may go first, so it is asked for only while it exists.
    if (_subscribed && GameEventManager::IsExist()) {
        GameEventManager& hub = GameEventManager::Instance();
        hub.GamePlayStarted.Remove(this, &ElementsProcessor::StartProcessing);
        hub.CombatStarted.Remove(this, &ElementsProcessor::StopProcessing);
    }
    _subscribed = false;
}

void ElementsProcessor::AddElement(Element& element) {
    // The list is made on first use, so pickups may register before this component's own Start.
    if (!_elements) _elements.emplace();
    _elements->push_back(TElementProcessingData{element.Position(), engine::Ref<Element>(&element), true});
}

void ElementsProcessor::StartProcessing() {
    if (!_elements) return;
    Character* hero = HeroSlot::Get();
    CharElements* store = hero ? hero->GetComponent<CharElements>() : nullptr;
    // A hero without an element store could take nothing; the pickups stay for a later start.
    if (!store) return;
    _isProcessing = true;
    _charElement.Reset(store);
    _elementsArrayCount = _elements->size();
}

void ElementsProcessor::StopProcessing() { _isProcessing = false; }

void ElementsProcessor::Update() {
    if (!_isProcessing) return;
    Character* hero = HeroSlot::Get();
    if (!hero || !_charElement) return;
    const glm::vec3 at = hero->transform().position();
    const glm::vec2 ground(at.x, at.z);
    // By index: a pickup applied now may register another, which moves the list.
    for (std::size_t i = 0; i < _elementsArrayCount; ++i) {
        TElementProcessingData& record = (*_elements)[i];
        if (!record.isActive || glm::distance(record.position, ground) >= _radius) continue;
        // Marked before the call, because ApplyElement may grow the list and leave this reference
        // dangling; the record must not be touched after it. A pickup already destroyed is used up
        // the same way.
        record.isActive = false;
        Element* pickup = record.link.get();
        if (pickup) pickup->ApplyElement(*_charElement);
        // Applying a pickup can end processing or destroy the store, so both are checked before
        // the next one.
        if (!_isProcessing || !_charElement) return;
    }
}
