/*
 * Works out upgrade prices and values from the variant in force and the stored levels, and
 * announces the results through the hub. Show prices both upgrades, then sends one message per
 * button; the buttons later come back through CalculatePrice and SetRewardBotton to be repriced,
 * and through SetDemage or SetHealth to be bought. The price fields and the prices list carry
 * state between these calls: a purchase charges the price computed last, and the advert offer
 * depends on the highest price seen.
 */
#include "economy/PumpingController.h"

#include <algorithm>
#include <limits>

#include "ads/OstrelGameConfig.h"
#include "ads/OstrelManager.h"
#include "ads/OstrelWrapper.h"
#include "common/GameEventManager.h"
#include "economy/SetupVariant.h"
#include "persistence/PlayerData.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace {

// The slot numbers are also the order in which a smaller ShowElementsUI cuts buttons off, so
// renumbering them changes which upgrades remain.
constexpr int kSlotDamage = 0;
constexpr int kSlotHealth = 1;
constexpr int kSlotSpeed = 2;

// The player's own level, which unlocks the upgrades; the upgrade levels are separate, in
// CharInfo.
int StoredLevel() { return PlayerData::Instance().level.Value(); }

}  // namespace

// The empty list is handled before Pick is asked for an index, and a null entry counts as no
// variant, so callers get a usable reference either way.
const Setup_Pumping& PumpingController::InForce() const {
    if (characterSetup.empty()) return _none;
    const std::size_t i = SetupVariant::Pick(
        "playerPumpingVariant", OstrelGameConfig::Current().playerPumpingVariant, characterSetup.size());
    return characterSetup[i] ? *characterSetup[i] : _none;
}

bool PumpingController::IsPumpingAvailable() const {
    const int level = StoredLevel();
    return level >= LevelStartDemage() || level >= LevelStartHealth();
}

void PumpingController::Show() {
    GameEventManager& hub = GameEventManager::Instance();
    if (!IsPumpingAvailable()) {
        hub.ShowPumpingEnabled(false);
        return;
    }
    // Sent before any button message, because a hidden panel has to be enabled before it can hear
    // SetupPumping.
    hub.ShowPumpingEnabled(true);
    // Both prices are needed before the first button is made: GetRewardButton compares a price
    // with the highest in the list, and damage alone would look like the dearest.
    priceDemage = CalculatePrice(PumpingType::DAMAGE);
    priceHealth = CalculatePrice(PumpingType::HEALTH);
    const int level = StoredLevel();
    // A count of 1 visits only damage, 2 adds health, and 3 or more adds speed and stops there. A
    // slot whose start level is not reached is left out, and the next upgrade does not take its
    // place.
    const int slots = ShowElementsUI();
    // Counted up to the slot count, not below it: a count of 0 would otherwise be a slot to reach.
    for (int i = 0; i != slots && i <= kSlotSpeed; ++i) {
        if (i == kSlotDamage && level >= LevelStartDemage())
            InstantiatePumpingElement(PumpingType::DAMAGE);
        else if (i == kSlotHealth && level >= LevelStartHealth())
            InstantiatePumpingElement(PumpingType::HEALTH);
        else if (i == kSlotSpeed)
            InstantiatePumpingElement(PumpingType::SPEED);
    }
}

void PumpingController::InstantiatePumpingElement(PumpingType type) {
    // Comes first because it may clear pumpingEnabled, which GetRewardButton reads below.
    ControllDateTime();
    GameEventManager& hub = GameEventManager::Instance();
    int price = 0;
    const char* place = nullptr;
    if (type == PumpingType::HEALTH) {
        price = priceHealth;
        place = OstrelManager::RewardPumpingHealth;
    } else if (type == PumpingType::DAMAGE) {
        price = priceDemage;
        place = OstrelManager::RewardPumpingDamage;
    } else {
        hub.SetPumping(type, 0, false);
        return;
    }
    hub.SetPumping(type, price, GetRewardButton(price) && OstrelWrapper::isRewardedAvailable(place));
}

// Has lasting effects besides its answer: it overwrites the price that LevelUp will charge and
// appends to the list. Asking again at the same level repeats the same number, which leaves the
// maximum unchanged.
int PumpingController::CalculatePrice(PumpingType type) {
    const PlayerData::CharInfo& info = PlayerData::Instance().charInfo.Value();
    int price = 0;
    switch (type) {
        case PumpingType::DAMAGE:
            price = SteppedSeries::At(PriceDemageStart(), PriceUpLevelDemage(), PriceStepDemage(),
                                      PriceUpStepDemage(), info.levelDamage)
                        .value;
            priceDemage = price;
            break;
        case PumpingType::HEALTH:
            price = SteppedSeries::At(PriceHealthStart(), PriceUpLevelHealth(), PriceStepHealth(),
                                      PriceUpStepHealth(), info.levelHealth)
                        .value;
            priceHealth = price;
            break;
        default:
            // Speed has a slot but no curve: it is free and never bought.
            break;
    }
    prices.push_back(price);
    return price;
}

