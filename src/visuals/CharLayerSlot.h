#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "visuals/ParticlesController.h"

// An attachment point on a body that receives a layer's copied meshes and particles, and grows or
// hides them with the layer's amount.
class CharLayerSlot : public engine::Component {
public:
    // A slot of a layer preset: what is copied onto the body's slot of the same index.
    struct Template {
        std::vector<engine::Prefab> layerObjects;
        // Each carries a ParticlesController.
        std::vector<engine::Prefab> vfxs;
    };

    // Copies the template's objects under this slot's node.
    void CopySlot(const Template& slotToCopy);
    // Every material entry of every copied mesh becomes `material`.
    void Initiate(const std::shared_ptr<engine::Material>& material);
    // 0 hides the objects; above 0 shows them at that fraction of their copied scale. A slot with
    // nothing copied into it ignores amounts.
    void SetAmount(float value);

    const std::vector<engine::Ref<engine::GameObject>>& LayerObjects() const { return _layerObjects; }
    const std::vector<engine::Ref<engine::GameObject>>& Vfxs() const { return _vfxs; }
    const std::vector<engine::Ref<ParticlesController>>& ParticlesControllers() const {
        return _particleControllers;
    }
    bool IsShown() const { return _isActive; }

private:
    std::vector<engine::Ref<engine::GameObject>> _layerObjects;
    std::vector<engine::Ref<engine::GameObject>> _vfxs;
    std::vector<engine::Ref<ParticlesController>> _particleControllers;
    bool _isHasObjects = false;
    std::vector<engine::Ref<engine::Renderer>> _renderers;
    std::vector<engine::Ref<engine::Transform>> _transforms;
    std::vector<glm::vec3> _initialScale;
    bool _isActive = true;
};
