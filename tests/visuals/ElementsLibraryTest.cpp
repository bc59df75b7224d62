/*
 * Checks how ElementsLibrary finds layer presets by element, one at a time through ElementData or
 * as a list. The fixture hands the library its catalogue in SetUp, before any look-up, because the
 * first look-up builds a table that later ones reuse. Fire appears twice and Ice is absent, which
 * gives the tests a duplicate and a miss to work with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/World.h"
#include "visuals/ElementsLibrary.h"

using namespace engine;

namespace {

// Builds one catalogue entry. The setup shares ownership of the preset, so tests can compare
// presets by pointer.
std::shared_ptr<ElementSetup> Entry(EElement element, ELayerType type,
                                    ECharMoveState move = ECharMoveState::Base) {
    auto preset = std::make_shared<CharLayerPreset>();
    preset->layerType = type;
    preset->moveState = move;
    auto setup = std::make_shared<ElementSetup>();
    setup->element = element;
    setup->characterPreset = preset;
    return setup;
}

// A level whose catalogue lists Fire twice (a light layer first, a lit one after), then Stone.
struct ElementsLibraryLookups : ::testing::Test {
    test::World world;
    // The two Fire entries differ in layer type and move state, so the winner can be told apart.
    std::shared_ptr<ElementSetup> firstFire = Entry(EElement::Fire, ELayerType::Light, ECharMoveState::Fly);
    std::shared_ptr<ElementSetup> secondFire = Entry(EElement::Fire, ELayerType::Lit, ECharMoveState::Giant);
    std::shared_ptr<ElementSetup> stone = Entry(EElement::Stone, ELayerType::Lit);
    ElementsLibrary& library = GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>();

    void SetUp() override {
        auto data = std::make_shared<ElementsDataSetup>();
        // The order matters: firstFire has to precede secondFire for the duplicate test.
        data->characterElementsSetup = {firstFire, secondFire, stone};
        library.elementsDataSetup = data;
    }
};

TEST_F(ElementsLibraryLookups, TheFirstEntryOfAKindWinsAndSharesItsPreset) {
    ElementData data;
    ASSERT_TRUE(ElementsLibrary::Instance()->TryGetElementSetup(EElement::Fire, data));
    EXPECT_EQ(data.characterPreset, firstFire->characterPreset);
    EXPECT_EQ(data.characterPreset->moveState, ECharMoveState::Fly);

    // data still holds Fire's preset here, so the null below shows that a miss clears the old
    // result.
    ASSERT_FALSE(library.TryGetElementSetup(EElement::Ice, data));
    EXPECT_EQ(data.characterPreset, nullptr);
}

TEST_F(ElementsLibraryLookups, TheTableIsMadeOnceAtTheFirstLookUp) {
    ElementData data;
    // Even a look-up that misses builds the table, here without Ice.
    ASSERT_FALSE(library.TryGetElementSetup(EElement::Ice, data));
    // Entries added after the first look-up are not seen: the table is never rebuilt.
    std::const_pointer_cast<ElementsDataSetup>(library.elementsDataSetup)
        ->characterElementsSetup.push_back(Entry(EElement::Ice, ELayerType::Lit));
    EXPECT_FALSE(library.TryGetElementSetup(EElement::Ice, data));
}

TEST_F(ElementsLibraryLookups, PresetsForAListAreAllOrNothingAndFollowTheListsOrder) {
    struct Case {
        std::vector<EElement> elements;
        bool found;
        std::vector<std::shared_ptr<const CharLayerPreset>> presets;
    };
    const auto fire = firstFire->characterPreset, stoneLayer = stone->characterPreset;
    // An empty list counts as found and gives an empty result, and a repeated element repeats its
    // preset. In the fourth case the miss on Ice comes last, yet the Fire and Stone presets found
    // before it are not returned.
    const Case cases[] = {
        {{EElement::Stone, EElement::Fire}, true, {stoneLayer, fire}},
        {{EElement::Fire, EElement::Stone, EElement::Fire}, true, {fire, stoneLayer, fire}},
        {{}, true, {}},
        {{EElement::Fire, EElement::Stone, EElement::Ice}, false, {}},
        {{EElement::Ice}, false, {}},
        {{EElement::None, EElement::Fire}, false, {}},
    };
    for (const Case& c : cases) {
        // What the caller held before must not survive a failed look-up.
        std::vector<std::shared_ptr<const CharLayerPreset>> presets{fire};
        EXPECT_EQ(library.TryGetElementSetup(c.elements, presets), c.found) << c.elements.size();
        EXPECT_EQ(presets, c.presets) << c.elements.size();
    }
}

// With no catalogue assigned, both forms of the look-up report a miss, and the library can still
// be asked.
TEST(LibraryWithoutCatalogue, FindsNothing) {
    test::World world;
    auto& library = GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>();
    ElementData data;
    std::vector<std::shared_ptr<const CharLayerPreset>> presets;
    EXPECT_FALSE(library.TryGetElementSetup(EElement::Fire, data));
    EXPECT_FALSE(library.TryGetElementSetup({EElement::Fire}, presets));
}

}  // namespace
