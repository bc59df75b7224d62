#include "hud/CanvasScaleController.h"

#include "core/GameObject.h"
#include "render/Screen.h"
#include "ui/CanvasScaler.h"

float CanvasScaleController::MatchFor(float screenWidth, float screenHeight) {
    const float aspect = screenHeight > 0.f ? screenWidth / screenHeight : 0.f;
    return aspect < 0.5625f ? 0.f : 1.f;
}

void CanvasScaleController::Awake() {
    if (auto* scaler = gameObject().GetComponent<engine::CanvasScaler>())
        scaler->matchWidthOrHeight =
            MatchFor(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}
