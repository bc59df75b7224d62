/*
 * Scalar and vector helpers for interpolation, wrapping, smoothing, rounding and number text. They
 * keep no state between calls: SmoothDamp updates a velocity owned by the caller, which must pass
 * the same variable back each frame. Most of the special cases exist to avoid a division by zero
 * or to land exactly on a target.
 */
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

namespace engine {

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger value: at 1000000 it is 1, so a difference of 0.5
    // passes. The floor matters for two zeros, where a tolerance of 0 would fail the strict
    // comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}

// NaN fails both comparisons and is returned unchanged.
float Mathf::Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Mathf::Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Mathf::Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float v) {
    // An empty range has no position to report. A reversed range works: from 10 to 0, the value
    // 7.5 gives 0.25.
    if (a == b) return 0.f;
    return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself ends the motion exactly and prevents stepping back and forth around
    // it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// floor rather than truncation wraps negatives upwards: -30 with length 360 gives 330. The clamp
// catches rounding just outside the range; length must be positive.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    // Folds the second half back: with length 3, t = 4 gives 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    // Picks the shorter way round: 10 to 350 gives 340, then -20. Exactly half a turn stays +180.
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

float Mathf::Sign(float v) { return v >= 0.f ? 1.f : -1.f; }

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of e^-x, which keeps the decay stable for large time steps.
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // When the distance was clamped, the spring aims at this nearer point, which limits the speed.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the original target.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        // output now equals originalTo, so the velocity becomes 0; the test avoids 0/0 when no
        // time has passed.
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : 0.f;
    }
    return output;
}

glm::vec3 Mathf::SmoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - targetIn;
    glm::vec3 originalTo = targetIn;
    float maxChange = maxSpeed * smoothTime;
    float sqrLen = glm::dot(change, change);
    // Limits the length rather than each axis, so the direction is kept.
    if (sqrLen > maxChange * maxChange) change = change / std::sqrt(sqrLen) * maxChange;
    glm::vec3 target = current - change;
    glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = target + (change + temp) * exp;
    // A positive dot product means that output lies beyond the target as seen from current.
    if (glm::dot(originalTo - current, output - originalTo) > 0.f) {
        output = originalTo;
        velocity = deltaTime > 0.f ? (output - originalTo) / deltaTime : glm::vec3(0.f);
    }
    return output;
}

glm::vec3 Mathf::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    glm::vec3 d = target - current;
    float len = glm::length(d);
    // The zero test still matters when maxDistanceDelta is negative, since d / len would divide by
    // zero.
    if (len <= maxDistanceDelta || len == 0.f) return target;
    return current + d / len * maxDistanceDelta;
}

glm::vec3 Mathf::Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec2 Mathf::Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::RoundHalfEven(float v) {
    // nearbyint honours the rounding mode; to-nearest-even is the default, but be explicit.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    float r = std::nearbyint(v);
    // The rounding mode outlives this call, so the caller's setting is put back.
    std::fesetround(saved);
    return r;
}

int Mathf::RoundToInt(float v) { return static_cast<int>(RoundHalfEven(v)); }
int Mathf::FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int Mathf::CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

std::string Mathf::FormatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which would print as "-0".
    if (v == 0.f) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s(buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

}  // namespace engine
