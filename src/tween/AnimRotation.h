#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

// Spins its object about its own axes for as long as it is enabled.
class AnimRotation : public engine::Component {
public:
    float speed = 20.f;  // degrees per second
    glm::vec3 axes{0.f, 1.f, 0.f};

    void Update() override;
};
