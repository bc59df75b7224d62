#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture2D.h"

namespace engine {

// A picture for the interface: a rectangle of a texture (several sprites can share one atlas, so
// icons draw together).
class Sprite {
public:
    Sprite(std::shared_ptr<Texture2D> texture, glm::vec4 pixelRect, std::string_view name = {});
    // The whole texture.
    explicit Sprite(std::shared_ptr<Texture2D> texture, std::string_view name = {});

    std::string name;
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    // x, y of the lower-left corner and width, height, in texture pixels.
    const glm::vec4& rect() const { return _rect; }
    // The same rectangle in uv space: min u, min v, max u, max v.
    glm::vec4 uvRect() const;
    glm::vec2 size() const { return {_rect.z, _rect.w}; }

private:
    std::shared_ptr<Texture2D> _texture;
    glm::vec4 _rect;
};

}  // namespace engine
