/*
 * Looks up the layer's RectTransform on first use and caches it; a failed lookup is retried on the
 * next call.
 */
#include "hud/UILayer.h"

#include "platform/core/GameObject.h"

engine::RectTransform* UILayer::RectTransform() {
    UILayer* layer = Instance();
    if (!layer) return nullptr;
    if (!layer->_isInitiated) {
        layer->_rectTransform = layer->gameObject().GetComponent<engine::RectTransform>();
        if (layer->_rectTransform) layer->_isInitiated = true;
    }
    return layer->_rectTransform.get();
}
