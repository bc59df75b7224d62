/*
 * Checks that the yes/no gates for ads, popups, rewards and element options follow the stored
 * level, the owned items and the remote settings. A test stores player data through SetLevel or
 * Own, may restart the SDK with a remote file, and then asks the gates, which answer from the
 * state at that moment. The fixture starts the SDK with its usual test options before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/OstrelManager.h"
#include "common/ItemType.h"
#include "persistence/PlayerData.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

using adstest::Options;
using adstest::StartSdk;

namespace {

class OstrelManagerTest : public adstest::AdsTest {
protected:
    void SetUp() override { StartSdk(); }

    static void SetLevel(int level) { PlayerData::Instance().level.SetValue(level); }
    // Replaces the whole inventory rather than adding to it: Own(3, 1) stores skin0, element0,
    // element1, element2.
    static void Own(int elements, int skins) {
        std::vector<PlayerData::ItemSaveData> items;
        // Interleaved, so a count that stops early or reads only one end would show.
        for (int i = 0; i < std::max(elements, skins); ++i) {
            if (i < skins) items.push_back({.id = "skin" + std::to_string(i), .itemType = ItemType::Skins});
            if (i < elements)
                items.push_back({.id = "element" + std::to_string(i), .itemType = ItemType::Elements});
        }
        PlayerData::Instance().inventory.SetValue(std::move(items));
    }
    // Restarts the SDK with this JSON as its remote settings; a setting it leaves out has its
    // default again, whatever an earlier call sent.
    void UseRemote(const std::string& json) {
        engine::SdkOptions options = Options();
        options.remoteConfigFile = _dir.Write("remote.json", json);
        StartSdk(options);
    }

    test::World world;
    adstest::TempDir _dir;
};

TEST_F(OstrelManagerTest, LevelGatesWithTheDefaultSettings) {
    struct Case {
        int level;
        bool banner, interstitial, rateApp;
    };
    // Level 1 shows no banner; interstitials wait for level 3; winning level 1 stores level 2,
    // which brings the rate-app popup.
    const Case cases[] = {
        {1, false, false, false}, {2, true, false, true}, {3, true, true, true}, {10, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        EXPECT_EQ(OstrelManager::IsShowBanner(), c.banner);
        EXPECT_EQ(OstrelManager::IsInterStartLevelEnded(), c.interstitial);
        EXPECT_EQ(OstrelManager::IsRateAppPopup(), c.rateApp);
    }
    EXPECT_FALSE(OstrelManager::IsCancelElementEnabled());
    EXPECT_FALSE(OstrelManager::IsUseElementsHud());
}

TEST_F(OstrelManagerTest, NewElementRewardCountsOnlyElementItems) {
    struct Case {
        int elements, skins;
        bool expected;
    };
    // By default the gate is shut at three elements and open at four. Three elements with six
    // skins, or nine skins alone, would pass if skins counted.
    const Case cases[] = {{0, 0, false}, {3, 0, false}, {3, 6, false}, {0, 9, false},
                          {4, 0, true},  {4, 2, true},  {7, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.elements) + " elements, " + std::to_string(c.skins) + " skins");
        Own(c.elements, c.skins);
        EXPECT_EQ(OstrelManager::IsNewElementReward(), c.expected);
    }
}

TEST_F(OstrelManagerTest, RemoteSettingsMoveTheGates) {
    UseRemote(
        R"({"bannerStartLevel": 5, "interStartLevel": 0, "rateStartLevel": 4, "elementRewardStartFrom": 1,
                  "isCancelElementEnabled": 1, "isUseElementsHud": 1})");
    // Level 4 is below the banner's 5 but equal to rateStartLevel. The banner opens at its own
    // number and the popup only above its number, so both are shut at 4 and open at 5.
    SetLevel(4);
    EXPECT_FALSE(OstrelManager::IsShowBanner());
    EXPECT_FALSE(OstrelManager::IsRateAppPopup());
    SetLevel(5);
    EXPECT_TRUE(OstrelManager::IsShowBanner());
    EXPECT_TRUE(OstrelManager::IsRateAppPopup());
    // With the start level at 0 even level 1 gets interstitials, which the defaults refuse.
    SetLevel(1);
    EXPECT_TRUE(OstrelManager::IsInterStartLevelEnded());
    Own(1, 0);
    EXPECT_TRUE(OstrelManager::IsNewElementReward());
    // The element from the call before is gone, and the skin does not stand in for it.
    Own(0, 1);
    EXPECT_FALSE(OstrelManager::IsNewElementReward());
    EXPECT_TRUE(OstrelManager::IsCancelElementEnabled());
    EXPECT_TRUE(OstrelManager::IsUseElementsHud());

    // The two switches are on at exactly 1, not at any other value.
    for (int value : {2, -1}) {
        SCOPED_TRACE(value);
        const std::string v = std::to_string(value);
        UseRemote(R"({"isCancelElementEnabled": )" + v + R"(, "isUseElementsHud": )" + v + "}");
        EXPECT_FALSE(OstrelManager::IsCancelElementEnabled());
        EXPECT_FALSE(OstrelManager::IsUseElementsHud());
    }
}

TEST_F(OstrelManagerTest, GatesFollowTheStoredLevelAndNewRemoteDataAtOnce) {
    SetLevel(2);
    EXPECT_TRUE(OstrelManager::IsShowBanner());
    // Remote data that arrives later is seen by the very next read.
    engine::SdkOptions options = Options();
    // Until the delay passes the default settings hold, so level 2 keeps its banner; after 30
    // frames the file's start level of 3 applies and takes it away.
    options.initDelaySeconds = 0.5f;
    options.remoteConfigFile = _dir.Write("remote.json", R"({"bannerStartLevel": 3})");
    StartSdk(options);
    EXPECT_TRUE(OstrelManager::IsShowBanner());
    adstest::Frames(30);
    EXPECT_FALSE(OstrelManager::IsShowBanner());
    SetLevel(3);
    EXPECT_TRUE(OstrelManager::IsShowBanner());
}

}  // namespace
