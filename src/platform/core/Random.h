#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace engine {

// The running engine's random source (a new engine starts from the same default seed). Seeded once
// per run (the --seed option) so a replay draws the same numbers; Range follows the usual game-engine
// rules: floats inclusive, ints exclusive at the top. Needs a running engine.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);
    static float value();  // 0..1 inclusive
    static glm::vec3 insideUnitSphere();

private:
    static std::mt19937& Generator();
};

}  // namespace engine
