#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "tween/SimpleAnimation.h"

// Tweens an interface element: fade through a canvas group, scale, anchored offset and rotation,
// between a min state (value 0) and a max state (value 1). Unless one-way, even passes run
// mirrored, so pass 0 goes from the max state to the min state and the next pass comes back.
class UiAnimation : public SimpleAnimation {
public:
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool isDisableButton = false;  // the button on this object takes no presses while animating
    bool isAnimatingOnStart = false;
    float startAnimationTime = 1.f;
    bool startAnimatingIsEndless = false;
    bool startAnimatingIsOneWay = false;
    bool startAnimatingInvert = false;
    bool isFadeAnimation = false;
    bool isScaleAnimation = false;
    bool isOffsetAnimation = false;
    bool isOffsetRotation = false;
    float minFade = 0.f;
    float maxFade = 1.f;
    float minScale = 0.f;
    float maxScale = 1.f;
    glm::vec2 anchoredOffset{0.f, 1.f};
    glm::vec3 rotationOffset{0.f};  // Euler degrees
    bool inverseRotation = false;
    bool twoPhaseRotation = false;  // passes 0 and 3 of every four turn the other way

    // Captured by Initiate.
    glm::vec3 initialScale{1.f};
    glm::vec2 initialPosition{0.f};  // anchored
    glm::vec3 initialRotation{0.f};  // world, Euler degrees

    void StartAnimation(float phase) override;
    void SetParameter(float value, int loop) override;
    void Initiate() override;
    void AnimationEnd() override;
    void AnimationStart() override;
    // Puts back the scale, anchored position and rotation captured at creation.
    void Reset();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Button> _button;
};
