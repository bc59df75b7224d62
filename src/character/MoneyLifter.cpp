#include "character/MoneyLifter.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "persistence/PlayerData.h"
#include "render/ParticleSystem.h"

void MoneyLifter::OnTriggerEnter(engine::Collider&) {
    // Destruction waits for the end of the frame; the hero's other colliders touching it in the
    // same step must not collect it again.
    if (gameObject().destroyRequested()) return;
    auto& money = PlayerData::Instance().moneyAmountReceived;
    money.SetValue(money.Value() + amountReceived);
    if (applyParticles) {
        applyParticles->transform().SetParent(transform().parent(), true);
        applyParticles->Play();
    }
    engine::Destroy(gameObject());
}
