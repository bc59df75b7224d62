/*
 * Keeps one engine-held slot naming the current layer node, which Initiate fills after hanging the
 * node under the transform it is given and OnDestroy empties. PlayOnLayer reads the slot to move a
 * particle system onto the layer before playing it; without a layer the particles play where they
 * are.
 */
#include "visuals/VFXLayer.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

engine::Ref<engine::Transform>& VFXLayer::LayerSlot() {
    return engine::Engine::Current().State<Layer>().transform;
}

engine::Transform* VFXLayer::LayerTransform() { return LayerSlot().get(); }

void VFXLayer::PlayOnLayer(engine::ParticleSystem& particles) {
    if (engine::Transform* layer = LayerTransform()) {
        particles.transform().SetPosition(layer->position());
        particles.transform().SetParent(layer, true);
    }
    particles.Play();
}

void VFXLayer::Initiate(engine::Transform* copyFrom) {
    _copyFrom.Reset(copyFrom);
    transform().SetParent(copyFrom, false);
    transform().SetLocalPosition(offset);
    LayerSlot().Reset(&transform());
}

void VFXLayer::PlayElementParticles(int elementIndex) {
    if (elementIndex < 0 || elementIndex >= static_cast<int>(_elementsParticles.size())) return;
    if (engine::ParticleSystem* particles = _elementsParticles[static_cast<std::size_t>(elementIndex)].get())
        particles->Play(true);
}

void VFXLayer::OnDestroy() {
    // A later layer may have taken the slot by now, so it is cleared only while it still names
    // this node.
    if (LayerSlot().get() == &transform()) LayerSlot().Reset();
}
