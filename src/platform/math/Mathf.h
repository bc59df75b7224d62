#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace engine {

// Float helpers with the semantics game code expects from a game engine: clamped Lerp, relative
// Approximately, banker's rounding and the engine's default text form for floats.
struct Mathf {
    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = PI / 180.f;
    static constexpr float Rad2Deg = 180.f / PI;
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = __builtin_huge_valf();

    // Equal within a relative 1e-6, with a floor near zero so that tiny values still compare.
    static bool Approximately(float a, float b);
    static float Clamp(float v, float lo, float hi);
    static int Clamp(int v, int lo, int hi);
    static float Clamp01(float v);
    static float Lerp(float a, float b, float t);  // t clamped to 0..1
    static float LerpUnclamped(float a, float b, float t);
    static float InverseLerp(float a, float b, float v);
    static float MoveTowards(float current, float target, float maxDelta);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float DeltaAngle(float current, float target);
    static float Sign(float v);  // 1 for zero, as engines do

    // Critically damped spring towards target; velocity is carried by the caller between frames.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity);
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                float smoothTime, float deltaTime, float maxSpeed = Infinity);
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);  // t clamped
    static glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);  // t clamped

    // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4); never std::round.
    static float RoundHalfEven(float v);
    static int RoundToInt(float v);
    static int FloorToInt(float v);
    static int CeilToInt(float v);

    // The default text of a float: up to 7 significant digits, no trailing zeros ("1.5", "2",
    // "33.33333", "1E+08").
    static std::string FormatFloat(float v);
};

}  // namespace engine
