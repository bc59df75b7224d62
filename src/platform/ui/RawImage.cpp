/*
 * Draws a texture as one quad over the element's rectangle and signals a change only when a setter
 * gets a different value.
 */
#include "platform/ui/RawImage.h"

#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<Texture> value) {
    if (_texture == value) return;
    _texture = std::move(value);
    Changed();
}

void RawImage::SetUvRect(const glm::vec4& value) {
    if (_uvRect == value) return;
    _uvRect = value;
    Changed();
}

void RawImage::PopulateMesh(UIMesh& mesh) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const glm::vec4& uv = _uvRect;
    // The far corner is origin plus size: (0.25, 0, 0.5, 1) shows u from 0.25 to 0.75.
    mesh.AddQuad(r.min(), r.max(), {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w}, EffectiveColor());
}

}  // namespace engine
