#pragma once
#include "platform/render/Texture.h"

namespace engine {

// An image a camera renders into (Camera::targetTexture) that materials and raw images can then
// show. Its pixels live on the GPU only.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, bool depthBuffer = true);

    bool hasDepthBuffer() const { return _depth; }
    // Keeps the texture object (and every material that shows it); the pixels start over.
    void Resize(int width, int height) { SetSize(width, height); }

private:
    bool _depth;
};

}  // namespace engine
