/*
 * Starts a camera's image at the given size, clamped at its edges.
 */
#include "platform/render/RenderTexture.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, bool depthBuffer)
    : Texture(width, height), _depth(depthBuffer) {
    wrapMode = TextureWrapMode::Clamp;
}

}  // namespace engine
