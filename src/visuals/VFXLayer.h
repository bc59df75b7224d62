#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "common/SceneSingleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

// A node that rides along with the hero and carries the pickup particles, so a pickup's effect plays
// around the hero however fast it runs.
class VFXLayer : public SceneSingleton<VFXLayer> {
public:
    glm::vec3 offset{0.f, 1.f, 0.f};

    // Where one-shot pickup effects are played; null when no layer exists.
    static engine::Transform* LayerTransform();
    // Plays a pickup's one-shot effect on the layer, when there is one: it rides with the hero,
    // so the effect keeps up with the run and outlives the pickup that set it off.
    static void PlayOnLayer(engine::ParticleSystem& particles);

    void Initiate(engine::Transform* copyFrom);
    // Plays the particles of the level's element slot; a slot without any does nothing.
    void PlayElementParticles(int elementIndex);

    const std::vector<engine::Ref<engine::ParticleSystem>>& ElementsParticles() const {
        return _elementsParticles;
    }

    void OnDestroy() override;

private:
    // The engine keeps the layer, so effects of a new run never go to the last run's hero.
    struct Layer {
        engine::Ref<engine::Transform> transform;
    };
    static engine::Ref<engine::Transform>& LayerSlot();

    std::vector<engine::Ref<engine::ParticleSystem>> _elementsParticles;
    engine::Ref<engine::Transform> _copyFrom;
};
