#include "platform/ui/Canvas.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/EnabledComponents.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIChanges.h"

namespace engine {
namespace {

// Parents go in before their children, which gives the draw order. An inactive object cuts off its
// whole subtree, while a disabled graphic leaves out only itself. The walk does not stop at a
// nested canvas, so that one's graphics land in the outer canvas's list.
void Collect(const GameObject& go, std::vector<Graphic*>& out) {
    if (!go.activeInHierarchy()) return;
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (const Transform* child : go.transform().children())
        if (child->IsAlive()) Collect(child->gameObject(), out);
}

}  // namespace

void Canvas::Awake() {
    // Refresh skips the sizing when there is no RectTransform, so one has to exist first.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    Refresh();
}

void Canvas::OnEnable() {
    EnabledComponents<Canvas>::Of().Add(*this);
    UIChanges::Mark();
    Refresh();
}

void Canvas::OnDisable() {
    if (auto* canvases = EnabledComponents<Canvas>::Find()) canvases->Remove(*this);
    UIChanges::Mark();
}

void Canvas::SetSortingOrder(int value) {
    if (_sortingOrder == value) return;
    _sortingOrder = value;
    UIChanges::Mark();
}
void Canvas::Update() { Refresh(); }

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

// The walk goes on to the top of the hierarchy, so the outermost canvas wins, not the nearest.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Refresh() {
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const bool root = isRootCanvas();
    float scale = 1.f;
    if (!root) {
        scale = rootCanvas()->scaleFactor();
    } else if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        scale = scaler->ScaleFactorFor(screen);
    }
    // Text is rasterised at the scale it shows, so a new scale is a new picture too.
    if (screen != _screen || scale != _scaleFactor) UIChanges::Mark();
    // Later siblings draw over earlier ones, so a panel brought to the front is a new picture even
    // though nothing in it moved; so is an element re-parented, whose rectangle follows its parent.
    if (const std::uint32_t order = transform().hierarchyVersion(); order != _seenOrder) {
        UIChanges::Mark();
        _seenOrder = order;
    }
    _screen = screen;
    _scaleFactor = scale;
    if (!root) return;
    if (RectTransform* rt = GetComponent<RectTransform>()) {
        const glm::vec2 s = size();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetAnchoredPosition({0.f, 0.f});
        rt->SetSizeDelta(s);
        rt->SetRootSize(s);
    }
}

glm::vec2 Canvas::size() const { return _screen / _scaleFactor; }

// On a 1080x1920 screen at scale 2, pixel (1080, 1920) becomes (270, 480) and the screen centre
// becomes (0, 0).
glm::vec2 Canvas::ScreenToCanvas(const glm::vec2& screen) const {
    return (screen - _screen * 0.5f) / _scaleFactor;
}

glm::vec2 Canvas::CanvasToScreen(const glm::vec2& canvas) const {
    return canvas * _scaleFactor + _screen * 0.5f;
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { Collect(gameObject(), out); }

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    RootCanvasesInDrawOrder(roots);
    return roots;
}

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    if (const auto* canvases = EnabledComponents<Canvas>::Find())
        canvases->ForEach([&](Canvas& c) {
            if (c.isRootCanvas()) out.push_back(&c);
            return true;
        });
    // Canvases of one sorting order draw in creation order. An insertion sort keeps that without the
    // buffer std::stable_sort takes, and the renderer calls this every frame for a handful of canvases.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->_sortingOrder < out[j - 1]->_sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
}

}  // namespace engine
