/*
 * Checks how a character's visual manager loads a skin body from the shared library, ties it to
 * the pawn's rig and swaps it for another kind. A request comes in as an ESkin value, the
 * library's catalogue turns it into a template, and the manager keeps the resulting SkinManager
 * under the character. The element and amount lists are shared pointers held by the test and the
 * manager alike, so a write on one side shows on the other. pawnRoot is set before Initiate so
 * that the body has a rig to follow, and a replaced body is gone after the next world step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Rotation.h"
#include "support/VisualsTestKit.h"
#include "support/World.h"
#include "visuals/CharSkinView.h"
#include "visuals/CharVisualManager.h"
#include "visuals/SkinsLibrary.h"

using namespace engine;
using visualstest::ContentRig;
using visualstest::FindBone;
using visualstest::TestSkinPrefab;

namespace {

// Names each body after the number of its kind, so a test can tell which template was used: Hero
// gives "Body0", Shark "Body1" and Pig "Body3". Order and duplicates are kept as passed in.
std::shared_ptr<SkinsDataSetup> Catalogue(std::initializer_list<ESkin> kinds) {
    auto data = std::make_shared<SkinsDataSetup>();
    for (ESkin kind : kinds) {
        auto setup = std::make_shared<SkinSetup>();
        setup->skin = kind;
        setup->skinManager = TestSkinPrefab("Body" + std::to_string(static_cast<int>(kind)));
        data->skins.push_back(setup);
    }
    return data;
}

// A level with a skin library holding Hero, Shark and Pig bodies, and a character whose pawn rig
// the bodies follow.
struct Visuals : ::testing::Test {
    // Comes first because members are built in declaration order, and the initialisers below
    // already create game objects.
    test::World world;
    SkinsLibrary& library = MakeLibrary(Catalogue({ESkin::Hero, ESkin::Shark, ESkin::Pig}));
    GameObject& character = GameObject::Create("Character");
    Transform& pawnRoot = ContentRig().Build(&character.transform())->transform();
    CharVisualManager& visuals = character.AddComponent<CharVisualManager>();
    // Held through one shared pointer so that tests can compare pointers, which shows whether the
    // manager keeps this very list or a copy.
    CharElementList elements =
        std::make_shared<const std::vector<EElement>>(std::vector{EElement::Fire, EElement::Stone});
    CharAmounts amounts = std::make_shared<std::vector<float>>(std::vector{0.6f, 0.2f});

    Visuals() { visuals.pawnRoot.Reset(&pawnRoot); }

    // Static because it runs inside a member initialiser, when the rest of the fixture is not yet
    // built.
    static SkinsLibrary& MakeLibrary(std::shared_ptr<SkinsDataSetup> data) {
        auto& lib = GameObject::Create("SkinsLibrary").AddComponent<SkinsLibrary>();
        lib.skinsDataSetup = std::move(data);
        return lib;
    }
    // Skin bodies that are children of the character and not on their way out.
    std::vector<SkinManager*> LiveBodies() {
        // A replaced body can stay in the hierarchy until the frame ends, so the destroyRequested
        // check keeps it out of the count. The parent check drops skins nested deeper.
        std::vector<SkinManager*> out;
        for (SkinManager* s : character.GetComponentsInChildren<SkinManager>())
            if (!s->gameObject().destroyRequested() && s->transform().parent() == &character.transform())
                out.push_back(s);
        return out;
    }
};

TEST(SkinsDataSetup, LooksKindsUpAndKeepsTheFirstEntryOfAKind) {
    // Brute sits at index 0 and again at index 2; the lookup must give index 0.
    auto data = Catalogue({ESkin::Brute, ESkin::Clown, ESkin::Brute});
    std::shared_ptr<const SkinSetup> found;
    ASSERT_TRUE(data->TryGetSkin(ESkin::Brute, found));
    EXPECT_EQ(found, data->skins[0]);
    ASSERT_TRUE(data->TryGetSkin(ESkin::Clown, found));
    EXPECT_EQ(found, data->skins[1]);
    // found still points at the Clown entry here, so the null check below proves that a failed
    // lookup clears the output.
    EXPECT_FALSE(data->TryGetSkin(ESkin::Hero, found));
    EXPECT_EQ(found, nullptr);
}

TEST(SkinsLibrary, LookupWithoutALibraryOrCatalogueFindsNothing) {
    test::World world;
    std::shared_ptr<const SkinSetup> found;
    EXPECT_FALSE(SkinsLibrary::TryGetSkin(ESkin::Hero, found));
    auto& lib = GameObject::Create("SkinsLibrary").AddComponent<SkinsLibrary>();
    EXPECT_FALSE(SkinsLibrary::TryGetSkin(ESkin::Hero, found)) << "no catalogue";
    lib.skinsDataSetup = Catalogue({ESkin::Hero});
    EXPECT_TRUE(SkinsLibrary::TryGetSkin(ESkin::Hero, found));
}

TEST_F(Visuals, InitiateLoadsTheBodyUnderTheCharacterAndItFollowsThePawn) {
    visuals.Initiate(ESkin::Shark, elements, amounts);
    SkinManager* skin = visuals.Skin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->gameObject().name(), "Body1");
    EXPECT_EQ(skin->transform().parent(), &character.transform());
    EXPECT_EQ(visuals.defaultSkin, ESkin::Shark);
    EXPECT_EQ(visuals.Elements(), elements) << "the character's own arrays, not copies";
    EXPECT_EQ(visuals.Amounts(), amounts);
    ASSERT_TRUE(skin->copyPose);
    EXPECT_EQ(skin->copyPose->copyFrom.get(), &pawnRoot);
    EXPECT_TRUE(skin->copyPose->IsEnabled());

    FindBone(pawnRoot, "Head")->SetLocalRotation(Rotation::Euler(0.f, 50.f, 0.f));
    world.Step();
    EXPECT_LT(Rotation::Angle(FindBone(skin->transform(), "Head")->localRotation(),
                              Rotation::Euler(0.f, 50.f, 0.f)),
              1e-3f);
}

TEST_F(Visuals, ReloadSwapsTheBodyAndKeepsTheElementArrays) {
    visuals.Initiate(ESkin::Hero, elements, amounts);
    // A Ref turns false once its object is destroyed, so it can still be tested after the step
    // below, where a plain pointer would dangle.
    Ref<SkinManager> old(visuals.Skin());

    visuals.ReloadSkin(ESkin::Hero);
    EXPECT_EQ(visuals.Skin(), old.get()) << "same kind keeps the same instance";
    EXPECT_FALSE(old->gameObject().destroyRequested());

    visuals.ReloadSkin(ESkin::Pig);
    ASSERT_NE(visuals.Skin(), nullptr);
    EXPECT_NE(visuals.Skin(), old.get());
    EXPECT_EQ(visuals.Skin()->gameObject().name(), "Body3");
    EXPECT_TRUE(visuals.Skin()->copyPose->IsEnabled()) << "the new body is initiated at once";
    EXPECT_EQ(visuals.Skin()->copyPose->copyFrom.get(), &pawnRoot);
    EXPECT_EQ(visuals.Elements(), elements);
    EXPECT_EQ(visuals.Amounts(), amounts);
    world.Step();
    EXPECT_FALSE(old) << "the old body is destroyed";
    ASSERT_EQ(LiveBodies().size(), 1u);
    EXPECT_EQ(LiveBodies()[0], visuals.Skin());
}

TEST_F(Visuals, UnknownKindKeepsTheCurrentBody) {
    visuals.Initiate(ESkin::Shark, elements, amounts);
    Ref<SkinManager> shark(visuals.Skin());
    // IronHand is not in the fixture's catalogue, so the lookup fails and the manager has to leave
    // the loaded body alone.
    visuals.ReloadSkin(ESkin::IronHand);
    world.Step();
    EXPECT_EQ(visuals.Skin(), shark.get());
    EXPECT_TRUE(shark);
    EXPECT_TRUE(shark->copyPose->IsEnabled());
    EXPECT_EQ(LiveBodies().size(), 1u);
    EXPECT_TRUE(world.log.Contains("no skin setup for skin kind 4"));

    // Nothing at all on a first load of an unknown kind; the rest of the call still runs.
    GameObject& other = GameObject::Create("Other");
    // No pawnRoot is set here and Clown is not in the catalogue, so the manager ends up without a
    // body. SetElements must still reach the shared amounts, and GetMoveState must answer without
    // a skin.
    auto& bare = other.AddComponent<CharVisualManager>();
    bare.Initiate(ESkin::Clown, elements, amounts);
    EXPECT_EQ(bare.Skin(), nullptr);
    EXPECT_EQ(bare.Amounts(), amounts);
    bare.SetElements(0.9f, 0.1f);
    EXPECT_FLOAT_EQ((*amounts)[0], 0.9f);
    EXPECT_EQ(bare.GetMoveState(0), ECharMoveState::Base);
}

TEST_F(Visuals, SetElementsWritesTheSharedAmountsThatOutliveTheSwap) {
    visuals.Initiate(ESkin::Hero, elements, amounts);
    visuals.SetElements(0.35f, 0.8f);
    EXPECT_FLOAT_EQ((*amounts)[0], 0.35f);
    EXPECT_FLOAT_EQ((*amounts)[1], 0.8f);
    visuals.ReloadSkin(ESkin::Shark);
    EXPECT_FLOAT_EQ((*visuals.Amounts())[0], 0.35f);
    EXPECT_FLOAT_EQ((*visuals.Amounts())[1], 0.8f);

    // Shorter amount lists take what fits.
    struct Case {
        std::vector<float> start, expected;
    };
    // With one slot, 0.1 becomes 0.5 and the second value, 0.7, is dropped; an empty list stays
    // empty. The element list is empty in both cases, so the length of the amounts list alone
    // decides how much is written.
    const Case cases[] = {{{0.1f}, {0.5f}}, {{}, {}}};
    for (const Case& c : cases) {
        auto list = std::make_shared<std::vector<float>>(c.start);
        GameObject& go = GameObject::Create("Short");
        auto& manager = go.AddComponent<CharVisualManager>();
        manager.Initiate(ESkin::Hero, std::make_shared<const std::vector<EElement>>(), list);
        manager.SetElements(0.5f, 0.7f);
        EXPECT_EQ(*list, c.expected);
    }
}

TEST_F(Visuals, SkinViewInitiatesOnceWithNoElementsThenReloads) {
    GameObject& preview = GameObject::Create("Preview");
    auto& previewVisuals = preview.AddComponent<CharVisualManager>();
    auto& view = preview.AddComponent<CharSkinView>();
    view.charVisualManager.Reset(&previewVisuals);

    view.ShowSkin(ESkin::Pig);
    EXPECT_TRUE(view.IsInitiated());
    ASSERT_NE(previewVisuals.Skin(), nullptr);
    EXPECT_EQ(previewVisuals.Skin()->gameObject().name(), "Body3");
    // Both pointers are tested before they are dereferenced: a preview gets empty lists, not null
    // ones.
    ASSERT_TRUE(previewVisuals.Elements() && previewVisuals.Amounts());
    EXPECT_TRUE(previewVisuals.Elements()->empty());
    EXPECT_TRUE(previewVisuals.Amounts()->empty());

    Ref<SkinManager> pig(previewVisuals.Skin());
    view.ShowSkin(ESkin::Pig);
    EXPECT_EQ(previewVisuals.Skin(), pig.get());
    view.ShowSkin(ESkin::Hero);
    EXPECT_EQ(previewVisuals.Skin()->gameObject().name(), "Body0");
    world.Step();
    EXPECT_FALSE(pig);
}

TEST_F(Visuals, TemplateWithoutASkinManagerIsRefusedWithAnError) {
    auto data = std::make_shared<SkinsDataSetup>();
    auto setup = std::make_shared<SkinSetup>();
    setup->skin = ESkin::Brute;
    // A template is a name plus a function that makes the object. This one makes an object with no
    // SkinManager on it, so loading has to fail after the object already exists.
    setup->skinManager = {"Hollow", []() -> GameObject& { return GameObject::Create("Hollow"); }};
    data->skins.push_back(setup);
    library.skinsDataSetup = data;
    visuals.Initiate(ESkin::Brute, elements, amounts);
    EXPECT_EQ(visuals.Skin(), nullptr);
    EXPECT_TRUE(world.log.Contains("skin template 'Hollow'"));
    world.Step();
    EXPECT_TRUE(LiveBodies().empty());
    // The rejected object must not be left behind under the character.
    for (Transform* child : character.transform().children()) EXPECT_NE(child->gameObject().name(), "Hollow");
}

}  // namespace
