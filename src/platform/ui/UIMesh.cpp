/*
 * Adds up half the absolute cross product of each triangle's edges, so winding does not matter and
 * overlapping triangles count more than once.
 */
#include "platform/ui/UIMesh.h"

#include <cmath>

namespace engine {

float UIMesh::Area() const {
    float area = 0.f;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                        c = vertices[indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace engine
