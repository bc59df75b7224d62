#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "common/ECharMoveState.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/Material.h"
#include "visuals/CharLayerSlot.h"
#include "visuals/ELayerType.h"
#include "visuals/ParticlesController.h"

// One element layer built on a body: its slot group, its slot material and its channels' ranges.
class CharLayer {
public:
    // Each slot grows within its own tenth of the slots amount, from a random tenth on.
    CharLayer(ELayerType layerType, ECharMoveState moveState, std::vector<engine::Ref<CharLayerSlot>> slots,
              engine::AnimationCurve amountCurve, glm::vec2 materialRange, glm::vec2 slotsRange,
              glm::vec2 vfxRange);

    // Slot i grows over its window of `value`.
    void SetSlotsObjectsScaleAmount(float value);

    ELayerType LayerType() const { return _layerType; }
    const std::vector<glm::vec2>& SlotsScaleRange() const { return _slotsScaleRange; }

    // Which shader slot of its kind it holds in the body material (0: "01", 1: "02").
    int materialIndex = 0;
    std::shared_ptr<engine::Material> slotsMaterial;
    glm::vec2 slotsRange;
    glm::vec2 materialRange;
    glm::vec2 vfxRange;
    std::vector<engine::Ref<CharLayerSlot>> slots;
    std::vector<engine::Ref<ParticlesController>> particlesControllers;
    engine::AnimationCurve amountCurve;
    ECharMoveState moveState;

    // clamp((x - range.from) / (range.to - range.from), 0, 1)
    static float Range01(float x, const glm::vec2& range);

private:
    ELayerType _layerType;
    std::vector<glm::vec2> _slotsScaleRange;
};
