#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "visuals/IAmount.h"

// A flame look on any object, driven by one amount set in its design data or by an animation:
// the flame pattern of its materials, a stone colour that heats up with it, and its flame effects.
class CharFlameController : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> vfxs;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    float amount = 0.f;
    engine::AnimationCurve amountCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    glm::vec2 stoneColorRange{0.f, 1.f};
    glm::vec4 minStoneColor{1.f};
    glm::vec4 maxStoneColor{1.f};

    void SetFireVfxEnable(bool newEnable);
    float Amount() const { return amountCurve.Evaluate(amount); }

    void Awake() override;
    void Update() override;

private:
    // The effects' amount-driven components, with the component that keeps each alive.
    std::vector<std::pair<engine::Ref<engine::Component>, IAmount*>> _vfxControllers;
    std::vector<std::shared_ptr<engine::Material>> _materials;
    float _currentAmount = -1.f;
};
