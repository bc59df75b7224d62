/*
 * Asks PumpingController on each read of health, damage or multiplier and uses the stored field
 * when there is none. Character keeps copies of the results, so a later upgrade needs a fresh
 * read.
 */
#include "character/CharPlayerSetup.h"

#include "economy/PumpingController.h"

float CharPlayerSetup::Health() const {
    const PumpingController* pumping = PumpingController::Instance();
    return pumping ? pumping->GetHealth() : health;
}

float CharPlayerSetup::Damage() const {
    const PumpingController* pumping = PumpingController::Instance();
    return pumping ? pumping->GetDemage() : damage;
}

float CharPlayerSetup::AttackSpeed() const { return attackSpeed; }

float CharPlayerSetup::AdrenalinMultiplier() const {
    const PumpingController* pumping = PumpingController::Instance();
    return pumping ? pumping->InitialAdrenalinMultiplier() : adrenalinMultiplier;
}
