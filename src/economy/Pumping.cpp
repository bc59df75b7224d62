/*
 * Listens for SetupPumping only while enabled, and turns each message into a child button that
 * PumpingElement::Setup fills in.
 */
#include "economy/Pumping.h"

#include "common/GameEventManager.h"
#include "economy/PumpingElement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void Pumping::OnEnable() {
    // Drawn over the other widgets of the start screen.
    transform().SetAsLastSibling();
    GameEventManager::Instance().SetupPumping.Add(this, &Pumping::OnSetupPumping);
}

void Pumping::OnDisable() {
    // Instance would create a hub if none were left, so existence is checked first.
    if (GameEventManager::IsExist())
        GameEventManager::Instance().SetupPumping.Remove(this, &Pumping::OnSetupPumping);
}

void Pumping::OnSetupPumping(PumpingType type, int price, bool adverBT) {
    // A panel without a template ignores the message.
    if (!pumpingElementTemplate.build) return;
    engine::GameObject& button = engine::Instantiate(pumpingElementTemplate, &transform());
    button.transform().SetLocalScale({1.f, 1.f, 1.f});
    if (auto* element = button.GetComponent<PumpingElement>()) element->Setup(type, price, adverBT);
}
