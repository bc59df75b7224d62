#include "visuals/ObjectReplacer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void ObjectReplacer::Place() {
    // Building an empty template would swap the stand-in for a bare object and lose what it showed.
    if (!isReplace || !template_ || gameObject().destroyRequested()) return;
    engine::Transform& self = transform();
    engine::Instantiate(template_, self.position(), self.rotation(), self.parent());
    engine::Destroy(gameObject());
}
