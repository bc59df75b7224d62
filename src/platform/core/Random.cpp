#include "platform/core/Random.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"

namespace engine {

namespace {

// Each engine draws from its own generator, so a run (or a test) that does not seed gets the same
// numbers whatever ran before it.
struct Source {
    std::mt19937 generator{12345u};
};

}  // namespace

std::mt19937& Random::Generator() { return Engine::Current().State<Source>().generator; }

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

float Random::value() {
    // 24 bits give every float step of 0..1 with both ends reachable.
    std::uint32_t bits = Generator()() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Generator());
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace engine
