#include "visuals/ObjectCapture.h"

#include "render/Camera.h"
#include "render/Material.h"
#include "render/RenderTexture.h"

std::shared_ptr<engine::Material> ObjectCapture::CaptureMaterial() {
    ObjectCapture* capture = Instance();
    return capture ? capture->captureMaterial : nullptr;
}

void ObjectCapture::Capture() {
    if (captureCamera) captureCamera->SetEnabled(true);
}

void ObjectCapture::Start() {
    if (captureCamera) captureCamera->targetTexture = captureTexture;
}
