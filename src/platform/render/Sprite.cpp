/*
 * Pairs a texture with a pixel rectangle and converts that rectangle to uv on request.
 */
#include "platform/render/Sprite.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, glm::vec4 pixelRect, std::string_view name)
    : name(name), _texture(std::move(texture)), _rect(pixelRect) {}

Sprite::Sprite(std::shared_ptr<Texture2D> texture, std::string_view name)
    : name(name),
      _texture(std::move(texture)),
      _rect(0.f, 0.f, _texture ? static_cast<float>(_texture->width()) : 1.f,
            _texture ? static_cast<float>(_texture->height()) : 1.f) {}

// On a 64 by 32 texture, the rect (16, 8, 32, 16) gives (0.25, 0.25, 0.75, 0.75).
glm::vec4 Sprite::uvRect() const {
    if (!_texture) return {0, 0, 1, 1};
    const float w = static_cast<float>(_texture->width()), h = static_cast<float>(_texture->height());
    return {_rect.x / w, _rect.y / h, (_rect.x + _rect.z) / w, (_rect.y + _rect.w) / h};
}

}  // namespace engine
