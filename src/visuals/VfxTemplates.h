#pragma once
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Prefab.h"

// The particle effects characters play, built from the particle presets of the same names
// (content/assets/vfx.json). Pooled and on-demand effects wait to be played (they do not start
// when made).
class VfxTemplates {
public:
    // Sparks and a short flash where a blow lands; stay where they were struck.
    static engine::Prefab HitSparks();
    // A puff of dust under a foot that spreads and fades on the path.
    static engine::Prefab StepPuff();
    // A ring of golden sparks rising around a character that bought an upgrade; moves with it.
    static engine::Prefab UpgradeBurst();
    // A swirl in the element's colour around the hero when a pickup is taken; moves with the hero.
    static engine::Prefab PickupParticles(const glm::vec4& color);

    // The presets these templates build, which the content must give.
    static const std::vector<std::string_view>& Presets();
};
