#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "common/ECharMoveState.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/Material.h"
#include "visuals/CharLayerSlot.h"
#include "visuals/ELayerType.h"

// The layer an element grows on a body: the materials it brings, how its one amount spreads over
// the body material, the slot objects and the particles, and the templates copied onto the body.
class CharLayerPreset {
public:
    // Each layer takes its own copy for its slot objects.
    std::shared_ptr<const engine::Material> slotsMaterialRef;
    // The element's own layer parameters, under shader slot 01.
    std::shared_ptr<const engine::Material> characterMaterialRef;
    ELayerType layerType = ELayerType::Light;
    ECharMoveState moveState = ECharMoveState::Base;
    engine::AnimationCurve amountCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    // Parts of the curved amount (x = from, y = to) over which each channel goes from 0 to 1.
    glm::vec2 slotsRange{0.f, 1.f};
    glm::vec2 materialRange{0.f, 1.f};
    glm::vec2 vfxRange{0.f, 1.f};
    // Slot j is copied into slot j of the body's slot group.
    std::vector<CharLayerSlot::Template> slots;
};
