/*
 * Writes the rotation again on each physics step, so a turn made in between lasts only until the
 * next one.
 */
#include "character/Proto_02RotationConstraint.h"

#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"

namespace Proto_02 {

void RotationConstraint::FixedUpdate() { transform().SetRotation(engine::Rotation::Euler(rotation)); }

}  // namespace Proto_02
