/*
 * Evaluates keyframed curves and converts them to and from JSON. Evaluate relies on keys being in
 * time order with no NaN times; the constructor establishes this by filtering and sorting, and
 * AddKey keeps it by inserting in place. The factories and the JSON reader build through the
 * constructor, so they get the same guarantee. Malformed JSON is reported by exceptions that name
 * the key and field.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace engine {

namespace {

// Compares times only, so keys with equal times count as equivalent whatever their values.
bool KeyBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// JSON numbers are doubles; going through the float's shortest text keeps 0.1f written as 0.1 rather
// than 0.10000000149011612, and it still reads back to the very same float.
double ToJsonNumber(float v) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, v);
    // The plain widened value is the fallback if the text can't be parsed.
    double d = v;
    std::from_chars(text, written.ptr, d);
    return d;
}

float ReadFloat(const nlohmann::ordered_json& j, const std::string& where, const char* field) {
    if (!j.is_number()) {
        throw nlohmann::ordered_json::type_error::create(
            302, where + ": '" + field + "' must be a number, not " + j.type_name(), &j);
    }
    double d = j.get<double>();
    // The range is checked on the double, because converting a value beyond the float range is
    // undefined. A number such as 1e40 is rejected here.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        throw nlohmann::ordered_json::out_of_range::create(
            406, where + ": '" + field + "' is out of the range of a float", &j);
    }
    return static_cast<float>(d);
}

Keyframe ReadKeyframe(const nlohmann::ordered_json& j, const std::string& where) {
    // Both JSON forms fill v in this order, which must match the member order of Keyframe because
    // the result is built by position.
    static constexpr const char* kFields[] = {"time", "value", "inTangent", "outTangent"};
    float v[4];
    if (j.is_array()) {
        if (j.size() != 4) {
            throw nlohmann::ordered_json::type_error::create(
                302,
                where + ": an array key needs 4 numbers [time, value, inTangent, outTangent], got " +
                    std::to_string(j.size()),
                &j);
        }
        for (int i = 0; i < 4; ++i) v[i] = ReadFloat(j[static_cast<std::size_t>(i)], where, kFields[i]);
    } else if (j.is_object()) {
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(kFields[i]);
            if (it == j.end()) {
                throw nlohmann::ordered_json::out_of_range::create(
                    403, where + ": '" + kFields[i] + "' is missing", &j);
            }
            v[i] = ReadFloat(*it, where, kFields[i]);
        }
    } else {
        throw nlohmann::ordered_json::type_error::create(
            302, where + ": a key must be an object or an array, not " + std::string(j.type_name()), &j);
    }
    return Keyframe{v[0], v[1], v[2], v[3]};
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // A NaN time has no place in the order and would break the sort.
    std::erase_if(_keys, [](const Keyframe& k) { return std::isnan(k.time); });
    // Stable, so keys sharing a time keep their given order. Unlike AddKey, the constructor keeps
    // such duplicates; between the ends of the curve they act as a jump to the last one's value.
    std::stable_sort(_keys.begin(), _keys.end(), KeyBefore);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.f;
    const Keyframe& first = _keys.front();
    const Keyframe& last = _keys.back();
    // Written so that a NaN time lands on the first key instead of walking off the end.
    if (!(time > first.time)) return first.value;
    if (!(time < last.time)) return last.value;

    // first.time < time < last.time, so both neighbours exist and the segment has a length.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // An infinite tangent would turn the sums below into infinity or NaN, so the segment becomes a
    // step. Either side is enough to cause it.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

    float dt = b.time - a.time;
    // Position within the segment, 0 to 1. For flat keys (0, 0) and (2, 10) at time 0.5, t is
    // 0.25, h01 is 0.15625 and the result is 1.5625.
    float t = (time - a.time) / dt;
    float t2 = t * t;
    float t3 = t2 * t;
    float h00 = 2.f * t3 - 3.f * t2 + 1.f;
    float h10 = t3 - 2.f * t2 + t;
    float h01 = -2.f * t3 + 3.f * t2;
    float h11 = t3 - t2;
    // Tangents are slopes per unit of time while t spans the whole segment, so they are scaled by
    // dt.
    return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) return -1;
    // Finds the first key that isn't earlier, which is both the insertion point and the only place
    // where an equal time can show up first. Adding time 2 to keys at 0, 1 and 3 returns index 2,
    // and the key at 3 moves to index 3.
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key, KeyBefore);
    if (at != _keys.end() && at->time == key.time) return -1;
    at = _keys.insert(at, key);
    return static_cast<int>(at - _keys.begin());
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope; the curve becomes one key and valueEnd is
    // dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}});
    // The tangents belong to the segment, so the ends must be in time order before they are set.
    if (timeEnd < timeStart) {
        std::swap(timeStart, timeEnd);
        std::swap(valueStart, valueEnd);
    }
    // With both inner tangents equal to the slope, the cubic reduces to a line. From (4, 10) to
    // (2, 0), the swap gives a start of (2, 0) and a slope of 5.
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, 0.f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}});
    // Zero tangents are the same in either direction, so reversed times need no swap; the
    // constructor sorts the keys.
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}, Keyframe{timeEnd, valueEnd, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value, 0.f, 0.f}, Keyframe{timeEnd, value, 0.f, 0.f}});
}

void to_json(nlohmann::ordered_json& j, const Keyframe& key) {
    j = nlohmann::ordered_json::object();
    j["time"] = ToJsonNumber(key.time);
    j["value"] = ToJsonNumber(key.value);
    j["inTangent"] = ToJsonNumber(key.inTangent);
    j["outTangent"] = ToJsonNumber(key.outTangent);
}

void from_json(const nlohmann::ordered_json& j, Keyframe& key) { key = ReadKeyframe(j, "keyframe"); }

void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve) {
    // Set explicitly so that an empty curve is written as [] rather than null.
    j = nlohmann::ordered_json::array();
    for (const Keyframe& key : curve.keys()) j.push_back(key);
}

void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve) {
    if (!j.is_array()) {
        throw nlohmann::ordered_json::type_error::create(
            302, std::string("a curve must be an array of keys, not ") + j.type_name(), &j);
    }
    // Keys are collected aside, so an exception on a bad key leaves the caller's curve unchanged.
    std::vector<Keyframe> keys;
    keys.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        keys.push_back(ReadKeyframe(j[i], "curve key " + std::to_string(i)));
    curve = AnimationCurve(std::move(keys));
}

}  // namespace engine