// With 50 money and prices 100 and 120, the button at 120 offers the advert, while the one at 100
// does so only if SetAllButtonReward is on. The maximum covers all prices recorded so far, not
// just the two current ones.
bool PumpingController::GetRewardButton(int price) const {
    const PlayerData& data = PlayerData::Instance();
    const int money = data.GetMoney();
    // Despite its name, pumpingEnabled is true while the advert cool-down is running.
    if (money >= price || data.pumpingEnabled) return false;
    if (!prices.empty() && price == *std::max_element(prices.begin(), prices.end())) return true;
    return SetAllButtonReward();
}

bool PumpingController::SetRewardBotton(PumpingType type, const char* rewardKey) {
    if (type != PumpingType::DAMAGE && type != PumpingType::HEALTH) return false;
    return GetRewardButton(CalculatePrice(type)) && OstrelWrapper::isRewardedAvailable(rewardKey);
}

float PumpingController::SetDemage(bool money) { return LevelUp(PumpingType::DAMAGE, money); }

float PumpingController::SetHealth(bool money) { return LevelUp(PumpingType::HEALTH, money); }

// Expects DAMAGE or HEALTH, since anything that is not damage is treated as health. A paid call
// also needs the price to have been computed and the money to be there; the button sees to the
// latter by being interactable only when affordable.
float PumpingController::LevelUp(PumpingType type, bool money) {
    PlayerData& data = PlayerData::Instance();
    const bool damage = type == PumpingType::DAMAGE;
    if (money) data.SetMoney(-(damage ? priceDemage : priceHealth));
    PlayerData::CharInfo info = data.charInfo.Value();
    // Refers into the local copy, so raising it changes `info`, which is then stored whole.
    int& level = damage ? info.levelDamage : info.levelHealth;
    // A save at the very top stays there rather than wrapping to a negative level.
    if (level < std::numeric_limits<int>::max()) ++level;
    const int newLevel = level;
    data.charInfo.SetValue(info);
    data.charInfo.Save();
    GameEventManager& hub = GameEventManager::Instance();
    // Sent after the save, so a listener that reads CharInfo finds the new level.
    hub.OnPumpingLevelRaised(type);
    const float increment =
        damage
            ? SteppedSeries::At(initialDemage(), DemageUp(), DemageStep(), DemageUpStep(), newLevel).increment
            : SteppedSeries::At(initialHealth(), HealthUp(), HealthStep(), HealthUpStep(), newLevel)
                  .increment;
    hub.ShowPumpingEnabled(false);
    return increment;
}

// Computed from the stored level each time rather than by summing increments, so a newly spawned
// hero gets every level bought before.
float PumpingController::GetDemage() const {
    const float value = SteppedSeries::At(initialDemage(), DemageUp(), DemageStep(), DemageUpStep(),
                                          PlayerData::Instance().charInfo.Value().levelDamage)
                            .value;
    engine::Log::Info("DAMAGE: " + engine::Mathf::FormatFloat(value));
    return value;
}

float PumpingController::GetHealth() const {
    const float value = SteppedSeries::At(initialHealth(), HealthUp(), HealthStep(), HealthUpStep(),
                                          PlayerData::Instance().charInfo.Value().levelHealth)
                            .value;
    engine::Log::Info("HEALTH:" + engine::Mathf::FormatFloat(value));
    return value;
}

void PumpingController::ControllDateTime() {
    PlayerData& data = PlayerData::Instance();
    // After a restart the stored date reads as the zero date (only its text is kept), so the first
    // check of a launch always ends the cool-down.
    const std::int64_t since =
        engine::DateTime::Now().totalSeconds() - data.dateTimeReward.Value().dateTime.totalSeconds();
    // Strictly greater: with TimeStarting at 60, the cool-down still holds at 60 seconds and ends
    // at 61. Start of reward is announced whenever the time has passed, even if no cool-down was
    // running.
    if (since > TimeStarting()) {
        data.pumpingEnabled = false;
        GameEventManager::Instance().OnStartReward();
    }
}

void PumpingController::SetDate() {
    PlayerData& data = PlayerData::Instance();
    data.pumpingEnabled = true;
    PlayerData::Date date;
    date.dateTime = engine::DateTime::Now();
    date.dateTimeString = date.dateTime.ToString();
    // The date must be set before Save, because the buttons listen for the save and their
    // countdown reads the stored date.
    data.dateTimeReward.SetValue(date);
    data.dateTimeReward.Save();
}
