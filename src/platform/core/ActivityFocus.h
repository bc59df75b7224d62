#pragma once
#include <glm/vec3.hpp>

#include "platform/math/Bounds.h"

namespace engine {

// Where the player's attention is: things farther from it than the sleep radius may stop working
// (physics bodies, joints and triggers, animators) and must be working again before the focus
// comes within that radius. One per engine: Engine::Current().State<ActivityFocus>(), or
// ActivityFocus::Find() where a missing one simply means "everything stays awake".
//
// Without a focus position nothing sleeps. Something asleep wakes as soon as it is within
// sleepRadius(); something awake falls asleep only beyond sleepRadius() + kHysteresis, so a thing
// at the boundary does not flicker between the two.
class ActivityFocus {
public:
    // Past what the camera can make out: it trails the hero by about 11 units, and at 150 units a
    // character is some 12 pixels of a 1170-pixel-high picture, its limbs' swing under one, while
    // the scenery has already dropped its last level of detail. A running or flying hero meets
    // only things that woke seconds earlier.
    static constexpr float kDefaultSleepRadius = 150.f;
    static constexpr float kMinSleepRadius = 5.f;
    static constexpr float kMaxSleepRadius = 10000.f;
    static constexpr float kHysteresis = 5.f;

    // The current engine's focus, or null when there is no engine or it has none yet.
    static ActivityFocus* Find();

    bool active() const { return _active; }
    const glm::vec3& position() const { return _position; }
    void SetPosition(const glm::vec3& position);
    // Back to "no focus": everything wakes.
    void Clear();

    float sleepRadius() const { return _sleepRadius; }
    // Clamped to [kMinSleepRadius, kMaxSleepRadius]; a value that is not a number is ignored.
    void SetSleepRadius(float radius);

    // Whether a thing at `point`, or filling `box`, should work, given whether it works now.
    bool KeepsAwake(const glm::vec3& point, bool awakeNow) const;
    bool KeepsAwake(const Bounds& box, bool awakeNow) const;
    // From the focus to the nearest point of the box (0 inside it); infinite without a focus.
    float DistanceTo(const Bounds& box) const;

    // How far the focus has moved in all, each step as the crow flies: nothing can have come nearer
    // to it by more than the growth of this since a reader last looked (unless it moved itself).
    double travelled() const { return _travelled; }

    // Grows whenever the position, the radius or the active flag changes, so a reader can tell
    // that nothing about the focus moved since it last looked.
    unsigned version() const { return _version; }

private:
    glm::vec3 _position{0.f};
    float _sleepRadius = kDefaultSleepRadius;
    double _travelled = 0;
    unsigned _version = 0;
    bool _active = false;
};

}  // namespace engine
