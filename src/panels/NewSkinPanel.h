#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class RawImage;
class Sprite;
class Text;
class Texture;
}  // namespace engine

// Announces a skin the player has just won: a picture of it and its name in capitals.
class NewSkinPanel : public engine::Component {
public:
    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::Text> nameText;

    // `texture` is shown whole: the live picture of the skin on its stand.
    void Initiate(std::shared_ptr<engine::Texture> texture, const std::string& skinName);
    // Where no live picture of the skin can be had, its icon stands in (the icon's part of its atlas).
    void Initiate(const std::shared_ptr<engine::Sprite>& icon, const std::string& skinName);
};
