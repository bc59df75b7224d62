#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sink.h"
#include "platform/ui/Button.h"

// A video offer's button: one look while the video can be had, another while it cannot. Some
// offers refuse presses while no video is ready (SetInteractable); others keep taking them and only
// change their look (SetState), leaving the ads bridge to say what a press then gets.
class RewardButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> activeState;
    engine::Ref<engine::GameObject> inactiveState;
    engine::Ref<engine::Button> button;

    // The click list of `button`; a detached one (never raised) once the button is gone, so
    // handlers added then simply never run.
    engine::Sink<>& OnClick();

    void SetInteractable(bool newInteractable);
    void SetState(bool newState);

private:
    engine::Event<> _detached;
};
