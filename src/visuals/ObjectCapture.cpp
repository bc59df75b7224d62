/*
 * Points the capture camera at its texture on start, switches that camera on when asked, and gives
 * out the scene instance's material through a static call.
 */
#include "visuals/ObjectCapture.h"

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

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
