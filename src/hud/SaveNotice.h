#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// Tells the player, once for each spell of failing saves, that progress is not reaching the disk:
// a small card slides in at the top of the screen and a tap on it puts it away. The game plays on
// with its values in memory; while saves fail this asks the store now and then to write what it
// holds back, and once that is on disk the card goes, and a later failure shows it again.
// It lives in the persistent scene, so a restarted level does not bring a dismissed card back.
class SaveNotice : public engine::Component {
public:
    static constexpr float kPollSeconds = 0.25f;   // how often the store is asked how saves go
    static constexpr float kRetrySeconds = 10.f;   // how often held-back saves are tried again
    static constexpr float kSlideSeconds = 0.35f;  // the card's way in and out
    static constexpr float kShownY = -48.f;        // the card's top below the screen's, canvas units

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> card;
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Text> label;

    // Builds the card on its own canvas, above every other interface.
    static engine::GameObject& Create();

    // The card is up, or on its way up.
    bool IsShown() const { return _state == State::Shown; }
    // 0 while hidden, 1 once fully in.
    float Appearance() const { return _appear; }
    // Why saves fail, as the store says it; empty while they work.
    const std::string& Reason() const { return _reason; }
    // What a tap on the card does: away until saves have worked again and fail anew.
    void Dismiss();

    void Update() override;

private:
    enum class State { Idle, Shown, Dismissed };
    void Check();
    void Place();

    State _state = State::Idle;
    std::string _reason;
    float _appear = 0.f;
    float _untilPoll = 0.f;
    float _untilRetry = kRetrySeconds;
};
