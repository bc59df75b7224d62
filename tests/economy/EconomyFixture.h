/*
 * Sets up the level that the economy tests run in: ready-made price and value curves, a fixture
 * that fixes the clock and starts the SDK, and a component that records what the hub announces. A
 * test places a controller, writes level, money and upgrade levels straight into the stored player
 * data, then calls the controller and compares the outcome with literal numbers. The recorder
 * hears only events raised after it is added, so it has to be in place before the call under test.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/GameEventManager.h"
#include "economy/PumpingController.h"
#include "economy/PumpingEnemy.h"
#include "economy/SetupEnemyPumping.h"
#include "economy/Setup_Pumping.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

namespace economytest {

// The worked example's damage price curve (100, 150, 200, 275, 350, 450, …) and a cheaper health
// curve (50, 60, 70, …), both offered from level 1.
inline std::shared_ptr<Setup_Pumping> Upgrades() {
    auto s = std::make_shared<Setup_Pumping>();
    // Cool-down after an advert, in seconds. At exactly 60 seconds the advert is still held back;
    // at 61 it is offered again.
    s->timeStartingReward = 60;
    s->initialHealth = 100.f;
    s->initialDamage = 10.f;
    s->initialAdrenalinMultiplier = 3.f;
    s->levelStartDemage = 1;
    // Damage by level runs 10, 12, 14, 16, 19, 22: three level-ups of 2, then the increment grows
    // by 1.
    s->demageUp = 2.f;
    s->demageStep = 3;
    s->demageUpStep = 1.f;
    s->priceDemageStart = 100;
    s->priceUpLevelDemage = 50;
    s->priceStepDemage = 2;
    s->priceUpStepDemage = 25;
    s->levelStartHealth = 1;
    // Health by level runs 100, 120, 140, 165, 190, 220, as the increment grows by 5 after two
    // level-ups.
    s->healthUp = 20.f;
    s->healthStep = 2;
    s->healthUpStep = 5.f;
    s->priceHealthStart = 50;
    s->priceUpLevelHealth = 10;
    // A step of 0 raises the increment once, on the first level-up; with a raise of 0 the price
    // simply climbs by 10 a level.
    s->priceStepHealth = 0;
    s->priceUpStepHealth = 0;
    return s;
}

// The worked example's boss damage curve (10, 12, 14, 16, 19, 22, 25, 29).
inline std::shared_ptr<SetupEnemyPumping> BossCurves() {
    auto s = std::make_shared<SetupEnemyPumping>();
    s->demageStart = 10.f;
    s->demageUp = 2.f;
    s->demageStep = 3;
    s->demageUpStep = 1.f;
    s->healthStart = 150.f;
    s->healthUp = 30.f;
    s->healthStep = 5;
    s->healthUpStep = 10.f;
    return s;
}

inline std::vector<std::string> Errors(const engine::LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    return errors;
}

// A level's economy under a fresh engine: the player data in memory, the SDK started with the
// shipped remote defaults (variant 1 of each curve), rewarded videos watched to the end.
class EconomyTest : public ::testing::Test {
protected:
    EconomyTest() {
        // A day well after the stored dates' default (2021), as on any phone today.
        world.clock.Set(engine::Clock::TimePoint{std::chrono::seconds(1798761600)});  // 2027-01-01
        adstest::StartSdk();
    }

    // Starts the SDK again with these remote settings over the shipped defaults.
    void UseRemote(const std::string& json) {
        engine::SdkOptions options = adstest::Options();
        // The options carry a file, not the text, so the settings are written out before the SDK
        // starts. Objects already placed stay, which lets a test switch variants under a live
        // controller.
        options.remoteConfigFile = _dir.Write("remote.json", json);
        adstest::StartSdk(options);
    }

    // The variant index counts from 0 and defaults to 1, so tests that need just one curve pass it
    // twice. The reference holds until the game object is destroyed.
    PumpingController& PlaceUpgrades(Setup_Pumping::Variants variants) {
        auto& c = engine::GameObject::Create("PumpingController").AddComponent<PumpingController>();
        c.characterSetup = std::move(variants);
        return c;
    }
    PumpingEnemy& PlaceBossCurves(SetupEnemyPumping::Variants variants) {
        auto& e = engine::GameObject::Create("PumpingEnemy").AddComponent<PumpingEnemy>();
        e.enemySetup = std::move(variants);
        return e;
    }

    static PlayerData& Data() { return PlayerData::Instance(); }
    static void SetLevel(int level) { Data().level.SetValue(level); }
    // PlayerData::SetMoney takes a change, not a total: going from 260 to 1000 passes 740.
    static void SetMoney(int money) { Data().SetMoney(money - Data().GetMoney()); }
    static void SetUpgradeLevels(int damage, int health) {
        // Edits a copy and stores it whole, so whatever else the record holds is kept.
        PlayerData::CharInfo info = Data().charInfo.Value();
        info.levelDamage = damage;
        info.levelHealth = health;
        Data().charInfo.SetValue(info);
    }

    test::World world;
    adstest::TempDir _dir;
};

// What the upgrade controller tells the hub.
class HubRecorder : public engine::Component {
public:
    struct Button {
        PumpingType type;
        int price;
        bool adverBT;
        // Lets a test compare whole lists, which checks the number and order of the buttons as
        // well as their contents.
        bool operator==(const Button&) const = default;
    };
    std::vector<Button> buttons;
    std::vector<bool> shown;
    std::vector<PumpingType> raised;
    int startRewards = 0;

    void Awake() override {
        GameEventManager& hub = GameEventManager::Instance();
        hub.SetupPumping.Add(this, &HubRecorder::OnSetup);
        hub.PumpingShow.Add(this, &HubRecorder::OnShow);
        hub.PumpingLevelRaised.Add(this, &HubRecorder::OnRaised);
        hub.StartReward.Add(this, &HubRecorder::OnStartReward);
    }
    void Clear() {
        buttons.clear();
        shown.clear();
        raised.clear();
        startRewards = 0;
    }

private:
    void OnSetup(PumpingType type, int price, bool adverBT) { buttons.push_back({type, price, adverBT}); }
    void OnShow(bool active) { shown.push_back(active); }
    void OnRaised(PumpingType type) { raised.push_back(type); }
    void OnStartReward() { ++startRewards; }
};

inline HubRecorder& RecordHub() { return engine::GameObject::Create("Recorder").AddComponent<HubRecorder>(); }

}  // namespace economytest
