#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"

class CharElements;

// A pickup on the path: it stands for one element slot of the level and, once the hero reaches
// it, hands the slot's element to the hero's store and hides for good.
class Element : public engine::Component {
public:
    int elementIndex = 0;
    int amountReceived = 0;  // how much one pickup adds or takes away

    // The ground-plane position (world x, z).
    glm::vec2 Position() const;

    void Initiate(int newElementIndex);
    void ApplyElement(CharElements& charElements);
};
