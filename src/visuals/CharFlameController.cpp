/*
 * Awake gathers the amount-driven effect components and the renderers' materials once; Update then
 * pushes the curved amount into both when the raw amount changes. Renderers or effects added to
 * the lists after Awake are not driven.
 */
#include "visuals/CharFlameController.h"

#include "platform/math/Mathf.h"
#include "platform/render/Shader.h"
#include "visuals/CharLayer.h"

using engine::Mathf;

void CharFlameController::Awake() {
    for (auto& ref : vfxs)
        if (engine::GameObject* go = ref.get())
            for (engine::Component* component : go->GetComponents<engine::Component>())
                if (auto* driven = dynamic_cast<IAmount*>(component))
                    _vfxControllers.emplace_back(engine::Ref<engine::Component>(component), driven);
    for (auto& ref : renderers)
        if (engine::Renderer* renderer = ref.get())
            for (const auto& material : renderer->materials()) _materials.push_back(material);
}

void CharFlameController::SetFireVfxEnable(bool newEnable) {
    for (auto& ref : vfxs)
        if (engine::GameObject* go = ref.get()) go->SetActive(newEnable);
}

void CharFlameController::Update() {
    // The starting value of -1 lets an initial amount of 0 through, so the materials are written
    // on the first Update.
    if (Mathf::Approximately(amount, _currentAmount)) return;
    static const int flameAmount = engine::Shader::PropertyToID("_Layer_Amount_01");
    static const int stoneCol = engine::Shader::PropertyToID("_StoneCol02");
    const float value = Amount();
    // With stoneColorRange (0.5, 1), a value of 0.75 gives 0.5, halfway between the two stone
    // colours.
    const float blend = CharLayer::Range01(value, stoneColorRange);
    const glm::vec4 stone = minStoneColor + (maxStoneColor - minStoneColor) * blend;
    for (const auto& material : _materials) {
        material->SetFloat(flameAmount, value);
        material->SetColor(stoneCol, stone);
    }
    // The interface pointer is valid only while its component lives, so the owner is tested first.
    for (auto& [owner, driven] : _vfxControllers)
        if (owner) driven->SetAmount(value);
    _currentAmount = amount;
}
