/*
 * Works out the boss's health and damage for the player level held in PlayerData. The header's
 * accessors read their numbers through InForce, GetHealth and GetDemage pass them to
 * SteppedSeries::At, and damage is then scaled by ReviveFactor, which health never is.
 */
#include "economy/PumpingEnemy.h"

#include "ads/OstrelGameConfig.h"
#include "economy/SetupVariant.h"
#include "economy/SteppedSeries.h"
#include "persistence/PlayerData.h"
#include "platform/math/Mathf.h"

const SetupEnemyPumping& PumpingEnemy::InForce() const {
    // Checked before Pick, which answers 0 for an empty list, an index that would not exist here.
    if (enemySetup.empty()) return _none;
    const std::size_t i = SetupVariant::Pick(
        "enemyPumpingVariant", OstrelGameConfig::Current().enemyPumpingVariant, enemySetup.size());
    // A null entry falls back to _none too: its curves are zero, but its revive numbers keep their
    // defaults, 0.7 and 0.5.
    return enemySetup[i] ? *enemySetup[i] : _none;
}

float PumpingEnemy::GetHealth() const {
    return SteppedSeries::At(HealthStart(), HealthUp(), HealthStep(), HealthUpStep(),
                             PlayerData::Instance().level.Value())
        .value;
}

float PumpingEnemy::ReviveFactor() const {
    const float multiplier = ReviveDamageMultiplier();
    const float floor = ReviveMinMultiplier();
    const int count = PlayerData::Instance().revivesCount.Value();
    float factor = 1.f;
    for (int i = 0; i < count; ++i) {
        factor *= multiplier;
        // The clamp below decides from here on, however many more offers the save counts.
        if (factor <= floor || factor >= 1.f) break;
    }
    // With multiplier 0.7 and floor 0.5, one revive gives 0.7; two give 0.49, raised here to 0.5.
    return engine::Mathf::Clamp(factor, floor, 1.f);
}

float PumpingEnemy::GetDemage() const {
    const float demage = SteppedSeries::At(DemageStart(), DemageUp(), DemageStep(), DemageUpStep(),
                                           PlayerData::Instance().level.Value())
                             .value;
    return demage * ReviveFactor();
}
