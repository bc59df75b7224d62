/*
 * Passes a body's setup, element amounts and layer queries on to its pose copier and its hero
 * controller, skipping whichever of the two is absent.
 */
#include "visuals/SkinManager.h"

#include "platform/core/Transform.h"

void SkinManager::Initiate(CharElementList elements, CharAmounts amounts, engine::Transform* pawnRoot,
                           bool useRootMotion, engine::Transform* motionTransform) {
    if (CopyPose* pose = copyPose.get()) {
        pose->copyFrom.Reset(pawnRoot);
        pose->isUseRootMotion = useRootMotion;
        pose->rootMotionTransform.Reset(motionTransform);
        // Runs after the three fields are set and before the copier is enabled, so it already sees
        // this pawn's values.
        pose->Initiate();
        pose->SetEnabled(true);
    }
    if (HeroController* hero = heroController.get()) {
        // A null list counts as no elements. `amounts` is moved from, so nothing may read it
        // afterwards.
        hero->Initiate(elements ? *elements : std::vector<EElement>{}, std::move(amounts));
    }
}

// A body without a hero controller ignores amounts, and never asks for a giant run or a flight.
void SkinManager::SetElements(float fireElement, float stoneElement) {
    if (HeroController* hero = heroController.get()) {
        hero->SetFlame(fireElement);
        hero->SetStone(stoneElement);
    }
}

ECharMoveState SkinManager::GetMoveState(int layer) const {
    if (const HeroController* hero = heroController.get()) return hero->GetMoveState(layer);
    return ECharMoveState::Base;
}
