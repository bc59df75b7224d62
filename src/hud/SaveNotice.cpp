#include "hud/SaveNotice.h"

#include <algorithm>
#include <glm/vec4.hpp>

#include "platform/content/InputLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"
#include "tween/Easings.h"

using engine::GameObject;
using engine::RectTransform;

namespace {

// Above the level's own interface and its panels.
constexpr int kSortingOrder = 500;
constexpr float kCardWidth = 960.f, kCardHeight = 220.f;
// Out of sight above the top edge, shadow and all.
constexpr float kHiddenY = kCardHeight + 40.f;

RectTransform& Element(const char* name, engine::Transform& parent) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    return go.AddComponent<RectTransform>();
}

// The store names the key it could not write before the cause ("could not save \"level\": the
// file or its folder is read-only"); the player needs the cause only.
std::string PlayerWords(const std::string& reason) {
    const std::size_t colon = reason.rfind(": ");
    return engine::InputLimits::Excerpt(colon == std::string::npos ? reason : reason.substr(colon + 2), 60);
}

}  // namespace

GameObject& SaveNotice::Create() {
    GameObject& root = GameObject::Create("SaveNotice");
    root.AddComponent<RectTransform>();
    // Laid out on the design's phone screen and scaled to the real one, so it reads the same on both.
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {1080.f, 1920.f};
    scaler.matchWidthOrHeight = 0.f;
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(kSortingOrder);
    auto& notice = root.AddComponent<SaveNotice>();
    notice.canvas.Reset(&canvas);

    RectTransform& card = Element("Card", root.transform());
    card.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    card.SetPivot({0.5f, 1.f});
    card.SetSizeDelta({kCardWidth, kCardHeight});
    notice.card.Reset(&card);
    notice.group.Reset(&card.gameObject().AddComponent<engine::CanvasGroup>());
    card.gameObject().AddComponent<engine::Image>().SetColor({0.11f, 0.09f, 0.16f, 0.93f});

    RectTransform& stripe = Element("Stripe", card.transform());
    stripe.SetAnchors({0.f, 0.f}, {0.f, 1.f});
    stripe.SetPivot({0.f, 0.5f});
    stripe.SetSizeDelta({18.f, 0.f});
    auto& stripeImage = stripe.gameObject().AddComponent<engine::Image>();
    stripeImage.SetColor({1.f, 0.62f, 0.18f, 1.f});
    stripeImage.raycastTarget = false;

    RectTransform& text = Element("Text", card.transform());
    text.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    text.SetSizeDelta({-96.f, -36.f});
    text.SetAnchoredPosition({9.f, 0.f});
    auto& label = text.gameObject().AddComponent<engine::Text>();
    label.SetFontSize(40);
    label.SetAlignment(engine::TextAnchor::MiddleLeft);
    label.SetColor({1.f, 1.f, 1.f, 1.f});
    label.raycastTarget = false;
    notice.label.Reset(&label);

    notice.Place();
    return root;
}

void SaveNotice::Dismiss() {
    if (_state == State::Shown) _state = State::Dismissed;
}

void SaveNotice::Update() {
    // Unscaled: a paused game (time scale 0) still shows and answers the card.
    const float dt = engine::Time::unscaledDeltaTime();
    _untilPoll -= dt;
    if (_untilPoll <= 0.f) {
        _untilPoll = kPollSeconds;
        Check();
    }
    if (_state == State::Shown && card && canvas && engine::Input::touchCount() > 0) {
        const engine::Touch& touch = engine::Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began &&
            engine::RectTransformUtility::RectangleContainsScreenPoint(*card, *canvas, touch.position))
            Dismiss();
    }
    const float target = _state == State::Shown ? 1.f : 0.f;
    const float step = dt / kSlideSeconds;
    _appear = _appear < target ? std::min(target, _appear + step) : std::max(target, _appear - step);
    Place();
}

void SaveNotice::Check() {
    std::optional<std::string> failure = engine::PlayerPrefs::SaveFailure();
    if (!failure) {
        // Everything held back is on disk: the spell is over, and the next failure is news again.
        _state = State::Idle;
        _reason.clear();
        _untilRetry = kRetrySeconds;
        return;
    }
    _reason = std::move(*failure);
    if (_state == State::Idle) {
        _state = State::Shown;
        if (label)
            label->SetText("Progress can't be saved right now: " + PlayerWords(_reason) +
                           ".\nPlay on: the game keeps trying. Tap to hide.");
    }
    _untilRetry -= kPollSeconds;
    if (_untilRetry <= 0.f) {
        _untilRetry = kRetrySeconds;
        engine::PlayerPrefs::Flush();  // writes what the store holds back, if the disk takes it now
    }
}

void SaveNotice::Place() {
    RectTransform* rect = card.get();
    if (!rect) return;
    rect->gameObject().SetActive(_appear > 0.f);
    // In with a little overshoot, out straight.
    const float eased = _state == State::Shown ? Easings::BackEaseOut(_appear) : _appear;
    rect->SetAnchoredPosition({0.f, kHiddenY + (kShownY - kHiddenY) * eased});
    if (engine::CanvasGroup* g = group.get()) g->SetAlpha(_appear);
}
