#pragma once
#include <filesystem>
#include <string>

#include "scenes/UiLayoutFile.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
class UILayout;
}  // namespace engine

// Builds interface from layout files: each node becomes an object with its rectangle, its image
// (rounded, an icon, a fill bar), its text and, for a button, the pressed look, under a parent
// that is a canvas or a node of one. The root carries a UILayout through which game code finds the
// nodes by name to bind its own components.
class UiBuilder {
public:
    // The sizes every layout is designed for; the canvas scaler fits them to the real screen.
    static constexpr float kReferenceWidth = 1080.f, kReferenceHeight = 1920.f;

    static engine::UILayout& Build(const UiLayoutFile& layout, engine::Transform& parent);
    // One node and its children, known to no layout, under `parent` (none: at the top, for a
    // template to place): a node made again and again, as a label per mark of a bar.
    static engine::GameObject& BuildNode(const UiNodeDesc& node, engine::Transform* parent);
    // Gives `go` a rectangle that fills its parent: a screen's holder, a full-screen backdrop.
    static engine::RectTransform& AddStretched(engine::GameObject& go);
    // Reads the palette and <contentDir>/ui/<name>.json and builds it; null with the file and field
    // named in `error` when either does not load (nothing is built then).
    static engine::UILayout* Load(const std::filesystem::path& contentDir, const std::string& name,
                                  engine::Transform& parent, std::string& error);
    // A screen canvas laid out at the reference size and scaled by the game's rule (match the width
    // on screens narrower than 9:16, else the height), so a layout fits every phone shape.
    static engine::GameObject& ScreenCanvas(const std::string& name, int sortingOrder);
};
