#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

// Spins its object about its own axes for as long as it is enabled.
class AnimRotation : public engine::Component {
public:
    float speed = 20.f;  // degrees per second
    glm::vec3 axes{0.f, 1.f, 0.f};

    void Update() override;

    // A spin far away is seen by no one; on waking it turns by what it missed, so it comes into
    // view at the angle it would have had.
    static constexpr bool kRestsWhenFar = true;

protected:
    void OnWakeFromRest(float restedSeconds) override;
};
