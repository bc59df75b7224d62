/*
 * Turns up to two elements into layers on a body and keeps their look in step with one amount
 * each. Initiate looks up the presets, BuildLayers fills the slots and makes the slot materials,
 * and BuildCharacterMaterial makes the body material and hands it to the renderers. SetAmount then
 * writes to all of these, so it has an effect only on layers already built. The amounts vector is
 * shared with the caller of Initiate, and SetAmount writes new values back into it.
 */
#include "visuals/CharLayersController.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/math/Mathf.h"
#include "platform/render/Shader.h"
#include "visuals/ElementsLibrary.h"

using engine::Material;
using engine::Shader;

namespace {

// Parameter names are stems: a two-digit shader slot is appended.
constexpr std::array<std::string_view, 1> kTextureLight{"_Layer_Texture_"};
constexpr std::array<std::string_view, 3> kColorLight{"_Layer_FirstColor_", "_Layer_SecondColor_",
                                                      "_Layer_BGColor_"};
constexpr std::array<std::string_view, 2> kVectorLight{"_Layer_FirstScaleSpeed_", "_Layer_SecondScaleSpeed_"};
// The amount parameters are not in these lists, so copying an element's look never overwrites an
// amount; SetAmount writes those.
constexpr std::array<std::string_view, 4> kFloatLight{"_Layer_MaskPower_", "_Layer_AddAlpha_",
                                                      "_Layer_MaskColorPower_", "_Layer_ColorAlphaAmount_"};
constexpr std::array<std::string_view, 2> kTextureLit{"_LayerLit_Texture_", "_LayerLit_SecondTexture_"};
constexpr std::array<std::string_view, 2> kColorLit{"_LayerLit_Color_", "_LayerLit_AddColor_"};
constexpr std::array<std::string_view, 2> kFloatLit{"_LayerLit_MaskPower_", "_LayerLit_AddAlpha_"};

// The amount parameters of slots 01 and 02, by layer kind.
const std::array<int, 2>& LayerLightAmount() {
    // Indexed by CharLayer::materialIndex, so index 0 is slot 01. The ids are looked up on the
    // first call and then kept.
    static const std::array<int, 2> ids{Shader::PropertyToID("_Layer_Amount_01"),
                                        Shader::PropertyToID("_Layer_Amount_02")};
    return ids;
}
const std::array<int, 2>& LayerLitAmount() {
    static const std::array<int, 2> ids{Shader::PropertyToID("_LayerLit_Amount_01"),
                                        Shader::PropertyToID("_LayerLit_Amount_02")};
    return ids;
}

// The base parameters a body variant takes over from the body's own material.
constexpr std::array<std::string_view, 4> kBaseTextures{"_MainTex", "_DetailTex", "_NormalTex",
                                                        "_ReflectionTex"};
constexpr std::array<std::string_view, 2> kBaseColors{"_MainColor", "_CameraDistGradientColor"};
constexpr std::array<std::string_view, 6> kBaseFloats{
    "_MainTextureWeight",    "_Specular", "_Reflectivity", "_ShadowIntensity", "_CameraDistGradientStart",
    "_CameraDistGradientEnd"};

// 1 becomes "01" and 12 stays "12", matching the two-digit endings of the parameter names.
std::string Slot(int slot) { return slot < 10 ? "0" + std::to_string(slot) : std::to_string(slot); }

// A parameter the source leaves unset is left unset in the target too, so the shader's own default
// shows there, as it would through the source.
void CopyTexture(const Material& source, Material& target, std::string_view stem, const std::string& nn) {
    // The source is read under 01 whatever the target slot is: with nn "02", _Layer_Texture_01 is
    // written to _Layer_Texture_02.
    const std::string from = std::string(stem) + "01", to = std::string(stem) + nn;
    if (source.HasTexture(Shader::PropertyToID(from))) target.SetTexture(to, source.GetTexture(from));
    // The texture's tiling and offset are a separate vector and are tested separately, so they
    // carry over even when the source sets no texture.
    if (source.HasVector(Shader::PropertyToID(from + "_ST")))
        target.SetVector(to + "_ST", source.GetVector(from + "_ST"));
}
void CopyVector(const Material& source, Material& target, std::string_view stem, const std::string& nn) {
    const std::string from = std::string(stem) + "01";
    if (source.HasVector(Shader::PropertyToID(from)))
        target.SetVector(std::string(stem) + nn, source.GetVector(from));
}
void CopyFloat(const Material& source, Material& target, std::string_view stem, const std::string& nn) {
    const std::string from = std::string(stem) + "01";
    if (source.HasFloat(Shader::PropertyToID(from)))
        target.SetFloat(std::string(stem) + nn, source.GetFloat(from));
}

}  // namespace

