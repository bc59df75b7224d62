#include "render/Light.h"

#include "core/Transform.h"

namespace engine {

glm::vec3 Light::direction() const {
    return transform().forward();
}

}  // namespace engine
