/*
 * Drives fade, scale, position and rotation from one progress value, each behind its own flag.
 * Initiate stores the transform's current state, and SetParameter blends relative to it, so
 * Initiate has to run first. Start, Play and PlayReverse launch the Animate routine.
 */
#include "tween/ObjectAnimation.h"

#include <utility>

#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"

using engine::Mathf;

void ObjectAnimation::SetParameter(float value, int loop) {
    if (startAnimatingInvert) value = 1.f - value;
    // Even loops run backwards, so passes alternate. Combined with startAnimatingInvert the two
    // flips cancel: 0.25 becomes 0.75, then 0.25 again.
    if (loop % 2 == 0) value = 1.f - value;

    if (isFadeAnimation && canvasGroup) canvasGroup->SetAlpha(Mathf::Lerp(minFade, maxFade, value));
    engine::Transform* t = objectTransform.get();
    // The fade above needs no transform.
    if (!t) return;
    if (isScaleAnimation)
        t->SetLocalScale(Mathf::Lerp(initialScale * minScale, initialScale * maxScale, value));
    if (isOffsetAnimation) t->SetPosition(Mathf::Lerp(initialPosition, initialPosition + offset, value));
    if (isOffsetRotation) {
        glm::vec3 from = initialRotation;
        glm::vec3 to = initialRotation + rotationOffset;
        if (inverseRotation) std::swap(from, to);
        t->SetLocalRotation(engine::Rotation::Euler(Mathf::Lerp(from, to, value)));
    }
}

void ObjectAnimation::Initiate() {
    if (engine::Transform* t = objectTransform.get()) {
        initialScale = t->localScale();
        initialPosition = t->position();
        initialRotation = engine::Rotation::ToEuler(t->localRotation());
    }
}

void ObjectAnimation::Play() {
    // Set before the routine starts, since SetParameter reads it.
    startAnimatingInvert = false;
    StartRoutine(Animate(startAnimationTime, false));
}

void ObjectAnimation::PlayReverse() {
    startAnimatingInvert = true;
    StartRoutine(Animate(startAnimationTime, false));
}

void ObjectAnimation::Start() {
    if (isAnimatingOnStart) StartRoutine(Animate(startAnimationTime, startAnimatingIsEndless));
}
