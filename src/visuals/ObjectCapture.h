#pragma once
#include <memory>

#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
}  // namespace engine

// The level's off-screen camera (a portrait of the hero, say): once active it renders into
// `captureTexture`, which `captureMaterial` shows; Capture() switches the camera on.
class ObjectCapture : public SceneSingleton<ObjectCapture> {
public:
    engine::Ref<engine::Camera> captureCamera;
    std::shared_ptr<engine::RenderTexture> captureTexture;
    std::shared_ptr<engine::Material> captureMaterial;

    // The scene's capture material, or null without an ObjectCapture.
    static std::shared_ptr<engine::Material> CaptureMaterial();

    void Capture();

    void Start() override;
};
