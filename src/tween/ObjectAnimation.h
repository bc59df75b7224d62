#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "tween/SimpleAnimation.h"

// Tweens a scene object: fade, scale, world offset and local rotation between a min state
// (value 0) and a max state (value 1); even passes run mirrored, as with UiAnimation.
class ObjectAnimation : public SimpleAnimation {
public:
    engine::Ref<engine::Transform> objectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool isAnimatingOnStart = false;
    float startAnimationTime = 1.f;
    bool startAnimatingIsEndless = false;
    bool startAnimatingInvert = false;
    bool isFadeAnimation = false;
    bool isScaleAnimation = false;
    bool isOffsetAnimation = false;
    bool isOffsetRotation = false;
    float minFade = 0.f;
    float maxFade = 1.f;
    float minScale = 0.f;
    float maxScale = 1.f;
    glm::vec3 offset{0.f, 1.f, 0.f};  // world units
    glm::vec3 rotationOffset{0.f};    // Euler degrees
    bool inverseRotation = false;

    // Captured by Initiate.
    glm::vec3 initialScale{1.f};
    glm::vec3 initialPosition{0.f};  // world
    glm::vec3 initialRotation{0.f};  // local, Euler degrees

    void SetParameter(float value, int loop) override;
    void Initiate() override;
    // One run that is not endless, forwards or backwards.
    void Play();
    void PlayReverse();

    void Start() override;
};