void CharLayersController::CopyLightParameters(const Material& source, Material& target, int slot) {
    const std::string nn = Slot(slot);
    for (std::string_view stem : kTextureLight) CopyTexture(source, target, stem, nn);
    for (std::string_view stem : kColorLight) CopyVector(source, target, stem, nn);
    for (std::string_view stem : kVectorLight) CopyVector(source, target, stem, nn);
    for (std::string_view stem : kFloatLight) CopyFloat(source, target, stem, nn);
}

void CharLayersController::CopyLitParameters(const Material& source, Material& target, int slot) {
    const std::string nn = Slot(slot);
    for (std::string_view stem : kTextureLit) CopyTexture(source, target, stem, nn);
    for (std::string_view stem : kColorLit) CopyVector(source, target, stem, nn);
    for (std::string_view stem : kFloatLit) CopyFloat(source, target, stem, nn);
}

void CharLayersController::Initiate(const std::vector<EElement>& elements, CharAmounts initialAmounts) {
    _amounts = std::move(initialAmounts);
    // There are two slot groups and two shader slots per kind, so later elements are dropped.
    std::vector<EElement> used(elements.begin(),
                               elements.begin() + std::min<std::size_t>(elements.size(), 2));
    std::vector<std::shared_ptr<const CharLayerPreset>> presets;
    const ElementsLibrary* library = ElementsLibrary::Instance();
    // When the lookup fails nothing is built, and the renderers keep the materials they had.
    if (library && library->TryGetElementSetup(used, presets)) BuildLayers(presets);

    if (isDebugMode) {
        SetAmount(0, amountLayer01);
        SetAmount(1, amountLayer02);
    } else {
        // The whole amounts vector is already in place here, so layer 0 sees the second layer's
        // starting amount when it works out its extra glow. A layer without an entry starts at 0.
        for (std::size_t i = 0; i < _charLayers.size(); ++i)
            SetAmount(static_cast<int>(i), _amounts && i < _amounts->size() ? (*_amounts)[i] : 0.f);
    }
    _isInitiated = true;
}

