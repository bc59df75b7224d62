#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "platform/ui/Graphic.h"

namespace engine {

// Any texture on the interface, a render texture included (a camera's live picture).
class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // The part of the texture shown: x, y, width, height in uv.
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};

    void PopulateMesh(UIMesh& mesh) const override;
    const Texture* mainTexture() const override { return texture.get(); }
};

}  // namespace engine
