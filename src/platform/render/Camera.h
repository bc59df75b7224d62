#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Ray.h"

namespace engine {

class Material;
class RenderTexture;

enum class CameraClearFlags {
    SolidColor,  // background colour and fresh depth
    Depth,       // keep the colour drawn so far, fresh depth
    Nothing,
};

// A view into the scene. It looks along its transform's forward (+z) with +y up. Cameras with a
// target texture render into it before the screen cameras; screen cameras render in depth order,
// each over the last.
class Camera final : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view height in world units
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    std::shared_ptr<RenderTexture> targetTexture;
    float depth = 0.f;
    // Layers drawn: bit n for layer n.
    int cullingMask = ~0;
    // When set, the camera's image reaches the screen graded by this material's "_PPExposure",
    // "_PPBrightness" and "_PPContrast" (each falling back to the global of that name); otherwise
    // unchanged. Only screen cameras use it.
    std::shared_ptr<Material> postProcessMaterial;

    // The target's size: the texture, else the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;  // clip depth -1..1

    // Pixels from the lower-left corner of the target; z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // 0..1 across the target; z as above.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The world point at screen (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // The first enabled camera tagged "MainCamera", else the first enabled screen camera.
    static Camera* main();
    // Every enabled camera on an active object, in creation order.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
