/*
 * Turns the base class's 0..1 progress into alpha, scale, anchored position and rotation of an
 * interface element. Initiate, run from the base's Awake, captures the resting pose, and
 * SetParameter works from that pose rather than the current one, so repeated passes do not drift.
 * AnimationStart and AnimationEnd lock and unlock the button around a run.
 */
#include "tween/UiAnimation.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"

using engine::Mathf;

void UiAnimation::StartAnimation(float phase) {
    SetParameter(phase, 0);
    StopAllRoutines();
    StartRoutine(Animate(startAnimationTime, startAnimatingIsEndless));
}

void UiAnimation::SetParameter(float value, int loop) {
    // The two flips cancel out on even passes: with both active, 0.25 on pass 0 becomes 0.75 and
    // then 0.25 again.
    if (startAnimatingInvert) value = 1.f - value;
    if (!startAnimatingIsOneWay && loop % 2 == 0) value = 1.f - value;

    // Fading comes before the rectangle check, so an element with only a canvas group still fades.
    if (isFadeAnimation && canvasGroup) canvasGroup->SetAlpha(Mathf::Lerp(minFade, maxFade, value));
    engine::RectTransform* rt = rectTransform.get();
    if (!rt) return;
    if (isScaleAnimation) {
        // Left unclamped on purpose: overshooting curves are meant to overshoot the scale.
        const glm::vec3 low = initialScale * minScale;
        const glm::vec3 high = initialScale * maxScale;
        rt->transform().SetLocalScale(low + (high - low) * value);
    }
    if (isOffsetAnimation)
        rt->SetAnchoredPosition(Mathf::Lerp(initialPosition, initialPosition + anchoredOffset, value));
    if (isOffsetRotation) {
        // With mirroring on and both inversions off, passes 0 to 3 swing from minus the offset to
        // rest, rest to plus, plus to rest and rest to minus, so each pass begins where the last
        // one ended.
        const bool backwards = twoPhaseRotation && (loop % 4 == 3 || loop % 4 == 0);
        glm::vec3 from = initialRotation;
        glm::vec3 to = backwards ? initialRotation - rotationOffset : initialRotation + rotationOffset;
        if (inverseRotation) std::swap(from, to);
        rt->transform().SetRotation(engine::Rotation::Euler(Mathf::Lerp(from, to, value)));
    }
}

void UiAnimation::Initiate() {
    if (engine::RectTransform* rt = rectTransform.get()) {
        initialScale = rt->transform().localScale();
        initialPosition = rt->anchoredPosition();
        initialRotation = engine::Rotation::ToEuler(rt->transform().rotation());
    }
    if (isDisableButton) _button = GetComponent<engine::Button>();
}

void UiAnimation::AnimationStart() {
    if (isDisableButton && _button) _button->SetEnabled(false);
}

void UiAnimation::AnimationEnd() {
    if (isDisableButton && _button) _button->SetEnabled(true);
}

// A run still under way is not stopped here, and alpha is not restored.
void UiAnimation::Reset() {
    engine::RectTransform* rt = rectTransform.get();
    if (!rt) return;
    rt->transform().SetLocalScale(initialScale);
    rt->SetAnchoredPosition(initialPosition);
    rt->transform().SetRotation(engine::Rotation::Euler(initialRotation));
}

void UiAnimation::OnEnable() {
    if (isAnimatingOnStart) StartAnimation(0.f);
}

void UiAnimation::OnDisable() {
    // Deactivating the object ends its routines, so a run under way never reaches its end;
    // give the button back now rather than leave it locked.
    if (isAnimating() && !gameObject().activeInHierarchy()) AnimationEnd();
}
