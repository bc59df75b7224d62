#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "platform/ui/Graphic.h"

namespace engine {

// Any texture on the interface, a render texture included (a camera's live picture).
class RawImage final : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> value);
    // The part of the texture shown: x, y, width, height in uv.
    const glm::vec4& uvRect() const { return _uvRect; }
    void SetUvRect(const glm::vec4& value);

    void PopulateMesh(UIMesh& mesh) const override;
    const Texture* mainTexture() const override { return _texture.get(); }

private:
    std::shared_ptr<Texture> _texture;
    glm::vec4 _uvRect{0.f, 0.f, 1.f, 1.f};
};

}  // namespace engine
