/*
 * Checks the saved player state: its defaults, the exact text of its records, and what a restart
 * keeps or drops. A test world supplies the settings store and PlayerData::Instance() works on it,
 * so the tests change fields, save them and read the store back. Restarts are imitated by ending
 * one world and starting another over a store that outlives both. A field's new value reaches the
 * store only when it is saved, and several tests depend on that difference.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/Version.h"
#include "platform/sdk/LocalSdk.h"
#include "support/World.h"

namespace {

class PlayerDataTest : public ::testing::Test {
protected:
    test::World world;
};

TEST_F(PlayerDataTest, AFreshInstallStartsFromTheDefaults) {
    PlayerData& d = PlayerData::Instance();
    EXPECT_EQ(d.gameObject().name(), "[PlayerData]");
    EXPECT_EQ(d.level.Value(), 1);
    EXPECT_EQ(d.Money(), 0);
    EXPECT_EQ(d.charInfo.Value().levelHealth, 1);
    EXPECT_EQ(d.charInfo.Value().levelDamage, 1);
    EXPECT_EQ(d.charInfo.Value().levelAttackSpeed, 1);
    EXPECT_TRUE(d.settings.Value().isSoundEnable);
    EXPECT_TRUE(d.settings.Value().isVibrationEnable);
    EXPECT_TRUE(d.inventory.Value().empty());
    EXPECT_TRUE(d.enemiesList.Value().empty());
    EXPECT_TRUE(d.generatorOpenedItems.Value().empty());
    EXPECT_TRUE(d.bossGeneratorCombinationItems.Value().empty());
    EXPECT_EQ(d.appInfo.Value().version, engine::Application::version());
    EXPECT_EQ(d.dateTimeReward.Value().dateTimeString, "06/20/2021 18:30:25");
    // A fresh default carries both the text and the matching time. After a reload only the text
    // comes back, as the restart test shows.
    EXPECT_EQ(d.dateTimeIncome.Value().dateTime, engine::DateTime::FromCivil(2021, 6, 20, 18, 30, 25));
    EXPECT_TRUE(d.pumpingEnabled);
    EXPECT_FALSE(d.IncomeShow);
    // Nothing is written by setting up.
    EXPECT_TRUE(world.store.Keys().empty());
}

TEST_F(PlayerDataTest, SetMoneyReportsAgainstTheOldBalanceAndStoresTheNewOne) {
    PlayerData& d = PlayerData::Instance();
    std::vector<std::pair<int, int>> heard;  // change, balance before it
    int key = 0;
    // The handler receives the change and the balance before it, and Money() must still return
    // that old balance while it runs.
    PlayerData::MoneyChanged().Add(&key, [&](int change, int before) {
        heard.emplace_back(change, before);
        EXPECT_EQ(d.Money(), before) << "raised before the balance changes";
    });
    d.SetMoney(100);
    // SetMoney adds its argument to the balance and does not replace it: 0 + 100 - 30 leaves 70.
    d.SetMoney(-30);
    EXPECT_EQ(d.Money(), 70);
    EXPECT_EQ(world.store.GetString("Money"),
              R"({"m_Version":")" + engine::Application::version() + R"(","m_Value":70})");
    d.SetMoney(0);
    EXPECT_EQ(d.GetMoney(), 70);
    // Zero reports nothing.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{100, 0}, {-30, 100}}));
}

TEST_F(PlayerDataTest, ResetDataStoresEveryDefaultAndDropsOldSubscriptions) {
    PlayerData& d = PlayerData::Instance();
    d.level.SetValue(8);
    d.level.Save();
    int heard = 0;
    // Subscribed after the save above, so that save is not counted. ResetData stores level again,
    // so heard stays 0 only if the subscription is dropped before that store.
    d.level.OnSaved.Add(&heard, [&](int) { ++heard; });
    PlayerData::ResetData();
    EXPECT_EQ(d.level.Value(), 1);
    EXPECT_EQ(heard, 0);
    const std::string v = engine::Application::version();
    EXPECT_EQ(world.store.GetString("level"), R"({"m_Version":")" + v + R"(","m_Value":1})");
    EXPECT_EQ(
        world.store.GetString("CharInfo"),
        R"({"m_Version":")" + v + R"(","m_Value":{"levelHealth":1,"levelDamage":1,"levelAttackSpeed":1}})");
    EXPECT_EQ(world.store.GetString("Settings"),
              R"({"m_Version":")" + v + R"(","m_Value":{"isSoundEnable":true,"isVibrationEnable":true}})");
    EXPECT_EQ(world.store.GetString("DateTimeIncome"),
              R"({"m_Version":")" + v + R"(","m_Value":{"dateTimeString":"06/20/2021 18:30:25"}})");
    EXPECT_EQ(world.store.GetString("Inventory"), R"({"m_Version":")" + v + R"(","m_Value":[]})");
    // Adding or removing a stored field changes this count, so the number has to be updated with
    // it.
    EXPECT_EQ(world.store.Keys().size(), 25u);  // one record per stored field
}

// What a stopped game left of a level's takings is banked once as the next one starts; what the
// balance could not hold, or a negative amount from a damaged save, is dropped, never banked.
TEST_F(PlayerDataTest, TakingsLeftByAStoppedGameAreBankedOnceAtTheNextStart) {
    struct Case {
        const char* what;
        int balance, unbanked;
        bool banked;
        int after;
    };
    const Case cases[] = {
        {"a won level's money", 100, 250, true, 350},
        {"none", 100, 0, false, 100},
        {"negative", 100, -5, false, 100},
        {"more than the balance can hold", 100, std::numeric_limits<int>::max(), false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside both worlds, so the records written in the first are still there for
        // the second.
        engine::MemorySettingsStore store;
        {
            test::World before;
            // The world brings a store of its own, so the shared one is set after the world is
            // built and before Instance() is first called in it.
            engine::PlayerPrefs::SetStore(&store);
            PlayerData& d = PlayerData::Instance();
            d.SetMoney(c.balance);
            d.moneyAmountReceived.SetValue(c.unbanked);
            // Keeps the level's takings under UnbankedLevelMoney without touching the balance, as
            // if the game stopped before they were paid out.
            d.StoreLevelMoney();
        }
        test::World after;
        engine::PlayerPrefs::SetStore(&store);
        PlayerData& d = PlayerData::Instance();
        EXPECT_EQ(d.BankUnbankedLevelMoney(), c.banked);
        EXPECT_EQ(d.Money(), c.after);
        // A second call finds nothing left, in the dropped cases too, so a bad amount is not tried
        // again.
        EXPECT_FALSE(d.BankUnbankedLevelMoney()) << "banked once";
        EXPECT_EQ(d.Money(), c.after);
        EXPECT_EQ(d.unbankedLevelMoney.Value(), 0);
        // The zero must be in the store and not just in memory, or the next start would read the
        // old amount back.
        EXPECT_NE(store.GetString("UnbankedLevelMoney").find(R"("m_Value":0})"), std::string::npos)
            << store.GetString("UnbankedLevelMoney");
    }
}

// Banked by the result screen, the takings are dropped from the store, so no start banks them again.
TEST_F(PlayerDataTest, BankedTakingsAreNotBankedAgain) {
    PlayerData& d = PlayerData::Instance();
    d.moneyAmountReceived.SetValue(80);
    d.StoreLevelMoney();
    // Pays the takings in as the result screen does. Without the call that follows, the stored 80
    // would be banked too and the balance would reach 160.
    d.SetMoney(d.moneyAmountReceived.Value());
    d.ForgetStoredLevelMoney();
    EXPECT_FALSE(d.BankUnbankedLevelMoney());
    EXPECT_EQ(d.Money(), 80);
}

TEST_F(PlayerDataTest, ClearAllEmptiesEveryKey) {
    PlayerData& d = PlayerData::Instance();
    // Saving first gives ClearAll records to empty. Afterwards level reads 0, not the default 1,
    // so clearing is not the same as ResetData.
    d.SaveAll();
    d.ClearAll();
    for (const std::string& key : world.store.Keys()) EXPECT_EQ(world.store.GetString(key), "") << key;
    EXPECT_EQ(d.level.Value(), 0);
}

// A plain TEST, because the fixture would hold one world for the whole test and a restart needs
// two in turn.
TEST(PlayerDataRestart, ValuesSurviveARestartAndTheMemoryFlagsDoNot) {
    engine::MemorySettingsStore store;
    {
        test::World world;
        world.store.SetString("seed", "");
        engine::PlayerPrefs::SetStore(&store);
        PlayerData& d = PlayerData::Instance();
        d.level.SetValue(4);
        d.level.Save();
        d.spawnIndex.SetValue(2);  // changed but never saved
        PlayerData::Date date;
        date.dateTime = engine::DateTime::FromCivil(2026, 12, 23, 10, 0, 0);
        date.dateTimeString = date.dateTime.ToString();
        d.dateTimeIncome.SetValue(date);
        d.dateTimeIncome.Save();
        // The values follow the order id, isSelected, isEquipped, isRewarded, itemType, as the
        // stored text checked at the end shows.
        PlayerData::ItemSaveData item{"fire", true, false, false, ItemType::Elements};
        d.inventory.SetValue({item, {"shark", false, true, true, ItemType::Skins}});
        d.inventory.Save();
        d.enemiesList.SetValue({ESkin::Pig, ESkin::Clown});
        d.enemiesList.Save();
        d.pumpingEnabled = false;
        d.IncomeShow = true;
    }
    test::World world;
    engine::PlayerPrefs::SetStore(&store);
    PlayerData& d = PlayerData::Instance();
    EXPECT_EQ(d.level.Value(), 4);
    EXPECT_EQ(d.spawnIndex.Value(), 0);
    // Only the text form of the date is stored, so after a reload dateTime is zero until something
    // parses dateTimeString again.
    EXPECT_TRUE(d.dateTimeIncome.Value().dateTime.IsZero());
    EXPECT_EQ(d.dateTimeIncome.Value().dateTimeString, "12/23/2026 10:00:00");
    ASSERT_EQ(d.inventory.Value().size(), 2u);
    EXPECT_EQ(d.inventory.Value()[1].id, "shark");
    EXPECT_EQ(d.inventory.Value()[1].itemType, ItemType::Skins);
    EXPECT_TRUE(d.inventory.Value()[1].isRewarded);
    EXPECT_EQ(d.enemiesList.Value(), (std::vector<ESkin>{ESkin::Pig, ESkin::Clown}));
    EXPECT_TRUE(d.pumpingEnabled);
    EXPECT_FALSE(d.IncomeShow);
    // Enum values are stored as numbers, Elements as 0, so renumbering ItemType would change what
    // existing saves mean.
    EXPECT_NE(
        store.GetString("Inventory")
            .find(R"({"id":"fire","isSelected":true,"isEquipped":false,"isRewarded":false,"itemType":0})"),
        std::string::npos);
}

TEST(DateTime, WritesAndParsesOneFixedForm) {
    struct Case {
        const char* text;
        bool valid;
    };
    // 2024 is a leap year and 2023 is not, which splits the two 29 February rows. The other
    // refusals are a 13th month, a missing time, trailing text and empty text.
    const Case cases[] = {{"06/20/2021 18:30:25", true},     {"02/29/2024 00:00:00", true},
                          {"12/31/9999 23:59:59", true},     {"02/29/2023 00:00:00", false},
                          {"13/01/2021 00:00:00", false},    {"06/20/2021", false},
                          {"06/20/2021 18:30:25 PM", false}, {"", false}};
    for (const Case& c : cases) {
        auto parsed = engine::DateTime::Parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed) EXPECT_EQ(parsed->ToString(), c.text);
    }
    EXPECT_EQ(engine::DateTime().ToString(), "01/01/0001 00:00:00");
    auto a = engine::DateTime::FromCivil(2021, 6, 20, 18, 30, 25);
    // Twelve days after 20 June is day 32 of a 30-day month, so the sum must carry into 2 July.
    EXPECT_EQ(a.AddSeconds(3600 * 24 * 12).ToString(), "07/02/2021 18:30:25");
}

}  // namespace
