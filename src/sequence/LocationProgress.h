#pragma once
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

// The start screen's view of the current location: a dot per level (passed, current, to come)
// and the pictures of this location and the next. Without a scene controller (a level started on
// its own) there is no sequence to read, and it shows nothing.
class LocationProgress : public engine::Component {
public:
    engine::Prefab levelIndicator;  // a LevelIndicator, copied once per level
    engine::Ref<engine::Transform> indicatorsTransform;
    engine::Ref<engine::Image> currentImage;
    engine::Ref<engine::Image> nextImage;

    void Start() override;
};
