/*
 * Fills the panel's picture and capitalised name, skipping either part whose reference is empty;
 * showing the panel is left to the caller.
 */
#include "panels/NewElementPanel.h"

#include "panels/UpperCaseName.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void NewElementPanel::Initiate(std::shared_ptr<engine::Sprite> element, const std::string& elementName) {
    if (image) image->SetSprite(std::move(element));
    if (nameText) nameText->SetText(UpperCaseName::Of(elementName));
}
