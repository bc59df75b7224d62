/*
 * Fills the picture and capitalised name of a won skin from either a whole texture or an atlas
 * icon, setting the texture and its UV rectangle together.
 */
#include "panels/NewSkinPanel.h"

#include "panels/UpperCaseName.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

void NewSkinPanel::Initiate(std::shared_ptr<engine::Texture> texture, const std::string& skinName) {
    if (image) {
        image->SetTexture(std::move(texture));
        // Resets the rectangle an earlier icon may have left on a part of its atlas.
        image->SetUvRect({0.f, 0.f, 1.f, 1.f});
    }
    if (nameText) nameText->SetText(UpperCaseName::Of(skinName));
}

void NewSkinPanel::Initiate(const std::shared_ptr<engine::Sprite>& icon, const std::string& skinName) {
    if (image) {
        if (icon) {
            const glm::vec4 uv = icon->uvRect();  // min u, min v, max u, max v
            image->SetTexture(icon->texture());
            // The rectangle wants origin and size, not two corners: corners (0.25, 0.5) and (0.5,
            // 1) become origin (0.25, 0.5) and size (0.25, 0.5).
            image->SetUvRect({uv.x, uv.y, uv.z - uv.x, uv.w - uv.y});
        } else {
            image->SetTexture(nullptr);
        }
    }
    if (nameText) nameText->SetText(UpperCaseName::Of(skinName));
}
