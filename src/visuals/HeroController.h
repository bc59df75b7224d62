#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "common/ECharMoveState.h"
#include "common/EElement.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "visuals/CharElementArrays.h"
#include "visuals/CharLayersController.h"

// A body's element look over time: the two amounts it is given are targets, and what the body
// shows moves towards them every frame; the hair dissolves as the layers grow over it.
class HeroController : public engine::Component {
public:
    engine::Ref<CharLayersController> charLayersController;
    engine::Ref<engine::Renderer> hairs;
    // Part of the larger shown amount over which the hair dissolves.
    glm::vec2 hairsRange{0.2f, 0.8f};
    float animSpeedMult = 3.f;

    // Builds the layers at the amounts shown so far (0 on a new body) and aims for `amounts`.
    void Initiate(const std::vector<EElement>& elements, CharAmounts amounts);
    void SetFlame(float value) { _targetLayer01 = value; }
    void SetStone(float value) { _targetLayer02 = value; }
    ECharMoveState GetMoveState(int layer) const;
    // The flames follow the amounts; nothing turns them off on their own.
    void SetFlameVfxEnable(bool newEnable) {}

    float TargetLayer01() const { return _targetLayer01; }
    float TargetLayer02() const { return _targetLayer02; }
    float CurrentLayer01() const { return _currentLayer01; }
    float CurrentLayer02() const { return _currentLayer02; }
    const std::shared_ptr<engine::Material>& HairsMaterial() const { return _hairsMaterial; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<engine::Material> _hairsMaterial;
    bool _isHasHairs = false;
    float _targetLayer01 = 0.f;
    float _targetLayer02 = 0.f;
    float _currentLayer01 = 0.f;
    float _currentLayer02 = 0.f;
};
