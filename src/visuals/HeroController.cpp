/*
 * Eases two shown amounts towards their targets and hands each new value to the layers controller.
 * Initiate and the setters change the targets, while Update moves the shown values and leaves a
 * layer alone once it is approximately there. The larger shown amount drives the hair material
 * fetched in Awake.
 */
#include "visuals/HeroController.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Shader.h"

using engine::Mathf;

void HeroController::Awake() {
    _isHasHairs = static_cast<bool>(hairs);
    if (_isHasHairs) _hairsMaterial = hairs->material();
}

void HeroController::Start() {
    if (CharLayersController* layers = charLayersController.get()) layers->DebugInitiate();
}

void HeroController::Initiate(const std::vector<EElement>& elements, CharAmounts amounts) {
    if (CharLayersController* layers = charLayersController.get()) layers->Initiate(elements, amounts);
    // A null or short list leaves the targets it doesn't cover as they were.
    if (amounts && amounts->size() > 0) _targetLayer01 = (*amounts)[0];
    if (amounts && amounts->size() > 1) _targetLayer02 = (*amounts)[1];
}

ECharMoveState HeroController::GetMoveState(int layer) const {
    if (const CharLayersController* layers = charLayersController.get()) return layers->GetMoveState(layer);
    return ECharMoveState::Base;
}

void HeroController::Update() {
    CharLayersController* layers = charLayersController.get();
    // The share of the remaining gap closed this frame: at speed 3 and 0.1 s, 0 heading for 1
    // shows 0.3, then 0.51.
    const float step = Mathf::Clamp01(engine::Time::deltaTime() * animSpeedMult);
    bool changed = false;
    if (!Mathf::Approximately(_currentLayer01, _targetLayer01)) {
        _currentLayer01 = Mathf::Lerp(_currentLayer01, _targetLayer01, step);
        if (layers) layers->SetAmount(0, _currentLayer01);
        changed = true;
    }
    if (!Mathf::Approximately(_currentLayer02, _targetLayer02)) {
        _currentLayer02 = Mathf::Lerp(_currentLayer02, _targetLayer02, step);
        if (layers) layers->SetAmount(1, _currentLayer02);
        changed = true;
    }
    if (_isHasHairs && changed && _hairsMaterial) {
        static const int dissolution = engine::Shader::PropertyToID("_Dissolution");
        const float larger = std::max(_currentLayer01, _currentLayer02);
        // With the default range, 0.5 gives (0.5 - 0.2) / 0.6 = 0.5.
        _hairsMaterial->SetFloat(dissolution,
                                 Mathf::Clamp01((larger - hairsRange.x) / (hairsRange.y - hairsRange.x)));
    }
}
