#include "character/MoneyLifter.h"

#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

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
