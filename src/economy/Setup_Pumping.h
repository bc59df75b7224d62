#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One variant of the hero's upgrades: the health and damage they give level by level, what each
// level costs, from which player level each is offered, and the cool-down after a level-up
// granted by an advert. Several variants ship side by side; the remote settings choose one.
class Setup_Pumping {
public:
    static constexpr const char* kFile = "assets/pumping.json";

    virtual ~Setup_Pumping() = default;

    int timeStartingReward = 0;  // seconds
    int showElementsUI = 2;      // button slots: 0 damage, 1 health, 2 speed
    float initialHealth = 0.f;
    float initialDamage = 0.f;
    float initialAdrenalinMultiplier = 0.f;
    int levelStartDemage = 0;
    float demageUp = 0.f;
    int demageStep = 0;
    float demageUpStep = 0.f;
    int priceDemageStart = 0;
    int priceUpLevelDemage = 0;
    int priceStepDemage = 0;
    int priceUpStepDemage = 0;
    int levelStartHealth = 0;
    float healthUp = 0.f;
    int healthStep = 0;
    float healthUpStep = 0.f;
    int priceHealthStart = 0;
    int priceUpLevelHealth = 0;
    int priceStepHealth = 0;
    int priceUpStepHealth = 0;
    bool setAllButtonReward = false;
    bool playReward = false;

    virtual int LevelStartDemage() const { return levelStartDemage; }
    virtual int LevelStartHealth() const { return levelStartHealth; }
    virtual float DemageUp() const { return demageUp; }
    virtual int DemageStep() const { return demageStep; }
    virtual float DemageUpStep() const { return demageUpStep; }
    virtual float HealthUp() const { return healthUp; }
    virtual int HealthStep() const { return healthStep; }
    virtual float HealthUpStep() const { return healthUpStep; }
    virtual int TimeStarting() const { return timeStartingReward; }
    virtual int ShowElementsUI() const { return showElementsUI; }
    virtual int PriceDemageStart() const { return priceDemageStart; }
    virtual int PriceUpLevelDemage() const { return priceUpLevelDemage; }
    virtual int PriceStepDemage() const { return priceStepDemage; }
    virtual int PriceUpStepDemage() const { return priceUpStepDemage; }
    virtual int PriceHealthStart() const { return priceHealthStart; }
    virtual int PriceUpLevelHealth() const { return priceUpLevelHealth; }
    virtual int PriceStepHealth() const { return priceStepHealth; }
    virtual int PriceUpStepHealth() const { return priceUpStepHealth; }
    virtual bool SetAllButtonReward() const { return setAllButtonReward; }
    virtual bool PlayReward() const { return playReward; }
    float InitialDamage() const { return initialDamage; }
    float InitialHealth() const { return initialHealth; }
    float InitialAdrenalinMultiplier() const { return initialAdrenalinMultiplier; }

    using Variants = std::vector<std::shared_ptr<const Setup_Pumping>>;

    // {"variants": [ {...}, ... ]}, at least one. On failure `out` is left as it was and `error`
    // names the file and the field ("pumping.json: variants[1].priceDemageStart: ...").
    static bool FromJson(const nlohmann::ordered_json& json, const std::string& file, Variants& out,
                         std::string& error);
    static bool Load(const std::filesystem::path& contentDir, Variants& out, std::string& error);
};
