/*
 * Listens to the hub while enabled and wakes the panel's object, whose own OnEnable then
 * subscribes it to the button messages.
 */
#include "economy/PumpingActivator.h"

#include "common/GameEventManager.h"
#include "economy/Pumping.h"
#include "platform/core/GameObject.h"

void PumpingActivator::OnEnable() {
    GameEventManager::Instance().PumpingShow.Add(this, &PumpingActivator::OnPumpingShow);
}

void PumpingActivator::OnDisable() {
    if (GameEventManager::IsExist())
        GameEventManager::Instance().PumpingShow.Remove(this, &PumpingActivator::OnPumpingShow);
}

void PumpingActivator::OnPumpingShow(bool active) {
    // A false message is deliberately dropped.
    if (active && pumping) pumping->gameObject().SetActive(true);
}
