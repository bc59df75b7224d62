/*
 * Turns the object in its own space by axes times speed times seconds, per frame or per rest.
 */
#include "tween/AnimRotation.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void AnimRotation::Update() {
    transform().Rotate(axes * speed * engine::Time::deltaTime(), engine::Space::Self);
}

void AnimRotation::OnWakeFromRest(float restedSeconds) {
    transform().Rotate(axes * speed * restedSeconds, engine::Space::Self);
}
