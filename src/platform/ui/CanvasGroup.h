#pragma once
#include "platform/core/Component.h"

namespace engine {

class GameObject;

// Fades and locks a whole interface subtree at once. Groups nest: the alpha an element shows is
// the product of every enabled group on it and above it, and any one of them that is not
// interactable locks everything below. A disabled group has no effect.
class CanvasGroup final : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;

    float alpha() const { return _alpha; }
    void SetAlpha(float value);  // clamped to 0..1

    // This group's alpha times that of every enabled group above it.
    float EffectiveAlpha() const;

    // The product of the enabled groups on go and its ancestors (1 with none).
    static float AlphaAt(const GameObject& go);
    // False when an enabled group on go or an ancestor is not interactable.
    static bool InteractableAt(const GameObject& go);

    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1.f;
};

}  // namespace engine
