#include "visuals/LodsController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "visuals/Lods.h"

void LodsController::Awake() {
    if (initiateOnAwake) Initiate();
}

void LodsController::Initiate() {
    WakeFromRest();
    if (lods.size() < 2) return;
    if (_lodsData.empty()) {
        _lodsData.reserve(lods.size());
        for (const LodData& level : lods) _lodsData.push_back({level.distance, level.fadeDistance});
    }
    const std::size_t n = _lodsData.size();
    // A level is faded while it fades in over its own fade distance and while it hands over to the
    // next level over the next one's, so both kinds need their materials gathered.
    std::vector<bool> isUseFade(n, false);
    for (std::size_t i = 0; i < n; ++i)
        isUseFade[i] = _lodsData[i].fadeDistance > 0.f || (i + 1 < n && _lodsData[i + 1].fadeDistance > 0.f);

    _lodsComponents.clear();
    for (Lods* component : gameObject().GetComponentsInChildren<Lods>(true))
        _lodsComponents.emplace_back(component);
    if (_lodsComponents.empty()) return;
    for (const auto& component : _lodsComponents) component->Initiate(isUseFade);
    _isObjectsActive.assign(n, false);
    _isFaded.assign(n, false);
    _hasApplied = false;  // the Lods just gathered have been handed nothing yet
    _isInitiated = true;
}

namespace {

bool Usable(const engine::Camera* camera) {
    return camera && camera->isActiveAndEnabled() && !camera->targetTexture;
}

// The camera every controller of this engine found last, and the frame it was last looked for:
// a level's worth of controllers starting together look it up once, not once each.
struct SharedMainCamera {
    engine::Ref<engine::Camera> camera;
    int lookedUpInFrame = -1;
};

}  // namespace

// The main camera rarely changes, and looking it up walks every component of the loaded scenes;
// the one found is kept while it stays live, enabled and drawing to the screen.
engine::Camera* LodsController::MainCamera() {
    engine::Camera* camera = _camera.get();
    if (Usable(camera)) return camera;
    SharedMainCamera& shared = engine::Engine::Current().State<SharedMainCamera>();
    camera = shared.camera.get();
    if (!Usable(camera)) {
        const int frame = engine::Time::frameCount();
        // Nothing usable was found this frame already: another look would find nothing either.
        if (shared.lookedUpInFrame == frame) return nullptr;
        shared.lookedUpInFrame = frame;
        camera = engine::Camera::main();
        shared.camera.Reset(camera);
    }
    _camera.Reset(camera);
    return camera;
}

// Only while its last level shows whole: that is what any farther distance shows too.
bool LodsController::MayRestNow() const {
    if (!_isInitiated) return true;
    if (!_hasApplied || _appliedActive.empty()) return false;
    for (std::size_t i = 0; i < _appliedActive.size(); ++i)
        if (_appliedFaded[i] || _appliedActive[i] != (i + 1 == _appliedActive.size())) return false;
    return true;
}

// After the frame's updates, so the distance is that of the camera the frame is drawn from.
void LodsController::LateUpdate() {
    if (!_isInitiated) return;
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    const glm::vec3 self = transform().position();
    const glm::vec3 eye = camera->transform().position();
    // The distance cannot have crossed a level's boundary while the two ends moved less, together,
    // than it stood from the nearest one; most of a level's scenery waits so, far off or settled.
    if (_hasApplied && glm::distance(self, _checkedSelf) + glm::distance(eye, _checkedEye) < _slack) return;
    const float d = glm::distance(self, eye);

    const std::size_t n = _lodsData.size();
    std::fill(_isObjectsActive.begin(), _isObjectsActive.end(), false);
    std::fill(_isFaded.begin(), _isFaded.end(), false);
    float fadeValue = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const LodStructure& level = _lodsData[i];
        const bool isLast = i + 1 == n;
        if (!(d > level.distance - level.fadeDistance && (isLast || d <= _lodsData[i + 1].distance)))
            continue;
        _isObjectsActive[i] = true;
        fadeValue = 0.f;
        if (level.fadeDistance > 0.f && d > level.distance - level.fadeDistance && d <= level.distance) {
            // Fading in.
            _isFaded[i] = true;
            fadeValue = (d - (level.distance - level.fadeDistance)) / level.fadeDistance;
        } else if (!isLast && _lodsData[i + 1].fadeDistance > 0.f && d <= _lodsData[i + 1].distance) {
            // Handing over to the next level; below zero until the camera is inside its fade zone.
            const LodStructure& next = _lodsData[i + 1];
            _isFaded[i] = true;
            fadeValue = (d - (next.distance - next.fadeDistance)) / next.fadeDistance;
        }
    }
    _checkedSelf = self;
    _checkedEye = eye;
    _slack = 0.f;  // a fade follows every change of distance
    if (std::find(_isFaded.begin(), _isFaded.end(), true) == _isFaded.end()) {
        _slack = std::numeric_limits<float>::infinity();
        for (const LodStructure& level : _lodsData)
            _slack = std::min({_slack, std::fabs(d - level.distance),
                               std::fabs(d - (level.distance - level.fadeDistance))});
    }
    if (_hasApplied && _isObjectsActive == _appliedActive && _isFaded == _appliedFaded &&
        fadeValue == _appliedFade)
        return;
    _hasApplied = true;
    _appliedActive = _isObjectsActive;
    _appliedFaded = _isFaded;
    _appliedFade = fadeValue;
    for (const auto& component : _lodsComponents)
        if (component) component->UpdateLods(_isObjectsActive, _isFaded, fadeValue);
}
