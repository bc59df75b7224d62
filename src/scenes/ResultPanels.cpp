/*
 * Binds the four end-of-level panels to the nodes of their layout files. Build loads the palette
 * and all four files, builds each layout under the parent, and hands it to its own binder. A
 * binder first looks up the nodes it needs through Nodes, then adds the panel component, fills its
 * fields and records references in the ResultPanels it was given. All steps share one error
 * string: once it is set, further look-ups return null and the binder gives up. The caller's
 * struct is assigned only after all four binders succeed.
 */
#include "scenes/ResultPanels.h"

#include <vector>

#include "flow/StateSwitcher.h"
#include "panels/LevelCurrency.h"
#include "panels/NewElementPanel.h"
#include "panels/NewSkinPanel.h"
#include "panels/Result.h"
#include "panels/RevivePanel.h"
#include "panels/RewardButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiLayoutFile.h"

using engine::GameObject;
using engine::UILayout;

namespace {

// The bar waits for the panel to settle before it moves, and takes its time so the gain is seen.
constexpr float kBarDelay = 0.35f;
constexpr float kBarTime = 0.9f;
// Quadratic ease-out starts fast and slows towards the end: halfway through the time the bar has
// covered three quarters of its gain (1 - 0.5 * 0.5 = 0.75).
constexpr EasingFunctions kBarEasing = EasingFunctions::QuadraticEaseOut;

// Finds the nodes one layout must have; the first one missing is reported, and the rest of the
// look-ups do nothing.
class Nodes {
public:
    // Both references must outlive this object. The error has to be empty on entry, since Node
    // takes any text in it as an earlier failure and finds nothing.
    Nodes(UILayout& layout, std::string& error) : _layout(layout), _error(error) {}

    // Returns null both for a missing node and after an earlier failure, so callers may chain
    // look-ups and test the error once at the end, before they use any pointer.
    GameObject* Node(const char* name) {
        if (!_error.empty()) return nullptr;
        GameObject* node = _layout.Find(name);
        if (!node) Missing(name, "");
        return node;
    }
    template <class T>
    T* Get(const char* name, const char* what) {
        GameObject* node = Node(name);
        if (!node) return nullptr;
        // The component must sit on the named node itself. A node that exists without it is
        // reported with the same message as a missing node, plus what it should carry.
        T* found = node->GetComponent<T>();
        if (!found) Missing(name, what);
        return found;
    }
    // An offer's button with its two looks, "<name>Active" and "<name>Inactive".
    RewardButton* Reward(const std::string& name) {
        engine::Button* button = Get<engine::Button>(name.c_str(), "a button");
        GameObject* active = Node((name + "Active").c_str());
        GameObject* inactive = Node((name + "Inactive").c_str());
        // Nothing is added unless all three nodes are there. For "boostButton" these are
        // boostButton, boostButtonActive and boostButtonInactive, and the first one absent is the
        // one named in the error.
        if (!button || !active || !inactive) return nullptr;
        auto& reward = button->gameObject().AddComponent<RewardButton>();
        reward.button.Reset(button);
        reward.activeState.Reset(active);
        reward.inactiveState.Reset(inactive);
        return &reward;
    }

private:
    void Missing(const std::string& name, const char* what) {
        // For a layout named "result" that lacks an image on itemBar this gives "ui/result.json:
        // the panel needs a node 'itemBar' with an image". An empty `what` leaves the last part
        // out.
        _error = "ui/" + _layout.layoutName + ".json: the panel needs a node '" + name + "'";
        if (*what) _error += std::string(" with ") + what;
    }

