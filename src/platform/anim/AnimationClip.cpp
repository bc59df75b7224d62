/*
 * Stores keyframed bone curves and samples them at a given time, and turns play time into clip
 * time. Keys go in through the Add methods, which keep each list sorted by time, and the samplers
 * depend on that order for their binary search. Sampling holds the first or last key outside the
 * keyed range and blends the two neighbouring keys inside it. Root motion is measured by sampling
 * one bone's position curve at two play times.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/math/Rotation.h"

namespace engine {
namespace {

// Index of the last key at or before `time`, given that time lies strictly inside the keyed range.
template <class Key>
std::size_t SegmentStart(const std::vector<Key>& keys, float time) {
    auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // With keys at 0, 1 and 2 and time 1, the search lands on index 2 and the result is 1. A time
    // before the first key would wrap below zero, so callers handle both ends first, which also
    // guarantees that a key follows the result.
    return static_cast<std::size_t>(after - keys.begin()) - 1;
}

// A key at exactly the same time is overwritten, so neighbouring keys differ in time and the
// samplers don't divide by zero.
template <class Key, class Value>
void InsertKey(std::vector<Key>& keys, float time, const Value& value) {
    auto at =
        std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == time) {
        at->value = value;
        return;
    }
    keys.insert(at, Key{time, value});
}

}  // namespace

void BoneCurve::AddPositionKey(float time, const glm::vec3& value) { InsertKey(positions, time, value); }

void BoneCurve::AddRotationKey(float time, const glm::quat& value) {
    // SampleRotation returns end keys as stored, so they are made unit length on entry.
    InsertKey(rotations, time, glm::normalize(value));
}

void BoneCurve::AddScaleKey(float time, const glm::vec3& value) { InsertKey(scales, time, value); }

namespace {

glm::vec3 SampleLinear(const std::vector<PositionKey>& keys, float time, glm::vec3 unkeyed) {
    if (keys.empty()) return unkeyed;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const std::size_t i = SegmentStart(keys, time);
    const PositionKey& a = keys[i];
    const PositionKey& b = keys[i + 1];
    const float t = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * t;
}

}  // namespace

glm::vec3 BoneCurve::SamplePosition(float time) const {
    return SampleLinear(positions, time, glm::vec3(0.f));
}

glm::vec3 BoneCurve::SampleScale(float time) const { return SampleLinear(scales, time, glm::vec3(1.f)); }

glm::quat BoneCurve::SampleRotation(float time) const {
    if (rotations.empty()) return Rotation::Identity();
    if (time <= rotations.front().time) return rotations.front().value;
    if (time >= rotations.back().time) return rotations.back().value;
    const std::size_t i = SegmentStart(rotations, time);
    const RotationKey& a = rotations[i];
    const RotationKey& b = rotations[i + 1];
    return Rotation::Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// A length that is not above zero becomes 1, since WrapTime and RootMotionDelta divide by it when
// looping.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)), _length(length > 0.f ? length : 1.f), _loop(loop) {}

BoneCurve& AnimationClip::AddCurve(const std::string& bone) {
    if (int i = FindCurve(bone); i >= 0) return _curves[static_cast<std::size_t>(i)];
    _curves.push_back(BoneCurve{bone, {}, {}, {}});
    return _curves.back();
}

int AnimationClip::FindCurve(const std::string& bone) const {
    for (std::size_t i = 0; i < _curves.size(); ++i)
        if (_curves[i].bone == bone) return static_cast<int>(i);
    return -1;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // Inserting after equal times keeps simultaneous events in the order they were added.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

float AnimationClip::WrapTime(double playTime) const {
    if (!_loop) return static_cast<float>(std::clamp(playTime, 0.0, static_cast<double>(_length)));
    double wrapped = std::fmod(playTime, static_cast<double>(_length));
    // fmod keeps the sign of its input: with length 2, -0.5 stays -0.5 and becomes 1.5 here.
    if (wrapped < 0) wrapped += _length;
    return static_cast<float>(wrapped);
}

glm::vec3 AnimationClip::RootMotionDelta(double fromTime, double toTime) const {
    if (_rootMotionBone.empty()) return glm::vec3(0.f);
    const int index = FindCurve(_rootMotionBone);
    if (index < 0) return glm::vec3(0.f);
    const BoneCurve& curve = _curves[static_cast<std::size_t>(index)];
    if (curve.positions.empty()) return glm::vec3(0.f);

    glm::vec3 delta;
    if (!_loop) {
        delta = curve.SamplePosition(WrapTime(toTime)) - curve.SamplePosition(WrapTime(fromTime));
    } else {
        const double length = _length;
        const double lapFrom = std::floor(fromTime / length);
        const double lapTo = std::floor(toTime / length);
        // Movement of one full pass, added for each loop boundary crossed. With length 2 and a
        // steady move from 0 to 4, going from 1.5 to 2.5 gives 1 - 3 + 4 = 2; without the lap the
        // root would jump back.
        const glm::vec3 lap = curve.SamplePosition(_length) - curve.SamplePosition(0.f);
        delta = curve.SamplePosition(static_cast<float>(toTime - lapTo * length)) -
                curve.SamplePosition(static_cast<float>(fromTime - lapFrom * length)) +
                lap * static_cast<float>(lapTo - lapFrom);
    }
    delta.y = 0.f;
    return delta;
}

}  // namespace engine
