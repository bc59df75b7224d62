#pragma once
#include "common/PumpingType.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

// The start screen's upgrade panel: one button from the template for every SetupPumping the hub
// raises while the panel is enabled, laid out by the panel's own layout group.
class Pumping : public engine::Component {
public:
    engine::Prefab pumpingElementTemplate;  // its root carries a PumpingElement

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSetupPumping(PumpingType type, int price, bool adverBT);
};
