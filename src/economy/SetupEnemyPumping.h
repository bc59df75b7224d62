#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One variant of the boss's growth with the player's level: its health and damage curves and how
// much each revive offer on a level takes off its damage. Several variants ship side by side; the
// remote settings choose one.
class SetupEnemyPumping {
public:
    static constexpr const char* kFile = "assets/enemy_pumping.json";

    virtual ~SetupEnemyPumping() = default;

    float demageStart = 0.f;
    float demageUp = 0.f;
    int demageStep = 0;
    float demageUpStep = 0.f;
    float healthStart = 0.f;
    float healthUp = 0.f;
    int healthStep = 0;
    float healthUpStep = 0.f;
    float attackSpeed = 0.f;  // not read: the boss's own setup has its attack speed
    int rewardStart = 0;      // not read
    int rewardUp = 0;         // not read
    int rewardUpStep = 0;     // not read
    float reviveDamageMultiplier = 0.7f;
    float reviveMinMultiplier = 0.5f;

    virtual float AttackSpeed() const { return attackSpeed; }
    virtual float DemageStart() const { return demageStart; }
    virtual float DemageUp() const { return demageUp; }
    virtual int DemageStep() const { return demageStep; }
    virtual float DemageUpStep() const { return demageUpStep; }
    virtual float HealthStart() const { return healthStart; }
    virtual float HealthUp() const { return healthUp; }
    virtual int HealthStep() const { return healthStep; }
    virtual float HealthUpStep() const { return healthUpStep; }
    virtual int RewardStart() const { return rewardStart; }
    virtual int RewardUp() const { return rewardUp; }
    virtual int RewardUpStep() const { return rewardUpStep; }
    virtual float ReviveDamageMultiplier() const { return reviveDamageMultiplier; }
    virtual float ReviveMinMultiplier() const { return reviveMinMultiplier; }

    using Variants = std::vector<std::shared_ptr<const SetupEnemyPumping>>;

    // {"variants": [ {...}, ... ]}, at least one. On failure `out` is left as it was and `error`
    // names the file and the field.
    static bool FromJson(const nlohmann::ordered_json& json, const std::string& file, Variants& out,
                         std::string& error);
    static bool Load(const std::filesystem::path& contentDir, Variants& out, std::string& error);
};
