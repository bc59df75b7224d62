#pragma once
#include "common/SceneSingleton.h"
#include "economy/SetupEnemyPumping.h"

// The boss's health and damage for the stored level, from the curve variant the remote settings
// choose (read afresh at every access). Every revive offered on this level since it was last won
// weakens the boss's damage, down to a floor.
class PumpingEnemy : public SceneSingleton<PumpingEnemy> {
public:
    SetupEnemyPumping::Variants enemySetup;

    virtual float AttackSpeed() const { return InForce().AttackSpeed(); }
    virtual float DemageStart() const { return InForce().DemageStart(); }
    virtual float DemageUp() const { return InForce().DemageUp(); }
    virtual int DemageStep() const { return InForce().DemageStep(); }
    virtual float DemageUpStep() const { return InForce().DemageUpStep(); }
    virtual float HealthStart() const { return InForce().HealthStart(); }
    virtual float HealthUp() const { return InForce().HealthUp(); }
    virtual int HealthStep() const { return InForce().HealthStep(); }
    virtual float HealthUpStep() const { return InForce().HealthUpStep(); }
    virtual int RewardStart() const { return InForce().RewardStart(); }
    virtual int RewardUp() const { return InForce().RewardUp(); }
    virtual int RewardUpStep() const { return InForce().RewardUpStep(); }
    virtual float ReviveDamageMultiplier() const { return InForce().ReviveDamageMultiplier(); }
    virtual float ReviveMinMultiplier() const { return InForce().ReviveMinMultiplier(); }

    float GetHealth() const;
    // After the revive factor.
    float GetDemage() const;
    // ReviveDamageMultiplier to the power of the stored revive count, kept between
    // ReviveMinMultiplier and 1.
    float ReviveFactor() const;

private:
    // The variant in force; a scene without variants has the all-zero one.
    const SetupEnemyPumping& InForce() const;
    SetupEnemyPumping _none;
};
