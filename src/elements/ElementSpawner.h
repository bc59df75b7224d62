#pragma once
#include "platform/core/Component.h"

// A marker in a level scene for one of the level's element slots: when it first becomes active
// it places the pickup of the element the generator dealt for that slot, then hides itself.
class ElementSpawner : public engine::Component {
public:
    int spawnerIndex = 0;

    void Spawn();
    void Start() override;
};
