#pragma once
#include "common/EElement.h"

// One element spawner of a level, as the designer sets it up for the element generator: whether
// it holds a target to collect, and an element it must hold whatever the generator would draw.
struct GenerationInfo {
    bool isTarget = false;
    EElement forcedElement = EElement::None;
};
