/*
 * Runs a character's visual manager on the shipped skins and elements and checks which layers its
 * body shows. The fixture loads the content, sets up both libraries and gives the manager a rig.
 * One test carries amounts through a body swap, the other shows a skin without elements. Results
 * are read from the hero controller's target and current layer and from the character material.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Looks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "scenes/ElementsFactory.h"
#include "scenes/SkinFactory.h"
#include "support/VisualsTestKit.h"
#include "support/World.h"
#include "visuals/CharSkinView.h"
#include "visuals/CharVisualManager.h"
#include "visuals/ElementsLibrary.h"
#include "visuals/HeroController.h"
#include "visuals/SkinsLibrary.h"

using namespace engine;
using visualstest::ContentRig;

namespace {

// A level with the shipped skins and elements, and a character wearing the hero's body.
struct SkinLayers : ::testing::Test {
    test::World world;
    GameObject& character = GameObject::Create("Character");
    CharVisualManager& visuals = character.AddComponent<CharVisualManager>();
    CharElementList elements =
        std::make_shared<const std::vector<EElement>>(std::vector<EElement>{EElement::Stone, EElement::Fire});
    // Pairs with elements by index: 0.6 for stone, 0.2 for fire. The manager shares this vector,
    // so its later changes can be read here.
    CharAmounts amounts = std::make_shared<std::vector<float>>(std::vector<float>{0.6f, 0.2f});

    void SetUp() override {
        std::vector<std::string> errors;
        // Looks must be loaded first, since the element catalogue below is built from them.
        Looks& looks = Engine::Current().State<Looks>();
        ASSERT_TRUE(looks.Load(STORMSTRIDE_SOURCE_CONTENT, errors));
        auto skins = std::make_shared<SkinsDataSetup>();
        ASSERT_TRUE(SkinFactory::LoadFromContent(STORMSTRIDE_SOURCE_CONTENT, *skins, errors));
        GameObject::Create("SkinsLibrary").AddComponent<SkinsLibrary>().skinsDataSetup = skins;
        GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>().elementsDataSetup =
            ElementsFactory::LoadCatalogue(STORMSTRIDE_SOURCE_CONTENT, looks, errors);
        // The message is evaluated only when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(errors.empty()) << errors.front();
        visuals.pawnRoot.Reset(&ContentRig().Build(&character.transform())->transform());
    }
    // Looks up the current skin on each call, because a reload replaces the body and a kept
    // reference would belong to the old one.
    HeroController& Hero() { return *visuals.Skin()->heroController; }
    float StoneShown() {
        return Hero().charLayersController->CharacterMaterial()->GetFloat("_LayerLit_Amount_01");
    }
};

TEST_F(SkinLayers, ANewBodyShowsTheLastAmountsThenRegrowsFromNothing) {
    visuals.Initiate(ESkin::Hero, elements, amounts);
    // The current layer moves towards its target over many frames, hence the long run before
    // comparing.
    world.Step(600);
    ASSERT_NEAR(Hero().CurrentLayer01(), 0.6f, 1e-3f);
    // The amounts change through the visual manager, as pickups change them.
    visuals.SetElements(0.5f, 0.3f);
    EXPECT_FLOAT_EQ(Hero().TargetLayer01(), 0.5f);
    EXPECT_FLOAT_EQ((*amounts)[1], 0.3f);
    world.Step(600);

    SkinManager* old = visuals.Skin();
    visuals.ReloadSkin(ESkin::Shark);
    ASSERT_NE(visuals.Skin(), old);
    // Built at the character's amounts: the stone's curved 0.5 over its 0..0.8 material range,
    // raised by the fire's 0.3 of its 0..0.85.
    ElementData stone;
    ASSERT_TRUE(ElementsLibrary::Instance()->TryGetElementSetup(EElement::Stone, stone));
    const float full = stone.characterPreset->amountCurve.Evaluate(0.5f) / 0.8f * (1.f + 0.3f / 0.85f);
    EXPECT_NEAR(StoneShown(), full, 1e-3f);
    // The amounts it keeps are the ones the old body last showed, which had all but reached them.
    EXPECT_NEAR(Hero().TargetLayer01(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Hero().CurrentLayer01(), 0.f);
    // One step puts the current layer, restarted at 0, onto the material, so the cover the body
    // was built with drops away before it grows back.
    world.Step();
    EXPECT_LT(StoneShown(), 0.1f);
    world.Step(600);
    EXPECT_NEAR(StoneShown(), full, 1e-2f);
    EXPECT_EQ(visuals.GetMoveState(0), ECharMoveState::Giant);
    EXPECT_EQ(visuals.GetMoveState(1), ECharMoveState::Fly);
}

TEST_F(SkinLayers, ASkinsRoomPreviewShowsNoLayers) {
    GameObject& view = GameObject::Create("View");
    auto& preview = view.AddComponent<CharSkinView>();
    preview.charVisualManager.Reset(&visuals);
    preview.ShowSkin(ESkin::Pig);
    ASSERT_NE(visuals.Skin(), nullptr);
    EXPECT_TRUE(Hero().charLayersController->Layers().empty());
    world.Step(10);
    // No element stands at index 0 here, and the move state is then Base.
    EXPECT_EQ(visuals.GetMoveState(0), ECharMoveState::Base);
}

}  // namespace
