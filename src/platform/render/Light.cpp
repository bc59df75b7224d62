/*
 * Keeps each light in the engine's list while it is enabled; disabling uses Find, so it never
 * makes a list.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/render/EnabledComponents.h"

namespace engine {

glm::vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { EnabledComponents<Light>::Of().Add(*this); }

void Light::OnDisable() {
    if (auto* lights = EnabledComponents<Light>::Find()) lights->Remove(*this);
}

}  // namespace engine
