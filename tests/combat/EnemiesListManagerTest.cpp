/*
 * Checks how the bosses of successive levels are chosen and how wins add up to a new skin. Each
 * win adds pieces to currentSkin in PlayerData, at a rate read from a table for the current level.
 * The win that would reach 100 shows the next skin on its boss, and beating that boss leads to an
 * offer whose answer releases the win's callback. The fixture places the catalogue and one roster;
 * the tests set the level, call Beat, then read PlayerData and PlayerInventory. The rotation and
 * the piece count are also read back from the store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/EnemiesListManager.h"
#include "combat/NewSkinReward.h"
#include "inventory/ItemDataSkins.h"
#include "inventory/ItemsManager.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "support/AdsTestSdk.h"
#include "support/InventoryFixture.h"
#include "support/World.h"

using engine::GameObject;

namespace {

// Entry i is the number of levels the i-th skin takes, and a win is worth 100 divided by that
// entry, rounded up: 3 levels give 34 pieces, 5 give 20.
std::shared_ptr<const EnemiesListSetup> Table(std::vector<int> levels) {
    auto setup = std::make_shared<EnemiesListSetup>();
    setup->levelsToNewSkin = std::move(levels);
    return setup;
}

// The roster of a level over the small catalogue: Hero owned from the start and never a boss,
// Shark and then Pig to be won.
class EnemiesListManagerTest : public ::testing::Test {
protected:
    EnemiesListManagerTest() {
        inventorytest::Place(catalogue);
        roster = &GameObject::Create("EnemiesListManager").AddComponent<EnemiesListManager>();
        roster->excludeSkins = {ESkin::Hero};
        roster->enemiesListSetups = {Table({3, 3, 3})};  // 34 pieces a win
    }

    // Writes the same file name each time and starts the SDK again, so a test can switch variants
    // while the roster stays as it is.
    void RemoteVariant(int variant) {
        engine::SdkOptions options = adstest::Options();
        options.remoteConfigFile =
            dir.Write("remote.json", "{\"enemiesListVariant\": " + std::to_string(variant) + "}");
        adstest::StartSdk(options);
    }
    static PlayerData& Data() { return PlayerData::Instance(); }
    static void SetLevel(int level) { Data().level.SetValue(level); }
    // The boss is beaten; whether its callback ran before this returned.
    bool Beat() {
        // The callback may run inside NextEnemy or only when a held offer is answered, so the
        // count is compared across the call.
        const int before = callbacks;
        roster->NextEnemy([this] { ++callbacks; });
        return callbacks > before;
    }
    // Offers are kept to be answered later, as a panel would.
    void HoldOffers() {
        NewSkinReward::SetShower(
            [this](NewSkinReward::Answer answer) { offers.push_back(std::move(answer)); });
    }

    // Declared first, so it is constructed before the catalogue and destroyed after it.
    test::World world;
    adstest::TempDir dir;
    inventorytest::SmallCatalogue catalogue;
    EnemiesListManager* roster = nullptr;
    // Calling an entry with true takes the skin with the advert. The win's callback waits until
    // the entry is called.
    std::vector<NewSkinReward::Answer> offers;
    int callbacks = 0;  // wins that went on to their result
};

TEST_F(EnemiesListManagerTest, PiecesPerWinFollowTheLevelsOfEachSkinAndTheLastEntryForEver) {
    roster->enemiesListSetups = {Table({3, 5})};
    // Entry 3 covers levels 1 to 3 and entry 5 the next five, 4 to 8. From level 9 on the last
    // entry holds, and level 0 is read like level 1.
    const std::pair<int, int> cases[] = {{1, 34}, {3, 34}, {4, 20}, {8, 20}, {9, 20}, {500, 20}, {0, 34}};
    for (const auto& [level, pieces] : cases) {
        SetLevel(level);
        EXPECT_EQ(roster->GetPiecesPerLevel(), pieces) << "level " << level;
    }
    // 100 is the count, whatever maxPieces says.
    roster->maxPieces = 300;
    roster->enemiesListSetups = {Table({7})};
    // 100 / 7 is 14.3, rounded up to 15; a count of 300 would have given 43.
    EXPECT_EQ(roster->GetPiecesPerLevel(), 15);
}

TEST_F(EnemiesListManagerTest, TheRemoteVariantPicksTheTableAndOneItDoesNotHaveUsesTheLastWithOneLogLine) {
    roster->enemiesListSetups = {Table({1}), Table({2}), Table({4})};
    SetLevel(1);
    struct Case {
        int variant;
        int pieces;
    };
    // Tables of 1, 2 and 4 levels give 100, 50 and 25 pieces, so the number alone tells which
    // table was picked.
    for (const Case& c : {Case{0, 100}, Case{1, 50}, Case{2, 25}}) {
        RemoteVariant(c.variant);
        EXPECT_EQ(roster->GetPiecesPerLevel(), c.pieces) << "variant " << c.variant;
    }
    const auto toldOf = [&] {
        int lines = 0;
        for (const auto& line : world.log.Lines())
            lines += line.text.find("enemiesListVariant") != std::string::npos ? 1 : 0;
        return lines;
    };
    EXPECT_EQ(toldOf(), 0);
    // An index past the end and one below zero both fall back to the last table. Four reads over
    // two such variants leave a single log line, so the message is repeated neither for each read
    // nor for each new value.
    for (int variant : {3, -1}) {
        RemoteVariant(variant);
        EXPECT_EQ(roster->GetPiecesPerLevel(), 25) << "variant " << variant;
        EXPECT_EQ(roster->GetPiecesPerLevel(), 25);
    }
    EXPECT_EQ(toldOf(), 1);
}

TEST_F(EnemiesListManagerTest, TheRotationStartsWithTheOwnedSkinsThatAreNotExcludedOrElseTheNextToWin) {
    struct Case {
        const char* name;
        std::vector<ESkin> exclude;
        bool ownsPig;
        std::vector<ESkin> rotation;
    };
    // The rows share one inventory and Pig is not taken back between them, so the row without Pig
    // has to come first. The last row adds Pig again and still expects it once.
    const Case cases[] = {
        {"only excluded skins owned", {ESkin::Hero}, false, {ESkin::Shark}},
        {"an owned skin left", {ESkin::Hero}, true, {ESkin::Pig}},
        {"nothing excluded", {}, true, {ESkin::Hero, ESkin::Pig}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the rotation in memory and in the store makes the next GetCurrentEnemySkin
        // build it again from the owned skins.
        Data().enemiesList.SetValue({});
        Data().enemiesList.Save();
        if (c.ownsPig) PlayerInventory::Instance().AddSkinToInventory(catalogue.pig, false, false, false);
        roster->excludeSkins = c.exclude;
        SetLevel(1);
        EXPECT_EQ(roster->GetCurrentEnemySkin(), c.rotation.front());
        EXPECT_EQ(Data().enemiesList.Value(), c.rotation);
        // Stored at once, so the next level meets the same rotation.
        PlayerPrefsData<std::vector<ESkin>> stored("EnemiesList", {});
        EXPECT_EQ(stored.Value(), c.rotation);
    }
}

TEST_F(EnemiesListManagerTest, TheThirdBossWearsTheNextSkinAndBeatingItGrantsTheSkinAndStartsTheCountAgain) {
    HoldOffers();
    // Without an owned skin that may fight, the rotation would start with Shark, the next to win,
    // and an ordinary boss would look the same as the one wearing the new skin.
    PlayerInventory::Instance().AddSkinToInventory(catalogue.pig, false, false, false);  // rotation: Pig
    for (int level = 1; level <= 2; ++level) {
        SetLevel(level);
        EXPECT_FALSE(roster->IsNewSkinNext());
        EXPECT_EQ(roster->GetCurrentEnemySkin(), ESkin::Pig);
        EXPECT_TRUE(Beat()) << "no offer: the win goes on at once";
        EXPECT_EQ(Data().currentSkin.Value(), 34 * level);
    }
    EXPECT_TRUE(offers.empty());

    SetLevel(3);
    // Two wins left 68 pieces, and 68 + 34 = 102 reaches 100, so this win completes the skin.
    ASSERT_TRUE(roster->IsNewSkinNext());
    EXPECT_EQ(roster->GetCurrentEnemySkin(), ESkin::Shark) << "the boss shows the skin about to be won";
    EXPECT_FALSE(Beat()) << "the win waits for the offer";
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(Data().enemiesList.Value(), (std::vector<ESkin>{ESkin::Pig, ESkin::Shark}));
    EXPECT_EQ(roster->NextSkinOnPointer(), ESkin::Shark) << "not granted before the answer";

    offers[0](true);
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(Data().currentSkin.Value(), 0);
    EXPECT_TRUE(Data().skinsShow.Value().showSkins);
    EXPECT_EQ(roster->NextSkinOnPointer(), ESkin::Pig);
    const auto selected = PlayerInventory::Instance().GetSelectedItemByType(ItemType::Skins);
    EXPECT_EQ(selected, catalogue.shark) << "taken with the advert, the skin is worn at once";
    // With -1 as the default, a 0 can only come from the store.
    PlayerPrefsData<int> storedPieces("CurrentSkin", -1);
    EXPECT_EQ(storedPieces.Value(), 0);

    // The rotation goes on through both.
    SetLevel(4);
    EXPECT_EQ(roster->GetCurrentEnemySkin(), ESkin::Pig);
    EXPECT_TRUE(Beat());
    // The level is still 4: the win itself moves the rotation on, not the level number.
    EXPECT_EQ(roster->GetCurrentEnemySkin(), ESkin::Shark);
}

TEST_F(EnemiesListManagerTest, WithNobodyToShowTheOfferTheSkinIsClaimedLockedAtOnce) {
    // 99 + 34 passes 100, so the first win already completes a skin. The surplus is dropped and
    // the count goes back to 0.
    Data().currentSkin.SetValue(99);
    SetLevel(1);
    ASSERT_TRUE(roster->IsNewSkinNext());
    EXPECT_TRUE(Beat());
    EXPECT_EQ(Data().currentSkin.Value(), 0);
    // The skin joins the rotation even though the pointer has already moved past it.
    EXPECT_EQ(Data().enemiesList.Value().back(), ESkin::Shark);
    EXPECT_EQ(roster->NextSkinOnPointer(), ESkin::Pig);
    const PlayerData::ItemSaveData* record = nullptr;
    for (const auto& r : Data().inventory.Value())
        if (r.id == catalogue.shark->id) record = &r;
    ASSERT_NE(record, nullptr) << "the skin is owned";
    EXPECT_TRUE(record->isRewarded) << "claimed without the advert, it waits locked";
    EXPECT_FALSE(record->isSelected);
}

TEST_F(EnemiesListManagerTest, WithEverySkinWonThePiecesClimbOnAndNoOfferComes) {
    HoldOffers();
    // Moves the pointer past Shark and Pig, so there is no next skin to offer. Owning the two is
    // arranged separately below.
    ItemsManager::Instance().MovePointer(ItemType::Skins, 2);
    ASSERT_FALSE(roster->NextSkinOnPointer().has_value());
    Data().currentSkin.SetValue(90);
    PlayerInventory::Instance().AddSkinToInventory(catalogue.shark, false, false, false);
    PlayerInventory::Instance().AddSkinToInventory(catalogue.pig, false, false, false);
    ASSERT_EQ(roster->GetCurrentEnemySkin(), ESkin::Shark);  // rotation: Shark, Pig
    for (int win = 1; win <= 3; ++win) {
        EXPECT_FALSE(roster->IsNewSkinNext());
        EXPECT_TRUE(Beat());
    }
    EXPECT_TRUE(offers.empty());
    // With no skin left to complete, the count is not reset at 100: 90 + 102 = 192.
    EXPECT_EQ(Data().currentSkin.Value(), 90 + 3 * 34);
    // Each win moves the front boss to the back: Shark, Pig becomes Pig, Shark, then Shark, Pig,
    // and after the third win Pig, Shark.
    EXPECT_EQ(Data().enemiesList.Value(), (std::vector<ESkin>{ESkin::Pig, ESkin::Shark}));
}

}  // namespace
