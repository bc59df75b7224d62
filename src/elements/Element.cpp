/*
 * Gives a pickup its slot index and registers it with the processor. When applied, it hands its
 * amount to the hero's store, plays the particles and deactivates its object; a missing processor
 * or particle layer is skipped.
 */
#include "elements/Element.h"

#include "elements/CharElements.h"
#include "elements/ElementsProcessor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "visuals/VFXLayer.h"

glm::vec2 Element::Position() const {
    const glm::vec3 p = transform().position();
    return {p.x, p.z};
}

void Element::Initiate(int newElementIndex) {
    elementIndex = newElementIndex;
    if (ElementsProcessor* processor = ElementsProcessor::Instance()) processor->AddElement(*this);
}

void Element::ApplyElement(CharElements& charElements) {
    charElements.ApplyElement(elementIndex, static_cast<float>(amountReceived));
    if (VFXLayer* layer = VFXLayer::Instance()) layer->PlayElementParticles(elementIndex);
    gameObject().SetActive(false);
}
