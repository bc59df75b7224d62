#include "visuals/CameraPostProcess.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

void CameraPostProcess::OnEnable() {
    _camera.Reset(GetComponent<engine::Camera>());
    Apply(isEnable);
}

// Before the frame is drawn, so a change made during the frame shows in it.
void CameraPostProcess::LateUpdate() { Apply(isEnable); }

void CameraPostProcess::OnDisable() { Apply(false); }

void CameraPostProcess::Apply(bool on) {
    engine::Camera* camera = _camera.get();
    if (!camera) return;
    if (on && material) {
        if (camera->postProcessMaterial != material) camera->postProcessMaterial = material;
        _applied = material.get();
    } else if (_applied) {
        // Only the pass this put on is taken away; one set on the camera by someone else stays.
        if (camera->postProcessMaterial.get() == _applied) camera->postProcessMaterial.reset();
        _applied = nullptr;
    }
}
