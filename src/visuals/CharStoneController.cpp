/*
 * Drives a stone look from one amount: Awake collects the renderers' materials, and Update writes
 * the cover and scales the pieces when the raw amount changes.
 */
#include "visuals/CharStoneController.h"

#include "platform/math/Mathf.h"
#include "platform/render/Shader.h"
#include "visuals/CharLayer.h"

void CharStoneController::Awake() {
    for (auto& ref : renderers)
        if (engine::Renderer* renderer = ref.get())
            for (const auto& material : renderer->materials()) _materials.push_back(material);
}

void CharStoneController::Update() {
    if (engine::Mathf::Approximately(amount, _currentAmount)) return;
    static const int litAmount = engine::Shader::PropertyToID("_LayerLit_Amount_01");
    const float value = Amount();
    const float cover = CharLayer::Range01(value, range);
    for (const auto& material : _materials) material->SetFloat(litAmount, cover);
    // Each piece grows over its own range: with (0.5, 1), a value of 0.75 gives a uniform scale of
    // 0.5, replacing whatever scale it had.
    for (TransformData& piece : objects)
        if (engine::Transform* t = piece.transform.get())
            t->SetLocalScale(glm::vec3(1.f) * CharLayer::Range01(value, piece.range));
    _currentAmount = amount;
}