    UILayout& _layout;
    std::string& _error;
};

// Gathers all nodes before adding any component, so past the error check every pointer is known to
// be set. The binders below keep the same order.
bool BindResult(UILayout& layout, ResultPanels& out, std::string& error) {
    Nodes nodes(layout, error);
    GameObject* elementBar = nodes.Node("elementBar");
    engine::Image* icon = nodes.Get<engine::Image>("elementIcon", "an image");
    engine::Image* bar = nodes.Get<engine::Image>("itemBar", "an image");
    engine::Text* barText = nodes.Get<engine::Text>("itemBarText", "a text");
    GameObject* header = nodes.Node("header");
    GameObject* winHeader = nodes.Node("winHeader");
    GameObject* loseHeader = nodes.Node("loseHeader");
    GameObject* pumping = nodes.Node("pumpingDescription");
    engine::Text* earned = nodes.Get<engine::Text>("earnedText", "a text");
    engine::Button* done = nodes.Get<engine::Button>("doneButton", "a button");
    RewardButton* multiply = nodes.Reward("multiplyButton");
    RewardButton* boost = nodes.Reward("boostButton");
    if (!error.empty()) return false;

    auto& switcher = header->AddComponent<StateSwitcher>();
    // The state constants of Result index this list directly, so both must stay below the size
    // given here.
    switcher.objects.resize(2);
    switcher.objects[Result::kWinState].stateObjects.emplace_back(winHeader);
    switcher.objects[Result::kLoseState].stateObjects.emplace_back(loseHeader);

    auto& result = layout.gameObject().AddComponent<Result>();
    result.elementBar.Reset(elementBar);
    result.itemIcons.emplace_back(icon);
    result.itemBar.Reset(bar);
    result.itemBarText.Reset(barText);
    // The lambda holds its own Ref to the switcher, not the local reference, and tests it on each
    // call, so a call after the header is gone does nothing.
    result.headerSwitcher = [header = engine::Ref<StateSwitcher>(switcher)](int state, bool force) {
        if (header) header->SwitchState(state, force);
    };
    result.pumpingDescription.Reset(pumping);
    result.animationDelay = kBarDelay;
    result.animationTime = kBarTime;
    result.animFunction = kBarEasing;

    // The counter is added to the text's own object and writes its amount into that same text.
    auto& earnedMoney = earned->gameObject().AddComponent<LevelCurrency>();
    earnedMoney.currencyAmount.Reset(earned);
    earnedMoney.isShowAddSymbol = true;

    out.winPanel.Reset(&layout.gameObject());
    out.winPanelResult.Reset(&result);
    out.completedButton.Reset(done);
    out.multiplyCurrencyButton.Reset(multiply);
    out.elementBoostButton.Reset(boost);
    return true;
}

bool BindRevive(UILayout& layout, ResultPanels& out, std::string& error) {
    Nodes nodes(layout, error);
    engine::Image* fill = nodes.Get<engine::Image>("timerFill", "an image");
    engine::Text* text = nodes.Get<engine::Text>("timerText", "a text");
    engine::Button* no = nodes.Get<engine::Button>("noButton", "a button");
    RewardButton* revive = nodes.Reward("reviveButton");
    if (!error.empty()) return false;
    auto& panel = layout.gameObject().AddComponent<RevivePanel>();
    panel.fillSprite.Reset(fill);
    panel.fillText.Reset(text);
    panel.noButton.Reset(no);
    out.revivePanel.Reset(&panel);
    out.reviveButton.Reset(revive);
    return true;
}

bool BindNewElement(UILayout& layout, ResultPanels& out, std::string& error) {
    Nodes nodes(layout, error);
    engine::Image* image = nodes.Get<engine::Image>("elementImage", "an image");
    engine::Text* name = nodes.Get<engine::Text>("elementName", "a text");
    engine::Button* claim = nodes.Get<engine::Button>("claimButton", "a button");
    RewardButton* reward = nodes.Reward("claimRewardButton");
    if (!error.empty()) return false;
    auto& panel = layout.gameObject().AddComponent<NewElementPanel>();
    panel.image.Reset(image);
    panel.nameText.Reset(name);
    out.newElement.Reset(&layout.gameObject());
    out.newElementPanel.Reset(&panel);
    out.newElementClaimButton.Reset(claim);
    out.newElementRewardButton.Reset(reward);
    return true;
}

bool BindNewSkin(UILayout& layout, ResultPanels& out, std::string& error) {
    Nodes nodes(layout, error);
    GameObject* picture = nodes.Node("skinImage");
    engine::Text* name = nodes.Get<engine::Text>("skinName", "a text");
    engine::Button* claim = nodes.Get<engine::Button>("skinClaimButton", "a button");
    RewardButton* reward = nodes.Reward("skinRewardButton");
    if (!error.empty()) return false;
    // The picture is a live texture, not a sprite: the node is left without an image in the file.
    if (picture->GetComponent<engine::Image>()) {
        // The look-ups have all succeeded here, so the error is still empty and this message
        // overwrites nothing.
        error =
            "ui/" + layout.layoutName + ".json: the node 'skinImage' shows a picture and must have no image";
        return false;
    }
    auto* raw = picture->GetComponent<engine::RawImage>();
    // A RawImage already on the node is reused; otherwise one is added. Either way it stops taking
    // raycasts, so the picture does not catch presses meant for the buttons.
    if (!raw) raw = &picture->AddComponent<engine::RawImage>();
    raw->raycastTarget = false;
    auto& panel = layout.gameObject().AddComponent<NewSkinPanel>();
    panel.image.Reset(raw);
    panel.nameText.Reset(name);
    out.newSkin.Reset(&layout.gameObject());
    out.newSkinPanel.Reset(&panel);
    out.newSkinClaimButton.Reset(claim);
    out.newSkinRewardButton.Reset(reward);
    return true;
}

}  // namespace

// Loading comes before building: a bad palette or file returns before any object is created. Once
// building has begun, a failed binder leads to the clean-up at the end.
bool ResultPanels::Build(const std::filesystem::path& contentDir, engine::Transform& parent,
                         ResultPanels& out, std::string& error) {
    error.clear();
    UiPalette palette;
    if (!UiPalette::Load(contentDir, palette, error)) return false;
    const char* names[4] = {kResultLayout, kReviveLayout, kNewElementLayout, kNewSkinLayout};
    // Runs parallel to `names`: the binder at an index must belong to the layout at that index, so
    // a new panel needs an entry at the same place in both.
    bool (*binders[4])(UILayout&, ResultPanels&, std::string&) = {BindResult, BindRevive, BindNewElement,
                                                                  BindNewSkin};
    UiLayoutFile files[4];
    for (int i = 0; i < 4; ++i)
        if (!UiLayoutFile::Load(contentDir, names[i], palette, files[i], error)) return false;

    // Filled in place of `out`, so a failure halfway leaves the caller's references as they were.
    ResultPanels built;
    std::vector<engine::Ref<GameObject>> roots;
    bool ok = true;
    {
        // Fields first: the components read them as they wake.
        engine::BuildScope scope;
        // Stops after the first binder that fails, which keeps its message in `error`.
        for (int i = 0; i < 4 && ok; ++i) {
            UILayout& layout = UiBuilder::Build(files[i], parent);
            // Recorded before binding, so that a layout whose own binder fails is destroyed with
            // the ones before it.
            roots.emplace_back(&layout.gameObject());
            ok = binders[i](layout, built, error);
            // Hidden while the build scope is still open, whether or not the binder succeeded.
            layout.gameObject().SetActive(false);
        }
    }
    // Runs after the build scope has closed. Destroying the roots also removes the components the
    // binders had already added to them.
    if (!ok) {
        for (auto& root : roots)
            if (root) engine::DestroyImmediate(*root);
        return false;
    }
    out = std::move(built);
    return true;
}
