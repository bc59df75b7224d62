/*
 * Builds the progress strip in code: a root at the top centre of its parent, a picture at each end
 * and a row for the dots between them. The row starts empty; LocationProgress gets a prefab to
 * make dots from, along with the row and the two images to fill.
 */
#include "scenes/LocationProgressWidget.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "hud/DotRowLayout.h"
#include "hud/LevelIndicator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sequence/LocationProgress.h"

using engine::GameObject;
using engine::RectTransform;

namespace {

constexpr float kDot = 44.f;
constexpr float kPicture = 120.f;

// Both anchors are one point, so `size` is the element's real size and `position` runs from that
// point of the parent to the element's centre.
RectTransform& Element(const char* name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::Image& Picture(GameObject& go, const glm::vec4& color) {
    auto& image = go.AddComponent<engine::Image>();
    image.SetColor(color);
    // The pictures take no touches, so the strip does not block what lies under it.
    image.raycastTarget = false;
    return image;
}

// A level's dot: gold once passed, a larger white one for the level being played, a dim one to come.
engine::Prefab Dot() {
    return {"LevelIndicator", []() -> GameObject& {
                GameObject& dot = GameObject::Create("LevelIndicator");
                dot.AddComponent<RectTransform>().SetSizeDelta({kDot, kDot});
                auto& indicator = dot.AddComponent<LevelIndicator>();
                struct Look {
                    const char* name;
                    float size;
                    glm::vec4 color;
                    engine::Ref<GameObject>* slot;
                };
                // Builds one centred image per state and stores it in the indicator's field for
                // that state, which `slot` points to.
                for (const Look& look :
                     {Look{"Passed", 30.f, {1.f, 0.82f, 0.2f, 1.f}, &indicator.passedLevelImage},
                      Look{"Current", 44.f, {1.f, 1.f, 1.f, 1.f}, &indicator.currentLevelImage},
                      Look{"Future", 30.f, {0.f, 0.f, 0.f, 0.45f}, &indicator.futureLevelImage}}) {
                    RectTransform& image =
                        Element(look.name, dot.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {look.size, look.size});
                    Picture(image.gameObject(), look.color);
                    look.slot->Reset(&image.gameObject());
                }
                // Called once the three slots are filled, so the state has images to act on.
                indicator.SetFutureState();
                return dot;
            }};
}

}  // namespace

GameObject& LocationProgressWidget::Build(engine::Transform& parent) {
    // With a centre pivot and a height of 120, the strip covers 90 to 210 units below the top
    // edge.
    RectTransform& root = Element("LocationProgress", parent, {0.5f, 1.f}, {0.f, -150.f}, {900.f, kPicture});
    // Half a picture in from the edge, so the picture's outer side lines up with the root's.
    RectTransform& current =
        Element("CurrentLocation", root.transform(), {0.f, 0.5f}, {kPicture / 2, 0.f}, {kPicture, kPicture});
    RectTransform& next =
        Element("NextLocation", root.transform(), {1.f, 0.5f}, {-kPicture / 2, 0.f}, {kPicture, kPicture});
    // 900 - 2 * 120 leaves 660 units, exactly the gap between the two pictures.
    RectTransform& dots =
        Element("Levels", root.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {900.f - 2 * kPicture, kDot});
    dots.gameObject().AddComponent<DotRowLayout>().spacing = 14.f;

    auto& widget = root.gameObject().AddComponent<LocationProgress>();
    widget.levelIndicator = Dot();
    widget.indicatorsTransform.Reset(&dots.transform());
    // Clear until the sequence gives them their pictures.
    widget.currentImage.Reset(&Picture(current.gameObject(), {1.f, 1.f, 1.f, 1.f}));
    widget.nextImage.Reset(&Picture(next.gameObject(), {1.f, 1.f, 1.f, 0.8f}));
    return root.gameObject();
}
