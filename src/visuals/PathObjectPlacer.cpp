#include "visuals/PathObjectPlacer.h"

#include "common/PathManager.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"

void PathObjectPlacer::Place(float newDistance) {
    distance = newDistance;
    Place();
}

void PathObjectPlacer::Place() {
    const engine::BezierPathComponent* path = PathManager::CurrentPath();
    if (!path) return;
    const engine::PathFrame frame = path->GetFrameAtDistance(distance, engine::EndMode::Loop);
    engine::Transform& t = transform();
    t.SetRotation(engine::Rotation::LookRotation(engine::Rotation::Forward(frame.rotation)));
    if (!isAlign) {
        glm::vec3 euler = t.localEulerAngles();
        euler.x = 0.f;
        t.SetLocalEulerAngles(euler);
    }
    // The flattened right axis is deliberately left unnormalised: on a banked stretch the
    // sideways offset shrinks with the bank, as the road pieces beside it do.
    glm::vec3 right = engine::Rotation::Right(frame.rotation);
    right.y = 0.f;
    t.SetPosition(frame.point + right * offset + glm::vec3(0.f, 1.f, 0.f) * height);
}

void PathObjectPlacer::Start() {
    Place();
    onObjectPaced.Invoke();
}
