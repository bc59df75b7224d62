/*
 * Covers the three steps of an element preview: checking the stored values, dealing a level's run
 * slots, boss slots and element pair, and printing the deal as JSON. The deal is made with a real
 * ElementDealer built from fixture inputs, while the printing test fills in a Deal by hand. The
 * save check takes no store as an argument, so a test::World has to exist with the values already
 * written to it.
 */
#include <gtest/gtest.h>

#include "app/ElementPreview.h"
#include "elements/ElementDealerFixture.h"
#include "support/World.h"

namespace {

TEST(ElementPreview, PrintsOneObjectWithSlotsInOrder) {
    ElementPreview::Deal deal;
    deal.level = 7;
    deal.scene = "Level_03";
    auto fire = std::make_shared<ElementSpawnerSetupData>(EElement::Fire, true, 2);
    // Slots are shared pointers, so one object may fill two of them; it is still printed in full
    // each time.
    deal.run = {fire, std::make_shared<ElementSpawnerSetupData>(EElement::Cancel, false, 0), fire};
    deal.boss = {std::make_shared<ElementSpawnerSetupData>(EElement::Mercury, true, 1)};
    deal.pair = {EElement::Fire, EElement::None};
    // The text is compared whole, which makes the order of the keys and the lack of spaces part of
    // the format.
    EXPECT_EQ(ElementPreview::ToJson(deal),
              R"({"level":7,"scene":"Level_03","run":[{"element":"Fire","isTarget":true,"targetLevel":2},)"
              R"({"element":"Cancel","isTarget":false,"targetLevel":0},)"
              R"({"element":"Fire","isTarget":true,"targetLevel":2}],)"
              R"("boss":[{"element":"Mercury","isTarget":true,"targetLevel":1}],"pair":["Fire","None"]})");
}

TEST(ElementPreview, DealsAsALevelStartsAndShowsTheRenumbering) {
    // The boss fights with the run's two obstacle elements; ordering them for the boss renumbers
    // those run slots, lit element first, as the level's enemy set-up does.
    test::DealInputs in;
    in.owned = {EElement::Fire, EElement::Stone, EElement::Ice};
    in.layers = {{EElement::Fire, ELayerType::Light},
                 {EElement::Stone, ELayerType::Light},
                 {EElement::Ice, ELayerType::Lit}};
    in.opened[0] = {{EElement::Fire, 1}};
    in.setup.twoElementsFactor = 1.f;
    in.slots = {{test::Target(), test::Obstacle(), test::Obstacle()}};
    ElementDealer dealer = in.Dealer(3);
    const ElementPreview::Deal deal = ElementPreview::DealLevel(3, "Level_01", dealer);
    ASSERT_EQ(deal.run.size(), 3u);
    EXPECT_EQ(deal.run[0]->element, EElement::Fire);
    // A single element stays a list of one and is not filled up with None.
    EXPECT_EQ(deal.pair, (std::vector<EElement>{EElement::Fire}));
    ASSERT_EQ(deal.boss.size(), 2u);
    // The order of the two obstacles is left open, so the expected number is chosen by element:
    // Ice, the lit one, gets 1 and Stone gets 2. Slot 0 is the target and is checked separately.
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(deal.run[i]->targetLevel, deal.run[i]->element == EElement::Ice ? 1 : 2);
    EXPECT_EQ(deal.run[0]->targetLevel, 1);
}

// Separates kinds of damage: text cut off in the middle is "damaged", readable JSON holding a
// string where a list belongs has "the wrong form", and well-formed data can still name an element
// that does not exist or a level below 1. The [0] in a message is the position in the stored list.
TEST(ElementPreview, DamagedSaveIsNamedKeyByKey) {
    struct Case {
        const char* key;
        const char* stored;
        const char* error;  // empty: the save is sound
    } cases[] = {
        {"GeneratorUsedItems", R"({"m_Version":"1","m_Value":[{"element":2,"weight":3}]})", ""},
        {"GeneratorUsedItems", R"({"m_Version":"1","m_Value":[{"element":99,"weight":3}]})",
         "stored value 'GeneratorUsedItems' [0] names element 99, which does not exist"},
        {"GeneratorCombinationItems", R"({"m_Version":"1","m_Value":[{"elements":[0,-1]}]})",
         "stored value 'GeneratorCombinationItems' [0] names element -1, which does not exist"},
        {"BossGeneratorOpenedItems", R"({"m_Version":"1","m_Value":"Fire"})",
         "stored value 'BossGeneratorOpenedItems' has the wrong form"},
        {"Inventory", R"({"m_Version":"1","m_Val)", "stored value 'Inventory' is damaged"},
        {"level", R"({"m_Version":"1","m_Value":0})", "stored value 'level' is 0; levels start at 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new world for each row keeps one row's bad value out of the next, which matters
        // because exactly one error is expected.
        test::World world;
        world.store.SetString(c.key, c.stored);
        std::vector<std::string> errors;
        const bool sound = ElementPreview::CheckSave(errors);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(sound);
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_FALSE(sound);
            ASSERT_EQ(errors.size(), 1u);
            // rfind with position 0 tests for a prefix, so the message may go on with details. An
            // empty prefix would match everything, which is why sound saves have their own branch.
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        }
    }
}

}  // namespace
