#include "visuals/SkinManager.h"

#include "platform/core/Transform.h"

void SkinManager::Initiate(CharElementList elements, CharAmounts amounts, engine::Transform* pawnRoot,
                           bool useRootMotion, engine::Transform* motionTransform) {
    if (CopyPose* pose = copyPose.get()) {
        pose->copyFrom.Reset(pawnRoot);
        pose->isUseRootMotion = useRootMotion;
        pose->rootMotionTransform.Reset(motionTransform);
        pose->Initiate();
        pose->SetEnabled(true);
    }
}

// A body without a layer controller ignores amounts, and its layers never ask for a giant run
// or a flight.
void SkinManager::SetElements(float fireElement, float stoneElement) {}

ECharMoveState SkinManager::GetMoveState(int layer) const { return ECharMoveState::Base; }
