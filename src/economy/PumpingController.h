#pragma once
#include <vector>

#include "common/PumpingType.h"
#include "common/SceneSingleton.h"
#include "economy/Setup_Pumping.h"
#include "economy/SteppedSeries.h"

// The hero's two bought upgrades, damage and health: what the current level of each gives, what
// the next costs, and when a rewarded advert may grant it instead. The curves are those of the
// variant the remote settings choose, read afresh at every access; the levels are the player's
// stored CharInfo. The start panel asks it to lay out the buttons (Show), which reach the panel
// through the hub's SetupPumping.
class PumpingController : public SceneSingleton<PumpingController> {
public:
    Setup_Pumping::Variants characterSetup;
    int priceDemage = 0;      // the damage price computed last
    int priceHealth = 0;      // the health price computed last
    std::vector<int> prices;  // every price computed in this scene

    float initialDemage() const { return InForce().InitialDamage(); }
    float initialHealth() const { return InForce().InitialHealth(); }
    float InitialAdrenalinMultiplier() const { return InForce().InitialAdrenalinMultiplier(); }
    int TimeStarting() const { return InForce().TimeStarting(); }
    int ShowElementsUI() const { return InForce().ShowElementsUI(); }
    int LevelStartDemage() const { return InForce().LevelStartDemage(); }
    int LevelStartHealth() const { return InForce().LevelStartHealth(); }
    float DemageUp() const { return InForce().DemageUp(); }
    int DemageStep() const { return InForce().DemageStep(); }
    float DemageUpStep() const { return InForce().DemageUpStep(); }
    float HealthUp() const { return InForce().HealthUp(); }
    int HealthStep() const { return InForce().HealthStep(); }
    float HealthUpStep() const { return InForce().HealthUpStep(); }
    int PriceDemageStart() const { return InForce().PriceDemageStart(); }
    int PriceUpLevelDemage() const { return InForce().PriceUpLevelDemage(); }
    int PriceStepDemage() const { return InForce().PriceStepDemage(); }
    int PriceUpStepDemage() const { return InForce().PriceUpStepDemage(); }
    int PriceHealthStart() const { return InForce().PriceHealthStart(); }
    int PriceUpLevelHealth() const { return InForce().PriceUpLevelHealth(); }
    int PriceStepHealth() const { return InForce().PriceStepHealth(); }
    int PriceUpStepHealth() const { return InForce().PriceUpStepHealth(); }
    bool SetAllButtonReward() const { return InForce().SetAllButtonReward(); }
    bool PlayReward() const { return InForce().PlayReward(); }
    // The stored level has reached the start level of either upgrade.
    bool IsPumpingAvailable() const;

    // Called when the start panel opens: one SetPumping on the hub per button to show.
    void Show();
    // The price of the step from the current level of `type` to the next; kept in priceDemage or
    // priceHealth and in prices.
    int CalculatePrice(PumpingType type);
    // Whether a button of this price offers the advert: the dearest unaffordable upgrade (or
    // every unaffordable one, by the variant's choice), and not while the advert cool-down runs.
    bool GetRewardButton(int price) const;
    bool SetRewardBotton(PumpingType type, const char* rewardKey);
    // One level up, paid with the last computed price when `money`, else granted by an advert.
    // Returns the increment of the new level, which the hero adds to its value of the level before.
    float SetDemage(bool money);
    float SetHealth(bool money);
    // The values of the current upgrade levels (each writes its log line).
    float GetDemage() const;
    float GetHealth() const;
    // Ends the advert cool-down once TimeStarting seconds have passed since the last advert level-up.
    void ControllDateTime();
    int GetTimeStarting() const { return TimeStarting(); }
    // Starts the advert cool-down now.
    void SetDate();

private:
    void InstantiatePumpingElement(PumpingType type);
    // Raises the stored level of `type` and answers the increment the new level brings.
    float LevelUp(PumpingType type, bool money);
    // The variant in force; a scene without variants has the all-zero one.
    const Setup_Pumping& InForce() const;
    Setup_Pumping _none;
};
