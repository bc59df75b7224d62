#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value per unit of time) on either side of the key.
struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;

    bool operator==(const Keyframe&) const = default;
};

// A keyframed curve as designers draw them: cubic Hermite segments between keys sorted by time,
// flat before the first key and after the last.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted here; keys may come in any order

    // 0 for an empty curve. A segment whose tangent is infinite holds its left key's value (a step).
    float Evaluate(float time) const;

    // Inserts in time order and returns the new key's index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);

    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }  // the number of keys

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends, an S-shape between.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

// Written as {"time", "value", "inTangent", "outTangent"}; read from that object or from a
// [time, value, inTangent, outTangent] array. A curve is an array of keys.
void to_json(nlohmann::ordered_json& j, const Keyframe& key);
void from_json(const nlohmann::ordered_json& j, Keyframe& key);
void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve);
void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve);

}  // namespace engine
