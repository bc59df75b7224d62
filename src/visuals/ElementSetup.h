#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "common/EElement.h"
#include "platform/core/Prefab.h"
#include "platform/render/Sprite.h"
#include "visuals/CharLayerPreset.h"

// What one element kind looks like: as a layer on the body, as a pickup on the path, in the HUD,
// and the burst played at the hero when it is picked up.
class ElementSetup {
public:
    EElement element = EElement::None;
    std::shared_ptr<const CharLayerPreset> characterPreset;
    engine::Prefab elementTemplate;
    std::shared_ptr<engine::Sprite> elementHudIcon;
    glm::vec4 hudColor{1.f};
    engine::Prefab applyParticles;
};
