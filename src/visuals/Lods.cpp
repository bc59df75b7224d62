#include "visuals/Lods.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "visuals/CopyPose.h"

const int Lods::LodFade = engine::Shader::PropertyToID("_LodFade");

namespace {

void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& object : objects)
        if (object && object->activeSelf() != active) object->SetActive(active);
}

// True when some level's activity matches its flag, both on or both off. With the usual two
// levels and the flag on the near one only, this is "on while the near level shows", and it keeps
// the rig running on a frame where no level is active, so a character never freezes mid-stride
// when it comes back into view.
bool AnyLevelMatches(const std::vector<bool>& isObjectsActive, const std::vector<Lods::LodStructure>& levels,
                     bool Lods::LodStructure::*flag) {
    const std::size_t n = std::min(isObjectsActive.size(), levels.size());
    for (std::size_t i = 0; i < n; ++i)
        if (isObjectsActive[i] == levels[i].*flag) return true;
    return false;
}

}  // namespace

void Lods::Initiate(const std::vector<bool>& isUseFade) {
    if (_isInitiated || lods.empty()) return;
    _isUseAnimator = static_cast<bool>(animator);
    _isUseCopyPose = static_cast<bool>(copyPose);
    _lodsData.clear();
    _lodsData.reserve(lods.size());
    for (std::size_t i = 0; i < lods.size(); ++i) {
        const LodData& level = lods[i];
        LodStructure& data = _lodsData.emplace_back();
        data.baseObjects = level.baseObjects;
        data.meshObjects = level.meshObjects;
        data.enableAnimator = level.enableAnimator;
        data.enableCopyPose = level.enableCopyPose;
        if (i >= isUseFade.size() || !isUseFade[i]) continue;
        // Each renderer gets its own copy here, once: objects at different distances fade apart.
        for (const auto& object : level.meshObjects) {
            if (!object) continue;
            if (auto* renderer = object->GetComponent<engine::Renderer>())
                data.materials.push_back(renderer->material());
        }
    }
    _isInitiated = true;
}

void Lods::UpdateLods(const std::vector<bool>& isObjectsActive, const std::vector<bool>& isFaded,
                      float fadeValue) {
    if (!_isInitiated) return;
    for (std::size_t i = 0; i < _lodsData.size(); ++i) {
        LodStructure& level = _lodsData[i];
        const bool active = i < isObjectsActive.size() && isObjectsActive[i];
        const bool faded = i < isFaded.size() && isFaded[i];
        SetActive(level.baseObjects, active);
        SetActive(level.meshObjects, active);
        if (!active) continue;
        // A level that stops fading is shown whole again; left alone it would keep the last
        // partial fade it was given and stay dithered for as long as it is unfaded.
        const float fade = faded ? 1.f - fadeValue : 1.f;
        for (const auto& material : level.materials)
            if (!material->HasFloat(LodFade) || material->GetFloat(LodFade) != fade)
                material->SetFloat(LodFade, fade);
    }

    // Switched on when at least one level's activity equals its flag: the reading under which a
    // character whose levels are all hidden keeps animating, so it is in step when it reappears.
    if (_isUseAnimator && animator) {
        const bool on = AnyLevelMatches(isObjectsActive, _lodsData, &LodStructure::enableAnimator);
        if (animator->enabled() != on) animator->SetEnabled(on);
    }
    if (_isUseCopyPose && copyPose) {
        const bool on = AnyLevelMatches(isObjectsActive, _lodsData, &LodStructure::enableCopyPose);
        // The component, not the copier's own switch: that one belongs to the skin that set it up.
        if (copyPose->enabled() != on) copyPose->engine::Component::SetEnabled(on);
        if (copyPoseArmature && copyPoseArmature->activeSelf() != on) copyPoseArmature->SetActive(on);
    }
}
