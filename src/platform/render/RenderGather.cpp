/*
 * Works out what each camera has to draw. Gather comes first and refreshes the cameras, the main
 * directional light, the renderers and the particle systems from the enabled components;
 * CollectVisible then filters the renderers for one camera by layer, mesh and view frustum. The
 * lists hold bare pointers, so they are good only while those components live. The result vector
 * is reused, so a later CollectVisible overwrites the list an earlier one returned.
 */
#include "platform/render/RenderGather.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EnabledComponents.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace engine {
namespace {

using Planes = std::array<glm::vec4, 6>;

// Each plane is row 3 of the matrix plus or minus one of the first three rows, with its normal
// pointing inwards. The planes are not normalised, so only the sign of a distance means anything.
Planes FrustumPlanes(const glm::mat4& m) {
    Planes p;
    for (int i = 0; i < 3; ++i) {
        p[static_cast<std::size_t>(i * 2)] =
            glm::vec4(m[0][3] + m[0][i], m[1][3] + m[1][i], m[2][3] + m[2][i], m[3][3] + m[3][i]);
        p[static_cast<std::size_t>(i * 2 + 1)] =
            glm::vec4(m[0][3] - m[0][i], m[1][3] - m[1][i], m[2][3] - m[2][i], m[3][3] - m[3][i]);
    }
    return p;
}

bool Inside(const Planes& planes, const Bounds& b) {
    for (const glm::vec4& pl : planes) {
        const glm::vec3 n(pl);
        // The box corner furthest along the plane's normal: if even that one is behind, the whole
        // box is. A large box near a frustum corner can pass while out of sight, which costs a
        // draw but loses nothing visible.
        const glm::vec3 far =
            b.center + glm::vec3(n.x >= 0 ? b.extents.x : -b.extents.x, n.y >= 0 ? b.extents.y : -b.extents.y,
                                 n.z >= 0 ? b.extents.z : -b.extents.z);
        if (glm::dot(n, far) + pl.w < 0.f) return false;
    }
    return true;
}

// Copies a list in creation order into out, reusing out's storage.
template <class T, class U>
void Copy(std::vector<U*>& out) {
    out.clear();
    if (const auto* list = EnabledComponents<T>::Find())
        list->ForEach([&](T& c) {
            out.push_back(&c);
            return true;
        });
}

}  // namespace

void RenderGather::Gather() {
    _offscreen.clear();
    _onscreen.clear();
    if (const auto* cameras = EnabledComponents<Camera>::Find())
        cameras->ForEach([&](Camera& c) {
            (c.targetTexture ? _offscreen : _onscreen).push_back(&c);
            return true;
        });
    // Stable, so cameras of one depth keep creation order; std::stable_sort may allocate a buffer,
    // and a handful of cameras never needs one: an insertion sort does the same in place.
    auto byDepth = [](std::vector<Camera*>& v) {
        for (std::size_t i = 1; i < v.size(); ++i)
            for (std::size_t j = i; j > 0 && v[j]->depth < v[j - 1]->depth; --j) std::swap(v[j], v[j - 1]);
    };
    byDepth(_offscreen);
    byDepth(_onscreen);

    _light = nullptr;
    if (const auto* lights = EnabledComponents<Light>::Find())
        _light = lights->FindFirst([](const Light& l) { return l.type == LightType::Directional; });

    Copy<Renderer>(_renderers);
    Copy<ParticleSystem>(_particleSystems);
}

const std::vector<RenderGather::Visible>& RenderGather::CollectVisible(const Camera& camera,
                                                                       const glm::mat4& viewProj,
                                                                       const glm::mat4& proj, int width,
                                                                       int height) {
    _visible.clear();
    const Planes planes = FrustumPlanes(viewProj);
    const glm::vec3 eye = camera.transform().position();
    for (const Renderer* r : _renderers) {
        if (!InMask(camera.cullingMask, r->gameObject().layer())) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh) continue;
        const Bounds b = r->bounds();
        if (!Inside(planes, b)) continue;
        const glm::vec3 d = b.center - eye;
        _visible.push_back({r, mesh, b, glm::dot(d, d), PixelsAcross(viewProj, proj, width, height, b)});
    }
    return _visible;
}

float RenderGather::PixelsAcross(const glm::mat4& viewProj, const glm::mat4& proj, int width, int height,
                                 const Bounds& b) {
    const float radius = glm::length(b.extents);
    // w is the depth in front of a perspective camera, and 1 for an orthographic one.
    float w = (viewProj * glm::vec4(b.center, 1.f)).w;
    // This term is 0 for an orthographic projection. In perspective the depth is taken at the near
    // side of the bounding sphere, so the size is not underrated, and a camera that reaches the
    // sphere gets kFullSize.
    if (proj[2][3] != 0.f) {
        w -= radius;
        if (w <= 0.f) return kFullSize;
    }
    const float scale = std::max(std::abs(proj[0][0]) * static_cast<float>(width),
                                 std::abs(proj[1][1]) * static_cast<float>(height));
    const float longest = std::max({b.extents.x, b.extents.y, b.extents.z});
    // Extents are half sizes and clip space is two units wide, so the factors of two cancel:
    // extent 1, scale 1000 and w 10 give 100 pixels.
    return longest * scale / w;
}

}  // namespace engine
