#pragma once
#include <array>
#include <cstdint>

// The element generator's own random source: a subtractive generator seeded with the level number.
// Which elements a level deals depends on every bit of it, so a save deals the same level the same
// way on every device and in every build; it is not the engine's Random, whose sequence is free.
class SubtractiveRandom {
public:
    static constexpr std::int32_t kModulus = 2147483647;  // 2^31 - 1

    explicit SubtractiveRandom(std::int32_t seed);

    // One sample, 0 … 2147483646.
    std::int32_t Next();
    // One sample scaled into [0, 1).
    double NextDouble();

private:
    std::array<std::int32_t, 56> _state{};
    int _inext = 0;
    int _inextp = 21;
};
