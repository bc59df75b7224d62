#include "hud/CanvasScaleController.h"

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

float CanvasScaleController::MatchFor(float screenWidth, float screenHeight) {
    const float aspect = screenHeight > 0.f ? screenWidth / screenHeight : 0.f;
    return aspect < 0.5625f ? 0.f : 1.f;
}

void CanvasScaleController::Awake() { Apply(); }

void CanvasScaleController::Update() {
    if (_screen == glm::ivec2(engine::Screen::width(), engine::Screen::height())) return;
    Apply();
    // The canvas may have laid itself out for the new screen earlier in this frame, with the old
    // choice; what is placed on it later in the frame must see the new one.
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) canvas->Refresh();
}

void CanvasScaleController::Apply() {
    _screen = glm::ivec2(engine::Screen::width(), engine::Screen::height());
    if (auto* scaler = gameObject().GetComponent<engine::CanvasScaler>())
        scaler->matchWidthOrHeight = MatchFor(static_cast<float>(_screen.x), static_cast<float>(_screen.y));
}
