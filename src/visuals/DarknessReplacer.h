#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// Screen art with a dark variant: in a location whose look is the dark one, `image` shows `sprite`.
// The location's look is known to the scene controller that loads the levels; until the game has
// one, every location counts as light and the image keeps its own sprite.
class DarknessReplacer : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    std::shared_ptr<engine::Sprite> sprite;
};
