/*
 * Turns a scene marker into the pickup dealt for its slot. The index selects a slot from the
 * generator, the slot's element selects a template from the library, and the copy is told the same
 * index. The generator's level data must therefore be ready when Start runs.
 */
#include "elements/ElementSpawner.h"

#include "elements/Element.h"
#include "elements/ElementGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "visuals/ElementsLibrary.h"

void ElementSpawner::Start() { Spawn(); }

void ElementSpawner::Spawn() {
    EElement element = EElement::None;
    if (ElementGenerator* generator = ElementGenerator::Instance()) {
        const ElementSlots& slots = generator->LevelElementsData();
        // An index outside the slots, or a missing generator, leaves None for the library lookup
        // below.
        if (spawnerIndex >= 0 && spawnerIndex < static_cast<int>(slots.size()))
            element = slots[static_cast<std::size_t>(spawnerIndex)]->element;
    }
    ElementData data;
    ElementsLibrary* library = ElementsLibrary::Instance();
    if (library && library->TryGetElementSetup(element, data) && data.elementTemplate) {
        engine::Transform& marker = transform();
        // The copy becomes a sibling of the marker, not its child, so hiding the marker does not
        // hide it.
        engine::GameObject& pickup =
            engine::Instantiate(data.elementTemplate, marker.position(), marker.rotation(), marker.parent());
        if (Element* component = pickup.GetComponent<Element>()) component->Initiate(spawnerIndex);
    }
    gameObject().SetActive(false);
}
