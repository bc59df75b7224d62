#pragma once
#include <memory>
#include <vector>

#include "common/ECharMoveState.h"
#include "common/EElement.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "visuals/CharElementArrays.h"
#include "visuals/CharLayer.h"
#include "visuals/CharLayerMaterialSetup.h"
#include "visuals/CharLayerPreset.h"
#include "visuals/CharLayerSlot.h"

// Up to two element layers on a body. Each is driven by one amount that shows at once in the body
// material, in the slot objects copied from the element's preset and in their particles. The body
// material is a copy of the variant for the mix of layer kinds, with the body's base parameters
// and each element's layer parameters copied in.
class CharLayersController : public engine::Component {
public:
    bool isDebugMode = false;
    EElement layer01 = EElement::Fire;
    EElement layer02 = EElement::Stone;
    float amountLayer01 = 0.f;
    float amountLayer02 = 0.f;

    engine::Ref<engine::Transform> particlesSpaceRoot;
    // Body variants: one light layer, one lit, two light, a lit and a light (either order), two lit.
    std::shared_ptr<const engine::Material> lightMat;
    std::shared_ptr<const engine::Material> litMat;
    std::shared_ptr<const engine::Material> lightLightMat;
    std::shared_ptr<const engine::Material> litLightMat;
    std::shared_ptr<const engine::Material> litLitMat;
    // The body without layers, and where its base parameters come from.
    std::shared_ptr<const engine::Material> materialRef;
    std::vector<CharLayerMaterialSetup> materialSetups;
    std::vector<engine::Ref<CharLayerSlot>> slotL01;
    std::vector<engine::Ref<CharLayerSlot>> slotL02;

    // Builds the layers of the first two elements, all or none (an element without a catalogue
    // entry builds none), then applies the amounts. `initialAmounts` is kept, not copied.
    void Initiate(const std::vector<EElement>& elements, CharAmounts initialAmounts);
    // Stores `value` as given and shows it clamped to 0..1; a layer that was not built is ignored.
    void SetAmount(int layer, float value);
    // Base for a layer that was not built.
    ECharMoveState GetMoveState(int layer) const;
    // Only in debug mode: the debug elements at the debug amounts.
    void DebugInitiate();

    const std::vector<CharLayer>& Layers() const { return _charLayers; }
    const std::shared_ptr<engine::Material>& CharacterMaterial() const { return _characterMaterial; }
    const CharAmounts& Amounts() const { return _amounts; }
    bool IsInitiated() const { return _isInitiated; }

    // The light and lit parameters of slot 01 of `source`, written into slot `slot` of `target`.
    static void CopyLightParameters(const engine::Material& source, engine::Material& target, int slot);
    static void CopyLitParameters(const engine::Material& source, engine::Material& target, int slot);

private:
    void BuildLayers(const std::vector<std::shared_ptr<const CharLayerPreset>>& presets);
    std::shared_ptr<const engine::Material> Variant() const;
    void BuildCharacterMaterial(const std::vector<std::shared_ptr<const CharLayerPreset>>& presets);

    CharAmounts _amounts;
    std::shared_ptr<engine::Material> _characterMaterial;
    std::vector<CharLayer> _charLayers;
    bool _isInitiated = false;
};
