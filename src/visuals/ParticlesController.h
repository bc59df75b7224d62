#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "visuals/IAmount.h"

// Drives the strength of a few particle effects by one amount: how many they emit and how large.
class ParticlesController : public engine::Component, public IAmount {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    // (at amount 0, at amount 1)
    glm::vec2 minMaxCount{0.f, 1.f};
    glm::vec2 minMaxSize{0.f, 1.f};
    bool isUseCustomSpace = false;

    float Amount() const override { return amount; }
    void SetAmount(float value) override { amount = value; }
    // Only with isUseCustomSpace: the effects then simulate relative to rootTransform.
    void SetCustomSpaceRoot(engine::Transform* rootTransform);

    void Update() override;

    float amount = 0.f;

private:
    float _currentAmount = -1.f;
};
