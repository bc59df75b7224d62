#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

// The on-screen stick shown under the finger while it drags: a base ring where the drag began
// and a knob that follows the finger, never further out than one stick radius.
class VirtualStick : public engine::Component {
public:
    // The ring is this many stick radii across.
    static constexpr float kBorderScale = 2.8f;

    engine::Ref<engine::RectTransform> stick;
    engine::Ref<engine::RectTransform> border;

    // The stick radius in screen pixels.
    float Size() const { return _size; }
    bool IsShown() const;

    // `size` is the stick radius as a fraction of the screen width.
    void Initiate(float size);
    void Enable();
    void Disable();
    // `direction` is the stick vector (length up to 1); `position` the screen pixel where the drag
    // began.
    void Process(const glm::vec2& direction, const glm::vec3& position);

    // The game's look: a faint ring and a brighter knob, neither of which takes presses.
    static engine::Prefab Template(glm::vec4 ringColor = {1.f, 1.f, 1.f, 0.35f},
                                   glm::vec4 knobColor = {1.f, 1.f, 1.f, 0.75f});

private:
    float _size = 0.f;
};
