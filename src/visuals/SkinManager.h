#pragma once
#include "common/ECharMoveState.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "visuals/CharElementArrays.h"
#include "visuals/CopyPose.h"
#include "visuals/HeroController.h"

// The root of a skin body: it follows the pawn's pose through its pose copier and shows the
// character's elements through its hero controller; a body without one shows no layers.
class SkinManager : public engine::Component {
public:
    engine::Ref<CopyPose> copyPose;
    engine::Ref<HeroController> heroController;

    void Initiate(CharElementList elements, CharAmounts amounts, engine::Transform* pawnRoot,
                  bool useRootMotion, engine::Transform* motionTransform);
    void SetElements(float fireElement, float stoneElement);
    ECharMoveState GetMoveState(int layer) const;
    // Called when the character dies. The body's effects end with the ragdoll as they are.
    void DisableVfx() {}
};
