#include "visuals/CopyPose.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <unordered_map>

#include "platform/anim/Animator.h"
#include "platform/core/ActivityFocus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

using engine::Ref;
using engine::Transform;

namespace {

// Every node under root, root included, parents before children; the first node wins a name.
struct NameMap {
    // The hash map has no dependable iteration order, so the walk order is kept separately; the
    // pairing relies on parents coming first.
    std::vector<std::string> order;
    std::unordered_map<std::string, Transform*> nodes;
};

void Collect(Transform& node, NameMap& map) {
    const std::string& name = node.gameObject().name();
    // A repeated name fails to insert and is left out of the order too, but its children are still
    // visited.
    if (map.nodes.emplace(name, &node).second) map.order.push_back(name);
    for (Transform* child : node.children()) Collect(*child, map);
}

NameMap SetupTransforms(Transform* root) {
    NameMap map;
    if (root) Collect(*root, map);
    return map;
}

}  // namespace

void CopyPose::Initiate(Transform* copyFromTransform, bool useRootMotion, Transform* motionTransform) {
    copyFrom.Reset(copyFromTransform);
    isUseRootMotion = useRootMotion;
    rootMotionTransform.Reset(motionTransform);
    Initiate();
}

void CopyPose::Clear() {
    copyFromTransforms.clear();
    copyToTransforms.clear();
    copyFromRootTransforms.Reset();
    copyToRootTransforms.Reset();
    copyFromHipsTransforms.Reset();
    copyToHipsTransforms.Reset();
    hipsScale = 1.f;
}

void CopyPose::SetCopyFromTransform(Transform* newFromTransform) {
    copyFrom.Reset(newFromTransform);
    FindSourceAnimator();
    WakeFromRest();
}

// Switched on far away (a level of detail that shows the body): the next frame copies.
void CopyPose::SetEnabled(bool newEnabled) {
    _isEnabled = newEnabled;
    if (newEnabled) WakeFromRest();
}

bool CopyPose::SourceAsleep() const {
    const engine::Animator* source = _sourceAnimator.get();
    return source && source->asleep() && source->isActiveAndEnabled();
}

// Only while a copy would change nothing: its animator sleeps, or will at its next step (it stands
// where the copy does, as far from the focus). A source posed by anything else (a ragdoll, an
// animator switched off) is copied every frame, near or far.
bool CopyPose::MayRestNow() const {
    if (!_isEnabled || SourceAsleep()) return true;
    const engine::Animator* source = _sourceAnimator.get();
    const engine::ActivityFocus* focus = engine::ActivityFocus::Find();
    return source && source->isActiveAndEnabled() && focus &&
           !focus->KeepsAwake(source->transform().position(), true);
}

// With no source or no animator above it, the reference is null and LateUpdate never skips a frame
// on its account.
void CopyPose::FindSourceAnimator() {
    _sourceAnimator.Reset(copyFrom ? copyFrom->gameObject().GetComponentInParent<engine::Animator>()
                                   : nullptr);
}

void CopyPose::Initiate() {
    Clear();
    FindSourceAnimator();
    WakeFromRest();
    const NameMap from = SetupTransforms(copyFrom.get());
    const NameMap to = SetupTransforms(copyTo.get());

    std::vector<std::string> shared;
    bool hasRoot = false, hasHips = false;
    for (const std::string& name : from.order) {
        if (!to.nodes.contains(name)) continue;
        if (name == rootName) {
            hasRoot = true;
        } else if (name == hipsName) {
            hasHips = true;
        } else {
            shared.push_back(name);
        }
    }
    if (!hasRoot || !hasHips) {
        engine::Log::Error("Root Name : <" + rootName + "> or Hips Name : <" + hipsName + "> is wrong");
        return;
    }

    copyFromRootTransforms.Reset(from.nodes.at(rootName));
    copyToRootTransforms.Reset(to.nodes.at(rootName));
    copyFromHipsTransforms.Reset(from.nodes.at(hipsName));
    copyToHipsTransforms.Reset(to.nodes.at(hipsName));

    // Source hips sitting on their parent's origin leave nothing to measure against; keep the
    // source offset as it is rather than scale it by infinity.
    const float fromLength = glm::length(copyFromHipsTransforms->localPosition());
    const float toLength = glm::length(copyToHipsTransforms->localPosition());
    hipsScale = fromLength > 1e-6f ? toLength / fromLength : 1.f;

    copyFromTransforms.reserve(shared.size());
    copyToTransforms.reserve(shared.size());
    for (const std::string& name : shared) {
        copyFromTransforms.emplace_back(from.nodes.at(name));
        copyToTransforms.emplace_back(to.nodes.at(name));
    }
}

void CopyPose::LateUpdate() {
    if (!_isEnabled) return;
    // An animator wakes in the animation step, before this: the copy is never a frame behind.
    if (SourceAsleep()) return;

    Transform* rootSource = isUseRootMotion ? rootMotionTransform.get() : copyFromRootTransforms.get();
    if (Transform* root = copyToRootTransforms.get(); root && rootSource) {
        root->SetLocalPosition(rootSource->localPosition());
        root->SetLocalRotation(rootSource->localRotation());
        root->SetLocalScale(rootSource->localScale());
    }

    Transform* hipsFrom = copyFromHipsTransforms.get();
    Transform* hipsTo = copyToHipsTransforms.get();
    if (hipsFrom && hipsTo) {
        const glm::vec3 offset = hipsFrom->localPosition();
        hipsTo->SetLocalPosition(rotationOnly ? offset * hipsScale : offset);
        hipsTo->SetLocalRotation(hipsFrom->localRotation());
        hipsTo->SetLocalScale(hipsFrom->localScale());
    }

    for (std::size_t i = 0, n = copyFromTransforms.size(); i < n; ++i) {
        Transform* from = copyFromTransforms[i].get();
        Transform* to = copyToTransforms[i].get();
        if (!from || !to) continue;
        if (rotationOnly) {
            to->SetLocalRotation(from->localRotation());
        } else {
            to->SetPosition(from->position());
            to->SetLocalRotation(from->localRotation());
            to->SetLocalScale(from->localScale());
        }
    }
}
