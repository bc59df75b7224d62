#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

// A stone look on any object, driven by one amount: the stone cover of its materials and stone
// pieces that each grow over their own part of the amount.
class CharStoneController : public engine::Component {
public:
    struct TransformData {
        engine::Ref<engine::Transform> transform;
        glm::vec2 range{0.f, 1.f};
    };

    std::vector<TransformData> objects;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    glm::vec2 range{0.f, 1.f};
    float amount = 0.f;
    engine::AnimationCurve amountCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);

    float Amount() const { return amountCurve.Evaluate(amount); }

    void Awake() override;
    void Update() override;

private:
    std::vector<std::shared_ptr<engine::Material>> _materials;
    float _currentAmount = -1.f;
};
