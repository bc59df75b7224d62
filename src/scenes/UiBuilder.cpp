/*
 * Turns node descriptions into live objects. Build, BuildNode and Load all end in MakeNode, which
 * creates one object, gives it the parts its description carries and recurses into the children.
 * Build also passes a UILayout that records each node by name, while BuildNode passes none, so its
 * nodes have to be found through the tree.
 */
#include "scenes/UiBuilder.h"

#include "common/EElementNames.h"
#include "hud/CanvasScaleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/PressedLook.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/GeneratedIcons.h"

using engine::GameObject;

namespace {

// Element names are tried before skin names, and an unknown name gives null. The layout reader has
// its own list of skin names for checking files, so a new skin must be added in both places.
std::shared_ptr<engine::Sprite> Icon(const std::string& name) {
    for (const auto& [element, spelled] : kElementNames)
        if (name == spelled) return GeneratedIcons::Element(element);
    constexpr std::pair<const char*, ESkin> kSkins[] = {
        {"Hero", ESkin::Hero}, {"Shark", ESkin::Shark},       {"Brute", ESkin::Brute},
        {"Pig", ESkin::Pig},   {"IronHand", ESkin::IronHand}, {"Clown", ESkin::Clown}};
    for (const auto& [spelled, skin] : kSkins)
        if (name == spelled) return GeneratedIcons::Skin(skin);
    return nullptr;
}

// None would fall into the default branch, but MakeNode asks for a method only when a fill is set.
engine::FillMethod Method(UiFill fill) {
    switch (fill) {
        case UiFill::Vertical:
            return engine::FillMethod::Vertical;
        case UiFill::Radial:
            return engine::FillMethod::Radial360;
        default:
            return engine::FillMethod::Horizontal;
    }
}

GameObject& MakeNode(const UiNodeDesc& desc, engine::Transform* parent, engine::UILayout* layout) {
    GameObject& go = GameObject::Create(desc.name);
    // Passing false keeps the local placement instead of the world one, so the values set below
    // count from the parent.
    if (parent) go.transform().SetParent(parent, false);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.SetAnchors(desc.anchorMin, desc.anchorMax);
    rect.SetPivot(desc.pivot);
    rect.SetAnchoredPosition(desc.position);
    rect.SetSizeDelta(desc.size);
    // The graphic a press should tint: the image if there is one, else the text.
    engine::Graphic* face = nullptr;
    if (desc.image) {
        auto& image = go.AddComponent<engine::Image>();
        image.SetColor(desc.image->color);
        image.SetCornerRadius(desc.image->cornerRadius);
        if (!desc.image->icon.empty()) image.SetSprite(Icon(desc.image->icon));
        image.SetPreserveAspect(desc.image->preserveAspect);
        image.raycastTarget = desc.image->raycastTarget;
        if (desc.image->fill != UiFill::None) {
            image.SetType(engine::ImageType::Filled);
            image.SetFillMethod(Method(desc.image->fill));
            image.SetFillOrigin(desc.image->fillOrigin);
            image.SetFillAmount(desc.image->fillAmount);
        }
        face = &image;
    }
    if (desc.text) {
        auto& text = go.AddComponent<engine::Text>();
        text.SetText(desc.text->text);
        text.SetFontSize(desc.text->size);
        text.SetColor(desc.text->color);
        // Converted by number, so UiTextAlign has to keep the same values as engine::TextAnchor.
        text.SetAlignment(static_cast<engine::TextAnchor>(desc.text->align));
        text.SetBold(desc.text->bold);
        text.SetHorizontalOverflow(desc.text->wrap ? engine::HorizontalWrapMode::Wrap
                                                   : engine::HorizontalWrapMode::Overflow);
        // A label takes no press of its own, unless it is all a button has to be pressed on.
        text.raycastTarget = desc.button && !desc.image;
        if (!face) face = &text;
    }
    if (desc.button) {
        go.AddComponent<engine::Button>();
        auto& look = go.AddComponent<engine::PressedLook>();
        // A button with neither image nor text leaves face null, and the pressed look then has no
        // target.
        look.target.Reset(face);
        look.pressedTint = desc.button->pressedTint;
        look.pressedScale = desc.button->pressedScale;
    }
    // Registered whether active or not, so code can find a node that the file starts hidden.
    if (layout) layout->Add(desc.name, go);
    // Children are made in file order, each under the object just built.
    for (const UiNodeDesc& child : desc.children) MakeNode(child, &go.transform(), layout);
    if (!desc.active) go.SetActive(false);
    return go;
}

}  // namespace

// Names are unique within a file, so each one leads to a single node in the lookup.
engine::UILayout& UiBuilder::Build(const UiLayoutFile& file, engine::Transform& parent) {
    // The lookup sits on a plain holder above the root node, so hiding the root by name (its
    // "active" in the file) never hides the lookup with it.
    GameObject& holder = GameObject::Create(file.name);
    holder.transform().SetParent(&parent, false);
    AddStretched(holder);
    auto& layout = holder.AddComponent<engine::UILayout>();
    layout.layoutName = file.name;
    MakeNode(file.root, &holder.transform(), &layout);
    return layout;
}

engine::RectTransform& UiBuilder::AddStretched(GameObject& go) {
    auto& rect = go.AddComponent<engine::RectTransform>();
    // Anchors on opposite corners with no extra size make the rectangle follow its parent's size.
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    return rect;
}

GameObject& UiBuilder::BuildNode(const UiNodeDesc& node, engine::Transform* parent) {
    return MakeNode(node, parent, nullptr);
}

// Both files are read before Build is called, so null means that no object was made.
engine::UILayout* UiBuilder::Load(const std::filesystem::path& contentDir, const std::string& name,
                                  engine::Transform& parent, std::string& error) {
    UiPalette palette;
    if (!UiPalette::Load(contentDir, palette, error)) return nullptr;
    UiLayoutFile file;
    if (!UiLayoutFile::Load(contentDir, name, palette, file, error)) return nullptr;
    return &Build(file, parent);
}

// The canvas gets no parent here, and sortingOrder decides which screen draws over which.
GameObject& UiBuilder::ScreenCanvas(const std::string& name, int sortingOrder) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<engine::RectTransform>();
    auto& scaler = go.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {kReferenceWidth, kReferenceHeight};
    go.AddComponent<CanvasScaleController>();
    go.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
    return go;
}
