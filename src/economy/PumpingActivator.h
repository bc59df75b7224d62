#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Pumping;

// Brings the upgrade panel out when the upgrade controller says upgrades are on offer, so the panel
// may wait hidden on levels that have none. It never hides it: the same message says "off" after
// every level-up, while the buttons must stay for the next purchase.
class PumpingActivator : public engine::Component {
public:
    engine::Ref<Pumping> pumping;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPumpingShow(bool active);
};
