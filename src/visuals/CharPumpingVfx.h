#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "economy/PumpingType.h"
#include "render/ParticleSystem.h"

// A burst on the character whenever an upgrade level is bought, whatever the upgrade.
class CharPumpingVfx : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particles;

    void PlayVfx(PumpingType type);

    void OnEnable() override;
    void OnDisable() override;
};
