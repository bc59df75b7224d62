/*
 * Spreads a layer's slots over the tenths of its slots amount, so that up to ten of them grow one
 * after another, and maps amounts onto ranges for the other channels.
 */
#include "visuals/CharLayer.h"

#include <utility>

#include "platform/core/Random.h"
#include "platform/math/Mathf.h"

CharLayer::CharLayer(ELayerType layerType, ECharMoveState moveState,
                     std::vector<engine::Ref<CharLayerSlot>> slots, engine::AnimationCurve amountCurve,
                     glm::vec2 materialRange, glm::vec2 slotsRange, glm::vec2 vfxRange)
    : slotsRange(slotsRange),
      materialRange(materialRange),
      vfxRange(vfxRange),
      slots(std::move(slots)),
      amountCurve(std::move(amountCurve)),
      moveState(moveState),
      _layerType(layerType) {
    const int start = engine::Random::Range(0, 10);
    // The parameter `slots` has been moved from by now, so the member is read through this->.
    _slotsScaleRange.reserve(this->slots.size());
    for (std::size_t i = 0; i < this->slots.size(); ++i) {
        // A start of 8 with three slots gives windows from 0.8, 0.9 and 0.0; an eleventh slot
        // would share the first one's window.
        const int tenth = (start + static_cast<int>(i)) % 10;
        const float from = static_cast<float>(tenth) / 10.f;
        _slotsScaleRange.emplace_back(from, from + 0.1f);
    }
}

float CharLayer::Range01(float x, const glm::vec2& range) {
    return engine::Mathf::Clamp01((x - range.x) / (range.y - range.x));
}

void CharLayer::SetSlotsObjectsScaleAmount(float value) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (CharLayerSlot* slot = slots[i].get()) slot->SetAmount(Range01(value, _slotsScaleRange[i]));
}
