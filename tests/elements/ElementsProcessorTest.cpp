#include <gtest/gtest.h>

#include <vector>

#include "ads/OstrelGameConfig.h"
#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/CharElements.h"
#include "elements/Element.h"
#include "elements/ElementsProcessor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/World.h"

namespace {

using engine::GameObject;

// A level with a processor, a hero carrying an element store of the fixed four slots, and
// pickups placed by hand; the hero is moved by hand too.
class ElementsProcessorTest : public ::testing::Test {
protected:
    ElementsProcessorTest() {
        GameEventManager::Instance();
        processor = &GameObject::Create("ElementsProcessor").AddComponent<ElementsProcessor>();
        GameObject& heroObject = GameObject::Create("Hero");
        hero = &heroObject.AddComponent<Character>();
        store = &heroObject.AddComponent<CharElements>();
        store->maxElements = 100.f;
        HeroSlot::Set(hero, static_cast<CharMovement*>(nullptr));
        world.Step();
    }
    ~ElementsProcessorTest() override { HeroSlot::Clear(); }

    Element& Pickup(float x, float z, int slot, int amount) {
        GameObject& go = GameObject::Create("Pickup");
        go.transform().SetPosition({x, 3.f, z});  // height does not count
        auto& element = go.AddComponent<Element>();
        element.amountReceived = amount;
        element.Initiate(slot);
        return element;
    }
    void HeroAt(float x, float z) { hero->transform().SetPosition({x, 0.f, z}); }

    test::World world;
    ElementsProcessor* processor = nullptr;
    Character* hero = nullptr;
    CharElements* store = nullptr;
};

TEST_F(ElementsProcessorTest, ReachTheRadiusOfTheRemoteSettings) {
    const OstrelGameConfig config = OstrelGameConfig::Current();
    EXPECT_FLOAT_EQ(processor->Radius(), config.elementsRadius + config.characterRadius);
}

TEST_F(ElementsProcessorTest, PickupsWithinReachApplyOnceInRegistrationOrderAndHide) {
    const float r = processor->Radius();
    Element& fire = Pickup(0.f, 10.f, 0, 20);         // target, both amounts by half
    Element& ice = Pickup(r * 0.5f, 10.f, 1, 10);     // obstacle, same frame, after the first
    Element& edge = Pickup(r, 10.f, 2, 20);           // exactly at the radius: out of reach
    Element& far = Pickup(0.f, 10.f + 2 * r, 2, 20);  // not yet
    GameEventManager::Instance().OnGamePlayStarted();
    HeroAt(0.f, 10.f);
    world.Step();
    // +10 each from Fire, then -5 each from Ice: applied in order, not the other way round.
    EXPECT_FLOAT_EQ(store->First(), 0.05f);
    EXPECT_FLOAT_EQ(store->Second(), 0.05f);
    EXPECT_FALSE(fire.gameObject().activeSelf());
    EXPECT_FALSE(ice.gameObject().activeSelf());
    EXPECT_TRUE(edge.gameObject().activeSelf());
    EXPECT_TRUE(far.gameObject().activeSelf());
    // Staying in reach applies nothing again.
    world.Step(3);
    EXPECT_FLOAT_EQ(store->First(), 0.05f);
}

TEST_F(ElementsProcessorTest, OnlyWhatWasRegisteredBeforeTheStartIsCollectedUntilCombat) {
    Pickup(0.f, 5.f, 0, 20);
    GameEventManager::Instance().OnGamePlayStarted();
    Element& late = Pickup(0.f, 20.f, 0, 20);
    HeroAt(0.f, 20.f);
    world.Step();
    EXPECT_TRUE(late.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(store->First(), 0.f);
    // A second start takes the late one in, and keeps the first one's place as it was.
    GameEventManager::Instance().OnGamePlayStarted();
    world.Step();
    EXPECT_FALSE(late.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(store->First(), 0.1f);
    GameEventManager::Instance().OnCombatStarted();
    HeroAt(0.f, 5.f);
    world.Step();
    EXPECT_FALSE(processor->IsProcessing());
    EXPECT_FLOAT_EQ(store->First(), 0.1f);
}

TEST_F(ElementsProcessorTest, WithNothingRegisteredProcessingNeverStarts) {
    GameEventManager::Instance().OnGamePlayStarted();
    EXPECT_FALSE(processor->IsProcessing());
}

}  // namespace
