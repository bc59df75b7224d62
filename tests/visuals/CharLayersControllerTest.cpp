/*
 * Checks how a body grows elemental layers: which variant material it gets, which shader slot each
 * layer writes, and how one amount reaches the body material, the slot pieces and the particles.
 * The helpers build presets whose numbers carry a tag, so a value read back tells which element it
 * came from. Body makes a full rig, BodyLayers puts one beside a library of presets, and
 * HeroLayers adds the hero controller, which moves the amounts smoothly. Initiate, or
 * DebugInitiate in debug mode, takes the rig from bare body to layered one and comes before any
 * amount is set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/World.h"
#include "visuals/CharLayersController.h"
#include "visuals/ElementsLibrary.h"
#include "visuals/HeroController.h"

using namespace engine;

namespace {

// Slots per layer. Body makes this many points in each group and Entry this many templates, so
// each template has a point to fill.
constexpr int kSlots = 4;

std::shared_ptr<Material> Named(const std::string& name) {
    auto m = std::make_shared<Material>(Shader::Body);
    m->name = name;
    return m;
}

// A drawn piece for a slot template.
Prefab Piece(const std::string& name, glm::vec3 scale) {
    // The lambda copies name and scale, since it can be called after this function has returned.
    return {name, [name, scale]() -> GameObject& {
                GameObject& go = GameObject::Create(name);
                go.transform().SetLocalScale(scale);
                go.AddComponent<MeshFilter>().mesh = Mesh::Box(glm::vec3(1.f));
                go.AddComponent<MeshRenderer>().SetSharedMaterial(Named(name + "Own"));
                return go;
            }};
}

Prefab Effect(const std::string& name) {
    return {name, [name]() -> GameObject& {
                GameObject& go = GameObject::Create(name);
                auto& system = go.AddComponent<ParticleSystem>();
                auto& controller = go.AddComponent<ParticlesController>();
                controller.particles.emplace_back(&system);
                controller.minMaxCount = {0.f, 2.f};
                controller.minMaxSize = {0.5f, 1.5f};
                controller.isUseCustomSpace = true;
                return go;
            }};
}

// A preset with default ranges and curve whose layer parameters are told apart by `tag`.
std::shared_ptr<ElementSetup> Entry(EElement element, ELayerType type, float tag,
                                    ECharMoveState move = ECharMoveState::Base) {
    auto preset = std::make_shared<CharLayerPreset>();
    preset->layerType = type;
    preset->moveState = move;
    auto character = Named("Layer" + std::to_string(tag));
    // A preset carries the properties of its own kind only, named for shader slot 01. They have to
    // be renamed to 02 when the layer lands in the second slot.
    if (type == ELayerType::Light) {
        character->SetColor("_Layer_FirstColor_01", glm::vec4(tag));
        character->SetVector("_Layer_FirstScaleSpeed_01", glm::vec4(tag, 1, 0, 0));
        character->SetFloat("_Layer_MaskPower_01", tag);
        character->SetVector("_Layer_Texture_01_ST", glm::vec4(tag, tag, 0, 0));
    } else {
        character->SetColor("_LayerLit_Color_01", glm::vec4(tag));
        character->SetFloat("_LayerLit_MaskPower_01", tag);
    }
    preset->characterMaterialRef = character;
    preset->slotsMaterialRef = Named("Slots" + std::to_string(tag));
    for (int j = 0; j < kSlots; ++j) {
        CharLayerSlot::Template slot;
        // Light layers get effects but no pieces, so only a lit layer has objects to show, hide
        // and scale.
        if (type == ELayerType::Lit) slot.layerObjects.push_back(Piece("Piece", glm::vec3(0.2f, 0.4f, 0.2f)));
        slot.vfxs.push_back(Effect("Effect"));
        preset->slots.push_back(slot);
    }
    auto setup = std::make_shared<ElementSetup>();
    setup->element = element;
    setup->characterPreset = preset;
    return setup;
}

// A body with two renderers (the second takes the body material in entry 1 of 2), two slot groups
// and the five variants.
struct Body {
    // Declared before the renderers because Part, called from their initialisers, hangs each one
    // under root.
    GameObject& root = GameObject::Create("Body");
    CharLayersController& layers = root.AddComponent<CharLayersController>();
    MeshRenderer* torso = &Part("Torso");
    MeshRenderer* arm = &Part("Arm");
    std::shared_ptr<Material> armOwn = Named("ArmOwn");

    Body() {
        auto base = Named("Base");
        base->SetColor("_MainColor", {0.9f, 0.8f, 0.7f, 1.f});
        base->SetFloat("_Specular", 0.3f);
        layers.materialRef = base;
        layers.lightMat = Named("light");
        layers.litMat = Named("lit");
        layers.lightLightMat = Named("lightLight");
        layers.litLightMat = Named("litLight");
        layers.litLitMat = Named("litLit");
        arm->SetSharedMaterials({armOwn, armOwn});
        // Each setup pairs a renderer with the material entries to replace: entry 0 of the torso,
        // entry 1 of the arm.
        layers.materialSetups = {{Ref<Renderer>(torso), {0}}, {Ref<Renderer>(arm), {1}}};
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < kSlots; ++i) {
                GameObject& point = GameObject::Create("Slot");
                point.transform().SetParent(&root.transform(), false);
                (g ? layers.slotL02 : layers.slotL01).emplace_back(&point.AddComponent<CharLayerSlot>());
            }
        layers.particlesSpaceRoot.Reset(&root.transform());
    }

    MeshRenderer& Part(const char* name) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&root.transform(), false);
        go.AddComponent<MeshFilter>().mesh = Mesh::Box(glm::vec3(1.f));
        return go.AddComponent<MeshRenderer>();
    }
    float BodyFloat(const char* name) const { return layers.CharacterMaterial()->GetFloat(name); }
};

// The vector is shared, so the caller and the controller see each other's writes.
CharAmounts Amounts(std::vector<float> values) { return std::make_shared<std::vector<float>>(values); }

// A level whose catalogue has Fire and Lightning (light), Stone and Ice (lit) and no Venom, and
// one body in it.
struct BodyLayers : ::testing::Test {
    // Members are created in the order declared: the engine first, then the library, then the body
    // whose Initiate looks its elements up.
    test::World world;
    ElementsLibrary& library = MakeLibrary();
    Body body;
    CharLayersController& layers = body.layers;
    MeshRenderer* torso = body.torso;
    MeshRenderer* arm = body.arm;
    std::shared_ptr<Material> armOwn = body.armOwn;

    // Static, because it runs while the fixture's members are still being built. The seed makes
    // the random start of the slot windows repeatable.
    static ElementsLibrary& MakeLibrary() {
        Random::InitState(7);
        auto data = std::make_shared<ElementsDataSetup>();
        // The third argument is the tag seen in the expectations: Fire 0.1, Stone 0.2, Ice 0.3,
        // Lightning 0.4. Ice and Lightning keep the Base move state.
        data->characterElementsSetup = {Entry(EElement::Fire, ELayerType::Light, 0.1f, ECharMoveState::Fly),
                                        Entry(EElement::Stone, ELayerType::Lit, 0.2f, ECharMoveState::Giant),
                                        Entry(EElement::Ice, ELayerType::Lit, 0.3f),
                                        Entry(EElement::Lightning, ELayerType::Light, 0.4f)};
        auto& library = GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>();
        library.elementsDataSetup = data;
        return library;
    }
    float BodyFloat(const char* name) const { return body.BodyFloat(name); }
    MeshRenderer& Part(const char* name) { return body.Part(name); }
};

TEST_F(BodyLayers, TheLayerMixChoosesTheBodyVariantAndEachLayerItsShaderSlot) {
    // materialIndex counts within a kind, not over the body: Stone and Fire both get 0 as they are
    // of different kinds, while Fire and Lightning get 0 and 1. In each slot pair the first number
    // is the light tag and the second the lit one, with 0 where no layer wrote.
    struct Case {
        std::vector<EElement> elements;
        const char* variant;
        std::vector<int> materialIndex;
        std::vector<float> slot01, slot02;  // the light / lit parameter tag found in shader slots 01, 02
    };
    using E = EElement;
    // A mixed pair gives litLight in either order. With two of one kind the order decides the
    // slot: Ice then Stone puts 0.3 in slot 01 and 0.2 in slot 02.
    const Case cases[] = {
        {{}, "Base", {}, {0.f, 0.f}, {0.f, 0.f}},
        {{E::Fire}, "light", {0}, {0.1f, 0.f}, {0.f, 0.f}},
        {{E::Stone}, "lit", {0}, {0.f, 0.2f}, {0.f, 0.f}},
        {{E::Stone, E::Fire}, "litLight", {0, 0}, {0.1f, 0.2f}, {0.f, 0.f}},
        {{E::Fire, E::Stone}, "litLight", {0, 0}, {0.1f, 0.2f}, {0.f, 0.f}},
        {{E::Fire, E::Lightning}, "lightLight", {0, 1}, {0.1f, 0.f}, {0.4f, 0.f}},
        {{E::Ice, E::Stone}, "litLit", {0, 1}, {0.f, 0.3f}, {0.f, 0.2f}},
        // Only the first two elements grow layers.
        {{E::Fire, E::Stone, E::Ice}, "litLight", {0, 0}, {0.1f, 0.2f}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no material or slot piece of the case before can show up.
        Body rig;
        rig.layers.Initiate(c.elements, Amounts({0.f, 0.f}));
        const std::string at = std::to_string(c.elements.size()) + " elements, " + c.variant;
        ASSERT_EQ(rig.layers.Layers().size(), c.materialIndex.size()) << at;
        for (std::size_t i = 0; i < c.materialIndex.size(); ++i)
            EXPECT_EQ(rig.layers.Layers()[i].materialIndex, c.materialIndex[i]) << at;
        const Material& m = *rig.layers.CharacterMaterial();
        EXPECT_EQ(m.name, c.variant) << at;
        EXPECT_FLOAT_EQ(m.GetColor("_Layer_FirstColor_01").r, c.slot01[0]) << at;
        EXPECT_FLOAT_EQ(m.GetColor("_LayerLit_Color_01").r, c.slot01[1]) << at;
        EXPECT_FLOAT_EQ(m.GetColor("_Layer_FirstColor_02").r, c.slot02[0]) << at;
        EXPECT_FLOAT_EQ(m.GetColor("_LayerLit_Color_02").r, c.slot02[1]) << at;
        // The base parameters come from the body's own material, whatever the variant.
        EXPECT_EQ(m.GetColor("_MainColor"), glm::vec4(0.9f, 0.8f, 0.7f, 1.f)) << at;
        EXPECT_FLOAT_EQ(m.GetFloat("_Specular"), 0.3f) << at;
        // A private copy: the shared variant is left as it was.
        EXPECT_NE(&m, rig.layers.litLightMat.get()) << at;
        EXPECT_FALSE(rig.layers.litLightMat->HasProperty("_LayerLit_Color_01")) << at;
    }
}

TEST_F(BodyLayers, EveryParameterOfAKindIsCopiedWithItsTextureScale) {
    // Fire takes the _01 names and Lightning the _02 names, although both presets are written with
    // _01. In the texture scale property the number sits before the _ST ending, so renaming cannot
    // just replace the end of the name.
    layers.Initiate({EElement::Fire, EElement::Lightning}, Amounts({0.f, 0.f}));
    const Material& m = *layers.CharacterMaterial();
    EXPECT_EQ(m.GetVector("_Layer_FirstScaleSpeed_02"), glm::vec4(0.4f, 1, 0, 0));
    EXPECT_FLOAT_EQ(m.GetFloat("_Layer_MaskPower_02"), 0.4f);
    EXPECT_EQ(m.GetVector("_Layer_Texture_02_ST"), glm::vec4(0.4f, 0.4f, 0, 0));
    EXPECT_EQ(m.GetVector("_Layer_Texture_01_ST"), glm::vec4(0.1f, 0.1f, 0, 0));
}

TEST_F(BodyLayers, TheBodyMaterialGoesToTheListedEntriesOnly) {
    layers.Initiate({EElement::Stone}, Amounts({0.f}));
    EXPECT_EQ(torso->sharedMaterials().at(0), layers.CharacterMaterial());
    ASSERT_EQ(arm->sharedMaterials().size(), 2u);
    EXPECT_EQ(arm->sharedMaterials()[0], armOwn);
    EXPECT_EQ(arm->sharedMaterials()[1], layers.CharacterMaterial());
}

TEST_F(BodyLayers, AnElementWithoutAnEntryBuildsNoLayerAndLeavesTheBody) {
    auto originalTorso = torso->sharedMaterials();
    // Fire has an entry and Venom has none; one missing entry is enough to build no layer at all,
    // not even for Fire. The controller still counts as initiated.
    layers.Initiate({EElement::Fire, EElement::Venom}, Amounts({0.5f, 0.5f}));
    EXPECT_TRUE(layers.Layers().empty());
    EXPECT_EQ(torso->sharedMaterials(), originalTorso);
    EXPECT_TRUE(layers.IsInitiated());
    for (const auto& slot : layers.slotL01) EXPECT_TRUE(slot->LayerObjects().empty());
    // Asking about layers that are not there is harmless.
    layers.SetAmount(0, 1.f);
    EXPECT_EQ(layers.GetMoveState(0), ECharMoveState::Base);
    // SetAmount on a missing layer must not write the shared vector either, so 0.5 is still there.
    EXPECT_EQ((*layers.Amounts())[0], 0.5f);
}

TEST_F(BodyLayers, SlotsAreCopiedAndTakeTheLayersOwnSlotMaterialPatternedByTheLightLayer) {
    layers.Initiate({EElement::Stone, EElement::Fire}, Amounts({0.f, 0.f}));
    const CharLayer& stone = layers.Layers()[0];
    ASSERT_EQ(stone.slots.size(), static_cast<std::size_t>(kSlots));
    EXPECT_EQ(stone.particlesControllers.size(), static_cast<std::size_t>(kSlots));
    ASSERT_EQ(layers.slotL01[0]->LayerObjects().size(), 1u);
    auto* piece = layers.slotL01[0]->LayerObjects()[0]->GetComponent<MeshRenderer>();
    // The piece gives up the material it was created with and uses the layer's slot material
    // itself, so a write to that material shows on the piece.
    EXPECT_EQ(piece->sharedMaterial(), stone.slotsMaterial);
    EXPECT_NE(stone.slotsMaterial->name, "");
    // The fire's pattern is carried onto the stone pieces, in slot 01 of the light parameters.
    EXPECT_FLOAT_EQ(stone.slotsMaterial->GetColor("_Layer_FirstColor_01").r, 0.1f);
    // The effects simulate beside the body, not the limb they hang on.
    auto* effect = layers.slotL01[0]->Vfxs()[0]->GetComponent<ParticleSystem>();
    EXPECT_EQ(effect->simulationSpace, ParticleSystemSimulationSpace::Custom);
    EXPECT_EQ(effect->customSimulationSpace.get(), &body.root.transform());
    EXPECT_EQ(layers.GetMoveState(0), ECharMoveState::Giant);
    EXPECT_EQ(layers.GetMoveState(1), ECharMoveState::Fly);
    EXPECT_EQ(layers.GetMoveState(2), ECharMoveState::Base);
}

TEST_F(BodyLayers, AnAmountShowsInTheMaterialTheSlotsAndTheParticles) {
    // For the first layer the material gets a + a x b, where a is its amount clamped to 0..1 and b
    // the second amount: 0.5 with 0.25 gives 0.625, and 1 with 1 gives 2. Particles get a alone,
    // and the shared vector keeps the value as passed in.
    struct Case {
        std::vector<EElement> elements;
        int layer;
        std::vector<float> amounts;  // before the call
        float value;
        float material, particles, stored;
    };
    using E = EElement;
    const Case cases[] = {
        {{E::Stone, E::Fire}, 0, {0.f, 0.f}, 0.5f, 0.5f, 0.5f, 0.5f},
        // The second amount as stored doubles the first layer at most.
        {{E::Stone, E::Fire}, 0, {0.f, 1.f}, 0.5f, 1.0f, 0.5f, 0.5f},
        {{E::Stone, E::Fire}, 0, {0.f, 1.f}, 1.f, 2.0f, 1.f, 1.f},
        {{E::Stone, E::Fire}, 0, {0.f, 0.25f}, 0.5f, 0.625f, 0.5f, 0.5f},
        // Stored as given, shown clamped.
        {{E::Stone, E::Fire}, 0, {0.f, 0.f}, 1.7f, 1.f, 1.f, 1.7f},
        {{E::Stone, E::Fire}, 0, {0.f, 0.f}, -0.3f, 0.f, 0.f, -0.3f},
        // The second layer has no cross term.
        {{E::Stone, E::Fire}, 1, {1.f, 0.f}, 0.5f, 0.5f, 0.5f, 0.5f},
        // A single layer with a single amount has nothing to add.
        {{E::Stone}, 0, {0.f}, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        Body rig;
        rig.layers.Initiate(c.elements, Amounts(c.amounts));
        rig.layers.SetAmount(c.layer, c.value);
        const CharLayer& layer = rig.layers.Layers()[static_cast<std::size_t>(c.layer)];
        const bool lit = layer.LayerType() == ELayerType::Lit;
        const std::string at = "layer " + std::to_string(c.layer) + " value " + std::to_string(c.value);
        // Stone and Fire are of different kinds, so each uses the 01 amount of its own kind,
        // whether it is the first layer or the second.
        EXPECT_FLOAT_EQ(rig.BodyFloat(lit ? "_LayerLit_Amount_01" : "_Layer_Amount_01"), c.material) << at;
        for (const auto& controller : layer.particlesControllers)
            EXPECT_FLOAT_EQ(controller->Amount(), c.particles) << at;
        EXPECT_FLOAT_EQ((*rig.layers.Amounts())[static_cast<std::size_t>(c.layer)], c.stored) << at;
    }
}

TEST_F(BodyLayers, ALightLayerDrivesTheLitPiecesPatternAndKeepsItsOwnPieces) {
    layers.Initiate({EElement::Stone, EElement::Fire}, Amounts({0.f, 0.f}));
    const CharLayer& stone = layers.Layers()[0];
    // Layer 1 is the fire. Its amount goes to the body and also to the stone's slot material,
    // because that material carries the fire's pattern.
    layers.SetAmount(1, 0.4f);
    EXPECT_FLOAT_EQ(stone.slotsMaterial->GetFloat("_Layer_Amount_01"), 0.4f);
    EXPECT_FLOAT_EQ(BodyFloat("_Layer_Amount_01"), 0.4f);
    // The lit amount is untouched, and the stone pieces stay hidden at 0.
    EXPECT_FLOAT_EQ(BodyFloat("_LayerLit_Amount_01"), 0.f);
    for (const auto& slot : layers.slotL01) EXPECT_FALSE(slot->IsShown());
}

TEST_F(BodyLayers, EachSlotGrowsOverItsOwnTenthOfTheSlotsAmount) {
    layers.Initiate({EElement::Stone}, Amounts({0.f}));
    const CharLayer& stone = layers.Layers()[0];
    const auto& windows = stone.SlotsScaleRange();
    ASSERT_EQ(windows.size(), static_cast<std::size_t>(kSlots));
    // Consecutive tenths from a random start, wrapping past the last.
    for (std::size_t i = 1; i < windows.size(); ++i) {
        // Adding 0.5 rounds to the nearest tenth before the cast, so a 0.3 stored a little low
        // still gives 3. The modulo lets a window at 0.9 be followed by one at 0.
        const int previous = static_cast<int>(windows[i - 1].x * 10.f + 0.5f);
        EXPECT_EQ(static_cast<int>(windows[i].x * 10.f + 0.5f), (previous + 1) % 10);
        EXPECT_NEAR(windows[i].y - windows[i].x, 0.1f, 1e-6f);
    }
    // Layers() gives const access; the cast lets the test set the slot amount directly, without
    // the body material and particles that SetAmount also drives.
    CharLayer& layer = const_cast<CharLayer&>(stone);
    const glm::vec2 first = windows[0];
    Transform& piece = layers.slotL01[0]->LayerObjects()[0]->transform();
    GameObject& pieceObject = piece.gameObject();

    // The start of the window still counts as hidden: scale 0 and the object switched off.
    layer.SetSlotsObjectsScaleAmount(first.x);
    EXPECT_FALSE(layers.slotL01[0]->IsShown());
    EXPECT_FALSE(pieceObject.activeSelf());
    EXPECT_EQ(piece.localScale(), glm::vec3(0.f));

    // 0.001 into a window 0.1 wide is a hundredth of the way, so the piece of height 0.4 shows at
    // 0.004.
    layer.SetSlotsObjectsScaleAmount(first.x + 0.001f);
    EXPECT_TRUE(pieceObject.activeSelf());
    EXPECT_NEAR(piece.localScale().y, 0.4f * 0.01f, 1e-4f);
    EXPECT_NEAR(piece.localScale().x, 0.2f * 0.01f, 1e-4f);

    layer.SetSlotsObjectsScaleAmount(first.y);
    EXPECT_NEAR(piece.localScale().y, 0.4f, 1e-5f);
}

TEST_F(BodyLayers, ParticlesFollowTheirAmountOnlyWhenItChanges) {
    layers.Initiate({EElement::Fire}, Amounts({0.f}));
    ParticlesController& controller = *layers.Layers()[0].particlesControllers[0];
    ParticleSystem& system = *controller.particles[0];
    layers.SetAmount(0, 0.5f);
    world.Step();
    EXPECT_FLOAT_EQ(system.emissionRateMultiplier, 1.f);  // lerp(0, 2, 0.5)
    EXPECT_FLOAT_EQ(system.startSizeMultiplier, 1.f);     // lerp(0.5, 1.5, 0.5)
    // Left alone, a multiplier someone else set is not written over.
    system.emissionRateMultiplier = 9.f;
    // 9 is a marker: writing the multiplier in every frame would put it back to 1. The new amount
    // of 1 then gives lerp(0, 2, 1) = 2.
    world.Step();
    EXPECT_FLOAT_EQ(system.emissionRateMultiplier, 9.f);
    layers.SetAmount(0, 1.f);
    world.Step();
    EXPECT_FLOAT_EQ(system.emissionRateMultiplier, 2.f);
}

TEST_F(BodyLayers, DebugModeShowsTheDebugElementsAtTheDebugAmounts) {
    layers.isDebugMode = true;
    layers.amountLayer01 = 0.25f;
    layers.amountLayer02 = 0.75f;
    layers.DebugInitiate();
    ASSERT_EQ(layers.Layers().size(), 2u);  // Fire and Stone
    // Fire is the first layer and carries the cross term, 0.25 + 0.25 x 0.75 = 0.4375; Stone as
    // the second shows its 0.75 unchanged.
    EXPECT_FLOAT_EQ(BodyFloat("_Layer_Amount_01"), 0.25f + 0.25f * 0.75f);
    EXPECT_FLOAT_EQ(BodyFloat("_LayerLit_Amount_01"), 0.75f);
}

// The hero controller on the same body, with a hair mesh.
struct HeroLayers : BodyLayers {
    HeroController* hero = nullptr;
    MeshRenderer* hairs = nullptr;
    // Runs after the fixture is constructed, so the body and its layers controller exist. The
    // scope closes at the end of the function, when the hero controller has its layers, hair and
    // range.
    void SetUp() override {
        hairs = &Part("Hairs");
        hairs->SetSharedMaterial(Named("Hair"));
        BuildScope scope;  // its fields are set before it wakes, as a body template does
        hero = &body.root.AddComponent<HeroController>();
        hero->charLayersController.Reset(&layers);
        hero->hairs.Reset(hairs);
        hero->hairsRange = {0.2f, 0.6f};
    }
};

TEST_F(HeroLayers, TheLookDropsToWhatIsShownThenGrowsTowardsTheTargets) {
    auto amounts = Amounts({0.6f, 0.2f});
    hero->Initiate({EElement::Stone, EElement::Fire}, amounts);
    EXPECT_FLOAT_EQ(hero->TargetLayer01(), 0.6f);
    EXPECT_FLOAT_EQ(hero->TargetLayer02(), 0.2f);
    world.Step();
    // The first frame starts from nothing.
    const float first = BodyFloat("_LayerLit_Amount_01");
    // Below 0.2 after one frame, far from the target of 0.6: the look starts from 0 although the
    // vector held 0.6 when it was passed in.
    EXPECT_GT(first, 0.f);
    EXPECT_LT(first, 0.2f);
    world.Step(600);
    EXPECT_NEAR(hero->CurrentLayer01(), 0.6f, 1e-3f);
    EXPECT_NEAR(hero->CurrentLayer02(), 0.2f, 1e-3f);
    EXPECT_NEAR((*amounts)[0], 0.6f, 1e-3f);  // the shared amounts hold what is shown
    // The hair dissolves by the larger amount over its range: (0.6 - 0.2) / 0.4.
    EXPECT_NEAR(hero->HairsMaterial()->GetFloat("_Dissolution"), 1.f, 1e-3f);
    EXPECT_NE(hero->HairsMaterial(), nullptr);
    EXPECT_EQ(hairs->sharedMaterial(), hero->HairsMaterial());

    // SetFlame moves the first layer's target, although that layer is Stone here. The larger
    // amount is then 0.3, and (0.3 - 0.2) / 0.4 = 0.25.
    hero->SetFlame(0.3f);
    hero->SetStone(0.f);
    world.Step(600);
    EXPECT_NEAR(hero->HairsMaterial()->GetFloat("_Dissolution"), 0.25f, 1e-3f);
}

TEST_F(HeroLayers, ASmoothingStepIsTheFramesShareOfTheWayAndNeverOvershoots) {
    hero->Initiate({EElement::Stone, EElement::Fire}, Amounts({0.f, 0.f}));
    hero->SetFlame(1.f);
    hero->animSpeedMult = 3.f;
    // The share is frame time x speed: 0.1 x 3 = 0.3 of the way from 0 to 1. The 2 s frame below
    // would give 6 and is held to 1, which lands on the target.
    world.Step(1, 0.1f);
    EXPECT_NEAR(hero->CurrentLayer01(), 0.3f, 1e-5f);
    // A long stall moves all the way, no further.
    world.Step(1, 2.f);
    EXPECT_FLOAT_EQ(hero->CurrentLayer01(), 1.f);
}

TEST_F(HeroLayers, WithoutHairNothingDissolves) {
    GameObject& other = GameObject::Create("Bald");
    auto& bald = other.AddComponent<HeroController>();
    // This controller is given the layers but no hair; it still has to drive the body, while the
    // hair mesh in the scene stays as it was.
    bald.charLayersController.Reset(&layers);
    bald.Initiate({EElement::Stone}, Amounts({1.f}));
    world.Step(10);
    EXPECT_EQ(bald.HairsMaterial(), nullptr);
    EXPECT_GT(BodyFloat("_LayerLit_Amount_01"), 0.f);
    EXPECT_FALSE(hairs->sharedMaterial()->HasProperty("_Dissolution"));
}

}  // namespace
