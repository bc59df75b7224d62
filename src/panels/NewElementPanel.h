#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

// Announces an element the player has just completed: its icon and its name in capitals.
class NewElementPanel : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> nameText;

    void Initiate(std::shared_ptr<engine::Sprite> element, const std::string& elementName);
};
