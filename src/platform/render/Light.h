#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace engine {

enum class LightType { Directional };

// A light source. The renderer uses the first enabled directional light, shining along the
// light's forward (+z).
class Light final : public Component {
public:
    LightType type = LightType::Directional;
    glm::vec4 color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;

    // The way the light travels, in world space.
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
