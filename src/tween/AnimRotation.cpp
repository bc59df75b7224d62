#include "tween/AnimRotation.h"

#include "core/Time.h"
#include "core/Transform.h"

void AnimRotation::Update() {
    transform().Rotate(axes * speed * engine::Time::deltaTime(), engine::Space::Self);
}
