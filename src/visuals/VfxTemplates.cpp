#include "visuals/VfxTemplates.h"

#include <glm/common.hpp>

#include "platform/content/Looks.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

using engine::GameObject;

namespace {

// A template that builds the named preset of the content's particle presets.
engine::Prefab FromPreset(const char* preset) {
    return {preset, [preset]() -> GameObject& { return engine::Looks::Current().particles().Build(preset); }};
}

}  // namespace

const std::vector<std::string_view>& VfxTemplates::Presets() {
    static const std::vector<std::string_view> names{"HitSparks", "StepPuff", "UpgradeBurst",
                                                     "PickupParticles"};
    return names;
}

engine::Prefab VfxTemplates::HitSparks() { return FromPreset("HitSparks"); }

engine::Prefab VfxTemplates::StepPuff() { return FromPreset("StepPuff"); }

engine::Prefab VfxTemplates::UpgradeBurst() { return FromPreset("UpgradeBurst"); }

engine::Prefab VfxTemplates::PickupParticles(const glm::vec4& color) {
    return {"PickupParticles", [color]() -> GameObject& {
                GameObject& root = engine::Looks::Current().particles().Build("PickupParticles");
                // The element's colour is only known when the pickup is taken; the swirl runs from
                // it towards white.
                auto* swirl = root.GetComponent<engine::ParticleSystem>();
                swirl->startColor = color;
                swirl->startColorMax = glm::mix(color, glm::vec4(1.f), 0.6f);
                return root;
            }};
}
