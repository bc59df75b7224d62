#pragma once
#include "common/EElement.h"

// One element slot of a level: the kind placed there, whether the level wants it collected, and
// which of the hero's two element amounts it feeds (1 or 2; any other number feeds both). Slots are
// held by shared pointer: a slot left without an element shares the record of another slot, and
// renumbering one renumbers both.
struct ElementSpawnerSetupData {
    EElement element = EElement::None;
    bool isTarget = false;
    int targetLevel = 0;

    ElementSpawnerSetupData() = default;
    ElementSpawnerSetupData(EElement element, bool isTarget, int targetLevel)
        : element(element), isTarget(isTarget), targetLevel(targetLevel) {}
};