void CharLayersController::BuildLayers(const std::vector<std::shared_ptr<const CharLayerPreset>>& presets) {
    _charLayers.clear();
    // Every layer is created before a reference to one is taken, since emplace_back may move the
    // elements.
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const CharLayerPreset& preset = *presets[i];
        _charLayers.emplace_back(preset.layerType, preset.moveState, i == 0 ? slotL01 : slotL02,
                                 preset.amountCurve, preset.materialRange, preset.slotsRange,
                                 preset.vfxRange);
    }
    // Slots pair up by index as far as the shorter list goes. The copying has to precede the next
    // loop, which hands materials to the copied meshes and collects the copied particle
    // controllers.
    for (std::size_t i = 0; i < _charLayers.size(); ++i) {
        const CharLayerPreset& preset = *presets[i];
        CharLayer& layer = _charLayers[i];
        for (std::size_t j = 0; j < layer.slots.size() && j < preset.slots.size(); ++j)
            if (CharLayerSlot* slot = layer.slots[j].get()) slot->CopySlot(preset.slots[j]);
    }
    for (std::size_t i = 0; i < _charLayers.size(); ++i) {
        CharLayer& layer = _charLayers[i];
        // A copy of its own lets SetAmount write this layer's amounts without changing the preset
        // that other bodies may share. Without a slots material, the copied meshes keep the
        // materials of their prefabs.
        if (presets[i]->slotsMaterialRef)
            layer.slotsMaterial = std::make_shared<Material>(*presets[i]->slotsMaterialRef);
        for (auto& ref : layer.slots) {
            CharLayerSlot* slot = ref.get();
            if (!slot) continue;
            if (layer.slotsMaterial) slot->Initiate(layer.slotsMaterial);
            for (const auto& controller : slot->ParticlesControllers())
                if (controller) layer.particlesControllers.push_back(controller);
        }
        for (auto& controller : layer.particlesControllers)
            if (ParticlesController* c = controller.get()) c->SetCustomSpaceRoot(particlesSpaceRoot.get());
    }
    // A light element also patterns the objects of every lit layer.
    for (const auto& preset : presets) {
        // Slot 01 is enough here: with at most two layers, a lit layer has at most one light layer
        // beside it. SetAmount later writes the light amount to the same slot.
        if (preset->layerType != ELayerType::Light || !preset->characterMaterialRef) continue;
        for (CharLayer& layer : _charLayers)
            if (layer.LayerType() == ELayerType::Lit && layer.slotsMaterial)
                CopyLightParameters(*preset->characterMaterialRef, *layer.slotsMaterial, 1);
    }
    // Needs the finished layer list, since it picks the variant by the layers' kinds and stores a
    // materialIndex in each.
    BuildCharacterMaterial(presets);
}

// The order of the elements does not matter, only the count of each kind: lit then light and light
// then lit both give lit = 1, light = 1 and so litLightMat. The result is null if the chosen field
// was left unset.
std::shared_ptr<const Material> CharLayersController::Variant() const {
    if (_charLayers.empty()) return materialRef;
    int lit = 0;
    for (const CharLayer& layer : _charLayers) lit += layer.LayerType() == ELayerType::Lit ? 1 : 0;
    const int light = static_cast<int>(_charLayers.size()) - lit;
    if (_charLayers.size() == 1) return lit ? litMat : lightMat;
    if (lit == 2) return litLitMat;
    if (light == 2) return lightLightMat;
    return litLightMat;
}

// Later writes win: the variant is copied first, then the body's own base parameters, then each
// element's layer parameters.
void CharLayersController::BuildCharacterMaterial(
    const std::vector<std::shared_ptr<const CharLayerPreset>>& presets) {
    std::shared_ptr<const Material> variant = Variant();
    // A body given no variant for this mix still shows its layers through its own material.
    if (!variant) variant = materialRef;
    // With no material at all, the renderers stay untouched and SetAmount still drives the slot
    // objects and particles.
    if (!variant) return;
    _characterMaterial = std::make_shared<Material>(*variant);
    if (materialRef) {
        Material& target = *_characterMaterial;
        for (std::string_view name : kBaseTextures)
            if (materialRef->HasTexture(Shader::PropertyToID(name)))
                target.SetTexture(name, materialRef->GetTexture(name));
        for (std::string_view name : kBaseColors)
            if (materialRef->HasVector(Shader::PropertyToID(name)))
                target.SetColor(name, materialRef->GetColor(name));
        for (std::string_view name : kBaseFloats)
            if (materialRef->HasFloat(Shader::PropertyToID(name)))
                target.SetFloat(name, materialRef->GetFloat(name));
    }

    // Each kind counts its own slots, because light and lit parameters have separate names. A
    // light and a lit layer both get index 0 and use 01 of their own family; two lit layers get 0
    // and 1 and use 01 and 02.
    int litCount = 0, lightCount = 0;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const CharLayerPreset& preset = *presets[i];
        int& counter = preset.layerType == ELayerType::Lit ? litCount : lightCount;
        if (preset.characterMaterialRef) {
            if (preset.layerType == ELayerType::Lit)
                CopyLitParameters(*preset.characterMaterialRef, *_characterMaterial, counter + 1);
            else
                CopyLightParameters(*preset.characterMaterialRef, *_characterMaterial, counter + 1);
        }
        // Zero-based, while the copy functions above take the slot number starting at 1. It is set
        // even when the preset brings no character material.
        _charLayers[i].materialIndex = counter;
        ++counter;
    }

    for (CharLayerMaterialSetup& setup : materialSetups) {
        engine::Renderer* renderer = setup.renderer.get();
        if (!renderer) continue;
        std::vector<std::shared_ptr<Material>> list = renderer->sharedMaterials();
        for (int index : setup.targetRenders)
            if (index >= 0) {
                // An index past the end grows the list, and the gap is filled with null entries:
                // index 2 in a list of one leaves entry 1 null.
                if (static_cast<std::size_t>(index) >= list.size())
                    list.resize(static_cast<std::size_t>(index) + 1);
                list[static_cast<std::size_t>(index)] = _characterMaterial;
            }
        renderer->SetSharedMaterials(std::move(list));
    }
}

