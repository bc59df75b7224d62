/*
 * Converts points between world, camera, viewport and screen space, and keeps track of the enabled
 * cameras. World points pass through the view and projection matrices, and the way back undoes the
 * projection by hand before applying the inverse view matrix. The screen versions only scale by
 * the target's pixel size around the viewport ones. Matrices are rebuilt on every call, so changes
 * to the transform or the public fields take effect at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/EnabledComponents.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"

namespace engine {

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::worldToCameraMatrix() const {
    // Camera space keeps the world's handedness: +x right, +y up, +z into the picture.
    const glm::vec3 p = transform().position();
    const glm::quat q = transform().rotation();
    return glm::lookAtLH(p, p + q * glm::vec3(0, 0, 1), q * glm::vec3(0, 1, 0));
}

glm::mat4 Camera::projectionMatrix() const {
    // The clamps keep the near plane in front of the eye and the far plane beyond it, since the
    // projection divides by their difference.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // The size is half the height, so 5 with an aspect of 2 shows 20 by 10 units.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)), aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = projectionMatrix() * view;
    // A point behind the camera still gets a finite answer (mirrored), as engines give.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Maps -1..1 to 0..1. The z is the view distance rather than clip depth, which lets
    // ViewportToWorldPoint take the result back.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::mat4 proj = projectionMatrix();
    const glm::mat4 toWorld = glm::inverse(worldToCameraMatrix());
    const float ndcX = viewport.x * 2.f - 1.f, ndcY = viewport.y * 2.f - 1.f;
    glm::vec3 view;
    if (orthographic) {
        // Without perspective the offset does not depend on distance: at size 5, the top edge has
        // ndc 1 and p11 of 0.2, giving y = 5.
        view = {ndcX / proj[0][0], ndcY / proj[1][1], viewport.z};
    } else {
        // A view point (x, y, z) projects to ndc (x·p00/z, y·p11/z).
        view = {ndcX * viewport.z / proj[0][0], ndcY * viewport.z / proj[1][1], viewport.z};
    }
    return glm::vec3(toWorld * glm::vec4(view, 1.f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(pixelWidth()),
                                 screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    // The same clamp as in projectionMatrix, so the ray starts on the near plane actually used.
    const float n = std::max(nearClipPlane, 1e-4f);
    const glm::vec3 nearPoint = ViewportToWorldPoint({viewport, n});
    // A second point one unit deeper fixes the direction: rays fan out in perspective and run
    // parallel to the view axis when orthographic.
    const glm::vec3 farPoint = ViewportToWorldPoint({viewport, n + 1.f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())});
}

void Camera::OnEnable() { EnabledComponents<Camera>::Of().Add(*this); }

void Camera::OnDisable() {
    // Find can return null, unlike the Of call in OnEnable, so each user of it checks first.
    if (auto* cameras = EnabledComponents<Camera>::Find()) cameras->Remove(*this);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (const auto* cameras = EnabledComponents<Camera>::Find()) {
        out.reserve(cameras->size());
        cameras->ForEach([&](Camera& c) {
            out.push_back(&c);
            return true;
        });
    }
    return out;
}

Camera* Camera::main() {
    const auto* cameras = EnabledComponents<Camera>::Find();
    if (!cameras) return nullptr;
    Camera* fallback = nullptr;
    Camera* tagged = cameras->FindFirst([&](Camera& c) {
        // The fallback is noted during the same pass and counts only if no camera has the tag. A
        // tagged camera wins even when it renders to a texture; with neither, the result is null.
        if (!fallback && !c.targetTexture) fallback = &c;
        return c.CompareTag("MainCamera");
    });
    return tagged ? tagged : fallback;
}

}  // namespace engine
