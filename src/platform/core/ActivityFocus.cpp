/*
 * Judges by distance to one focus point what stays awake. The setters drop unusable or unchanged
 * values first, so _version rises only on a real change; the queries read the stored state without
 * altering it.
 */
#include "platform/core/ActivityFocus.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

#include "platform/core/Engine.h"

namespace engine {

ActivityFocus* ActivityFocus::Find() {
    return Engine::HasCurrent() ? Engine::Current().FindState<ActivityFocus>() : nullptr;
}

void ActivityFocus::SetPosition(const glm::vec3& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    if (_active && position == _position) return;
    // Measured before _position is overwritten; the first position after Clear() adds nothing.
    if (_active) _travelled += glm::distance(position, _position);
    _position = position;
    _active = true;
    ++_version;
}

void ActivityFocus::Clear() {
    if (!_active) return;
    _active = false;
    ++_version;
}

void ActivityFocus::SetSleepRadius(float radius) {
    // NaN fails every comparison, so clamping could not bring it into range; infinity does clamp,
    // to kMaxSleepRadius.
    if (std::isnan(radius)) return;
    const float clamped = std::clamp(radius, kMinSleepRadius, kMaxSleepRadius);
    if (clamped == _sleepRadius) return;
    _sleepRadius = clamped;
    ++_version;
}

bool ActivityFocus::KeepsAwake(const glm::vec3& point, bool awakeNow) const {
    return KeepsAwake(Bounds{point, glm::vec3(0.f)}, awakeNow);
}

// Measured to the nearest point of the box, so a long zone wakes as its near end comes in reach.
bool ActivityFocus::KeepsAwake(const Bounds& box, bool awakeNow) const {
    if (!_active) return true;
    const float reach = awakeNow ? _sleepRadius + kHysteresis : _sleepRadius;
    // Gap per axis, zero within the box's span: a centre 200 away on x with extent 48 leaves 152,
    // inside the 155 that keeps an awake thing working but beyond the 150 that wakes a sleeping
    // one.
    const glm::vec3 d = glm::max(glm::abs(_position - box.center) - box.extents, glm::vec3(0.f));
    return glm::dot(d, d) <= reach * reach;
}

float ActivityFocus::DistanceTo(const Bounds& box) const {
    if (!_active) return std::numeric_limits<float>::infinity();
    return glm::length(glm::max(glm::abs(_position - box.center) - box.extents, glm::vec3(0.f)));
}

}  // namespace engine