void CharLayersController::SetAmount(int layer, float value) {
    if (layer < 0 || static_cast<std::size_t>(layer) >= _charLayers.size()) return;
    const auto index = static_cast<std::size_t>(layer);
    // The value is stored unclamped; only the curve below gets the clamped one, so 1.5 is kept as
    // 1.5 but shown as 1.
    if (_amounts && index < _amounts->size()) (*_amounts)[index] = value;
    CharLayer& charLayer = _charLayers[index];
    const float curved = charLayer.amountCurve.Evaluate(engine::Mathf::Clamp01(value));
    // The channels share one curved amount but may run at different times: at 0.75, a range of (0,
    // 0.5) is already at 1 while a range of (0.5, 1) is at 0.5.
    float material = CharLayer::Range01(curved, charLayer.materialRange);
    const float slots = CharLayer::Range01(curved, charLayer.slotsRange);
    const float particles = CharLayer::Range01(curved, charLayer.vfxRange);
    // The first layer glows harder as the second fills, up to twice its own strength.
    if (layer == 0 && _charLayers.size() > 1 && _amounts && _amounts->size() >= 2)
        material += material * CharLayer::Range01((*_amounts)[1], _charLayers[1].materialRange);

    const std::array<int, 2>* table = &LayerLitAmount();
    if (charLayer.LayerType() == ELayerType::Lit) {
        // Only lit layers scale their slot objects with the amount.
        charLayer.SetSlotsObjectsScaleAmount(slots);
    } else {
        static const int lightAmount = Shader::PropertyToID("_Layer_Amount_01");
        // BuildLayers copied the light pattern into these slot materials, so they must follow the
        // light amount as the body does.
        for (CharLayer& other : _charLayers)
            if (other.LayerType() == ELayerType::Lit && other.slotsMaterial)
                other.slotsMaterial->SetFloat(lightAmount, material);
        table = &LayerLightAmount();
    }
    // The table has two entries, which the index check protects.
    if (_characterMaterial && charLayer.materialIndex >= 0 && charLayer.materialIndex < 2)
        _characterMaterial->SetFloat((*table)[static_cast<std::size_t>(charLayer.materialIndex)], material);
    for (auto& ref : charLayer.particlesControllers)
        if (ParticlesController* controller = ref.get()) controller->SetAmount(particles);
}

ECharMoveState CharLayersController::GetMoveState(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= _charLayers.size()) return ECharMoveState::Base;
    return _charLayers[static_cast<std::size_t>(layer)].moveState;
}

void CharLayersController::DebugInitiate() {
    if (!isDebugMode) return;
    // Both entries are present, so SetAmount can store each debug amount and work out the first
    // layer's extra glow.
    auto amounts = std::make_shared<std::vector<float>>(std::vector<float>{amountLayer01, amountLayer02});
    Initiate({layer01, layer02}, std::move(amounts));
}
