/*
 * Shows each blow to the watched character as a number on the interface layer, near where this
 * object appears on screen. Enabling subscribes to the character's damage signal; each signal
 * creates one number, remembers it and starts a routine that removes it after a set time.
 * Disabling undoes all of this at once.
 */
#include "combat/CharDamageText.h"

#include <algorithm>
#include <glm/vec2.hpp>

#include "character/Character.h"
#include "hud/UILayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"

std::string CharDamageText::WholeNumber(float value) {
    // Halves go to the even neighbour, so 12.5 shows as 12 and 13.5 as 14.
    const float rounded = engine::Mathf::RoundHalfEven(value);
    if (rounded != rounded) return "0";  // not a number
    // Far past any blow, but a broken number must not overflow the conversion.
    constexpr double kLimit = 1e15;
    // Infinity passes the test above and is clamped here, showing as 1000000000000000. The clamp
    // works in double, and its limit fits a long long.
    return std::to_string(static_cast<long long>(std::clamp(static_cast<double>(rounded), -kLimit, kLimit)));
}

void CharDamageText::OnEnable() {
    if (Character* watched = character.get()) {
        watched->OnDamaged.Add(this, &CharDamageText::OnDamaged);
        // Recorded so that OnDisable unsubscribes only after a subscription was really made; the
        // character may have been unset at this point.
        _isListening = true;
    }
}

void CharDamageText::OnDisable() {
    if (_isListening)
        if (Character* watched = character.get()) watched->OnDamaged.Remove(this, &CharDamageText::OnDamaged);
    _isListening = false;
    // Stopping the routines also stops the pending removals, so the numbers still on screen have
    // to be destroyed here.
    StopAllRoutines();
    for (const auto& number : _shown)
        if (engine::GameObject* go = number.get()) engine::Destroy(*go);
    _shown.clear();
}

void CharDamageText::OnDamaged(float damage) {
    if (!textTemplate) return;
    engine::RectTransform* layer = UILayer::RectTransform();
    engine::Camera* camera = engine::Camera::main();
    if (!layer || !camera) return;
    engine::Canvas* canvas = layer->gameObject().GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    if (engine::Canvas* root = canvas->rootCanvas()) canvas = root;

    const glm::vec3 onScreen = camera->WorldToScreenPoint(transform().position());
    // The offset is in screen pixels and its depth is ignored: an offsetRadius of 40 moves the
    // number at most 40 pixels, which keeps quick blows from stacking exactly.
    const glm::vec3 scatter = engine::Random::insideUnitSphere() * offsetRadius;
    const glm::vec2 screen{onScreen.x + scatter.x, onScreen.y + scatter.y};
    glm::vec2 local{0.f};
    // The conversion comes before the number is created, so a failure leaves nothing behind on the
    // layer.
    if (!engine::RectTransformUtility::ScreenPointToLocalPoint(*layer, *canvas, screen, local)) return;

    engine::GameObject& number = engine::Instantiate(textTemplate, &layer->transform());
    number.transform().SetLocalRotation(engine::Rotation::Identity());
    if (auto* rect = number.GetComponent<engine::RectTransform>()) {
        // Anchored on the layer's pivot, the anchored position is the point in the layer's space.
        rect->SetAnchors(layer->pivot(), layer->pivot());
        rect->SetAnchoredPosition(local);
    }
    if (auto* text = number.GetComponentInChildren<engine::Text>()) text->SetText(WholeNumber(damage));
    // Numbers already removed by their routines leave empty references; dropping them here keeps
    // the list from growing through a long fight.
    std::erase_if(_shown, [](const auto& ref) { return !ref; });
    _shown.emplace_back(&number);
    StartRoutine(RemoveAfter(engine::Ref<engine::GameObject>(&number), time));
}

engine::Routine CharDamageText::RemoveAfter(engine::Ref<engine::GameObject> number, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The number may have been destroyed by something else during the wait, so the reference is
    // checked again.
    if (engine::GameObject* go = number.get()) engine::Destroy(*go);
}
