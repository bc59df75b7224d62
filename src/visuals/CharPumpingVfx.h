#pragma once
#include "common/PumpingType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"

// A burst on the character whenever an upgrade level is bought, whatever the upgrade.
class CharPumpingVfx : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particles;

    void PlayVfx(PumpingType type);

    void OnEnable() override;
    void OnDisable() override;
};
