#include "platform/render/Light.h"

#include "platform/core/Transform.h"

namespace engine {

glm::vec3 Light::direction() const { return transform().forward(); }

}  // namespace engine
