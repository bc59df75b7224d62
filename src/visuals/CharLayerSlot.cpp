/*
 * Fills an attachment point with a layer's copied objects and scales them with its amount.
 * CopySlot has to come first: Initiate gives its material only to meshes already copied, and
 * SetAmount does nothing until then. SetAmount leaves the copied particles alone;
 * CharLayersController drives them through ParticlesControllers().
 */
#include "visuals/CharLayerSlot.h"

#include "platform/math/Mathf.h"

void CharLayerSlot::CopySlot(const Template& slotToCopy) {
    for (const engine::Prefab& prefab : slotToCopy.layerObjects) {
        if (!prefab) continue;
        engine::GameObject& copy = engine::Instantiate(prefab, &transform());
        _layerObjects.emplace_back(&copy);
        _renderers.emplace_back(copy.GetComponent<engine::Renderer>());
        _transforms.emplace_back(&copy.transform());
        // Read before any amount rescales the copy, and pushed in step with _transforms, because
        // SetAmount pairs the two by index.
        _initialScale.push_back(copy.transform().localScale());
    }
    _isHasObjects = true;
    for (const engine::Prefab& prefab : slotToCopy.vfxs) {
        if (!prefab) continue;
        engine::GameObject& copy = engine::Instantiate(prefab, &transform());
        _vfxs.emplace_back(&copy);
        _particleControllers.emplace_back(copy.GetComponent<ParticlesController>());
    }
}

void CharLayerSlot::Initiate(const std::shared_ptr<engine::Material>& material) {
    for (auto& ref : _renderers)
        if (engine::Renderer* renderer = ref.get()) {
            // A renderer with an empty material list still gets one entry.
            std::vector<std::shared_ptr<engine::Material>> list(
                std::max<std::size_t>(renderer->sharedMaterials().size(), 1), material);
            renderer->SetSharedMaterials(std::move(list));
        }
}

void CharLayerSlot::SetAmount(float value) {
    if (!_isHasObjects) return;
    if (engine::Mathf::Approximately(value, 0.f)) {
        // _isActive starts true, so the first zero amount does switch the copies off.
        if (_isActive) {
            _isActive = false;
            for (auto& ref : _layerObjects)
                if (engine::GameObject* go = ref.get()) go->SetActive(false);
        }
        for (auto& ref : _transforms)
            if (engine::Transform* t = ref.get()) t->SetLocalScale(glm::vec3(0.f));
        return;
    }
    if (!_isActive) {
        _isActive = true;
        for (auto& ref : _layerObjects)
            if (engine::GameObject* go = ref.get()) go->SetActive(true);
    }
    // A copied scale of 2 at amount 0.5 becomes 1.
    for (std::size_t i = 0; i < _transforms.size(); ++i)
        if (engine::Transform* t = _transforms[i].get()) t->SetLocalScale(_initialScale[i] * value);
}
