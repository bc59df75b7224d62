#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
}

// Makes a skin's rig follow the pawn's rig after the frame's animation, matching bones by name.
// The root and hips bones are handled apart: the root may come from a root-motion source, and with
// rotationOnly the hips offset is rescaled so a shorter or taller body keeps its feet on the ground.
// Nothing is copied while the animator posing the source rests far from the activity focus, so
// the copy rests too; it wakes as its animator does, and copies the whole pose again at once.
class CopyPose : public engine::Component {
public:
    static constexpr bool kRestsWhenFar = true;

    engine::Ref<engine::Transform> copyFrom;
    engine::Ref<engine::Transform> copyTo;
    bool isUseRootMotion = false;
    engine::Ref<engine::Transform> rootMotionTransform;
    std::string rootName = "Root";
    std::string hipsName = "Hips";
    bool rotationOnly = false;

    std::vector<engine::Ref<engine::Transform>> copyFromTransforms;
    std::vector<engine::Ref<engine::Transform>> copyToTransforms;
    engine::Ref<engine::Transform> copyFromRootTransforms;
    engine::Ref<engine::Transform> copyToRootTransforms;
    engine::Ref<engine::Transform> copyFromHipsTransforms;
    engine::Ref<engine::Transform> copyToHipsTransforms;
    float hipsScale = 1.f;

    void Initiate(engine::Transform* copyFromTransform, bool useRootMotion,
                  engine::Transform* motionTransform);
    // Matches the bones of copyFrom and copyTo again.
    void Initiate();
    void SetEnabled(bool newEnabled);
    bool IsEnabled() const { return _isEnabled; }
    // A new source with the same bone names; the bones matched before are kept.
    void SetCopyFromTransform(engine::Transform* newFromTransform);

    void LateUpdate() override;

protected:
    bool MayRestNow() const override;

private:
    void Clear();
    // Whether a copy now would write nothing, its source standing still.
    bool SourceAsleep() const;
    void FindSourceAnimator();

    bool _isEnabled = false;
    // What poses the source; while it sleeps far away the source keeps still, and so does the copy.
    engine::Ref<engine::Animator> _sourceAnimator;
};
