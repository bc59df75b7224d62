#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace Proto_02 {

// Pins its object's world rotation, whatever its parent does (a label that must stay upright on
// a tumbling body).
class RotationConstraint : public engine::Component {
public:
    glm::vec3 rotation{0.f};  // Euler angles, degrees

    void FixedUpdate() override;
};

}  // namespace Proto_02
