/*
 * Turns four layout files into the start, money and lose screens and hands back references to the
 * nodes game code works with. Load reads and checks the files; Build calls it first, so the Bind
 * functions dereference required nodes without testing them again. Two subtrees are lifted out
 * before anything is shown: the level dot becomes a prefab, and the button's looks become sprites
 * shared by the buttons of another prefab. A node that a Bind function newly relies on has to join
 * the matching check as well. The caller's struct is written only after the last step has passed.
 */
#include "scenes/StartPanels.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "economy/Pumping.h"
#include "economy/PumpingElement.h"
#include "elements/StartElementsPanel.h"
#include "hud/DotRowLayout.h"
#include "hud/LevelIndicator.h"
#include "hud/LiveRowLayout.h"
#include "panels/Currency.h"
#include "panels/LevelCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/UiBuilder.h"
#include "sequence/LocationProgress.h"
#include "tween/UiAnimation.h"

using engine::GameObject;
using engine::UILayout;

namespace {

// Nodes the code copies rather than shows where they stand: the level dot, made once per level of
// the location, and the upgrade button's looks, which only lend their colours and icons.
constexpr const char* kLevelDot = "levelDot";
constexpr const char* kLooksNode = "looks";

// The gaps of the rows, in canvas units.
constexpr float kDotSpacing = 14.f;
constexpr float kTargetSpacing = 40.f;
constexpr float kPumpingSpacing = 60.f;

// What a node must carry to meet a need. Any asks only that the node exists, which suits plain
// containers and nodes that are merely switched on and off.
enum class NodePart { Any, Image, Text, Button };

// One entry of a check list. Written as {"levelDots"} it leaves part at Any; written as
// {"levelText", NodePart::Text} it also demands a text on that node.
struct NodeNeed {
    const char* name;
    NodePart part = NodePart::Any;
};

// Depth-first search that tries the node itself before its children, so a root can match its own
// name. The pointer leads into the caller's tree and goes stale when that tree dies or Extract
// takes nodes out of it. LayoutReader refuses repeated names within a file, so in a loaded tree
// the first match is the only one.
const UiNodeDesc* FindDesc(const UiNodeDesc& node, std::string_view name) {
    if (node.name == name) return &node;
    for (const UiNodeDesc& child : node.children)
        if (const UiNodeDesc* found = FindDesc(child, name)) return found;
    return nullptr;
}

// Takes the named node out of the tree and hands it back (empty name when there is none).
UiNodeDesc Extract(UiNodeDesc& node, std::string_view name) {
    // Only children are compared, so the node passed in can never be extracted itself. The rest of
    // the tree stays in place and in order.
    for (auto it = node.children.begin(); it != node.children.end(); ++it) {
        if (it->name == name) {
            // Moved out before the erase, which destroys the slot. The erase also invalidates the
            // iterator, so the function returns at once instead of carrying on with the loop.
            UiNodeDesc found = std::move(*it);
            node.children.erase(it);
            return found;
        }
        UiNodeDesc found = Extract(*it, name);
        // An empty name can stand for "not found" because the layout reader turns down nodes with
        // empty names.
        if (!found.name.empty()) return found;
    }
    return {};
}

// Wording for the end of Check's message. Any gives an empty string, and Check leaves out the
// "with" for it.
const char* NodePartName(NodePart part) {
    switch (part) {
        case NodePart::Image:
            return "an image";
        case NodePart::Text:
            return "a text";
        case NodePart::Button:
            return "a button";
        default:
            return "";
    }
}

// Answers from the description alone, where each part is an optional, so a file can be checked
// without building a single object.
bool Has(const UiNodeDesc& node, NodePart part) {
    switch (part) {
        case NodePart::Image:
            return node.image.has_value();
        case NodePart::Text:
            return node.text.has_value();
        case NodePart::Button:
            return node.button.has_value();
        default:
            return true;
    }
}

// The first node of `needs` that `within` lacks, or has without the part it must have, named
// with its file; `where` says where the node must stand when that is not anywhere in the file.
bool Check(const UiLayoutFile& file, const UiNodeDesc& within, std::initializer_list<NodeNeed> needs,
           std::string& error, const char* where = "") {
    // Stops at the first need that fails, so the error names one node even when several are
    // missing.
    for (const NodeNeed& need : needs) {
        const UiNodeDesc* node = FindDesc(within, need.name);
        if (node && Has(*node, need.part)) continue;
        // For the start screen without its text node this gives "ui/start.json: the panel needs a
        // node 'tapToPlay' with a text"; for a dot without a state node, "... a node 'levelPassed'
        // inside 'levelDot'".
        error = "ui/" + file.name + ".json: the panel needs a node '" + need.name + "'";
        if (need.part != NodePart::Any) error += std::string(" with ") + NodePartName(need.part);
        error += where;
        return false;
    }
    return true;
}

// FindDesc's counterpart for built objects. Prefab instances come from BuildNode, which enters
// their nodes in no UILayout, so they are searched through the transform tree instead.
GameObject* FindBuilt(GameObject& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (engine::Transform* child : root.transform().children())
        if (GameObject* found = FindBuilt(child->gameObject(), name)) return found;
    return nullptr;
}

// Null both when the node is missing and when it is there without a T. Refs reset from this result
// can therefore be null, and the prefab code tests the ones it goes on to use.
template <class T>
T* Built(GameObject& root, std::string_view name) {
    GameObject* node = FindBuilt(root, name);
    return node ? node->GetComponent<T>() : nullptr;
}

// Works on a copy of the tree, because Extract changes what it searches. The dot is checked apart
// from the rest: Build takes it out of the screen, so a node that exists only inside levelDot must
// not count as one of the screen's own.
bool CheckStart(const UiLayoutFile& file, std::string& error) {
    UiNodeDesc shown = file.root;
    const UiNodeDesc dot = Extract(shown, kLevelDot);
    if (dot.name.empty()) return Check(file, shown, {{kLevelDot}}, error);
    return Check(file, dot, {{"levelPassed"}, {"levelCurrent"}, {"levelFuture"}}, error,
                 " inside 'levelDot'") &&
           Check(file, shown,
                 {{"startTapButton", NodePart::Button},
                  {"tapToPlay", NodePart::Text},
                  {"levelText", NodePart::Text},
                  {"locationProgress"},
                  {"levelDots"},
                  {"currentLocation", NodePart::Image},
                  {"nextLocation", NodePart::Image},
                  {"targetPanel"},
                  {"targetElements"},
                  {"firstElementIcon", NodePart::Image},
                  {"secondElementIcon", NodePart::Image},
                  {"pumping"}},
                 error);
}

// Same split as CheckStart, with the looks subtree taken out first, so an "icon" that stood only
// inside looks would not pass for the button's own icon.
bool CheckPumpingButton(const UiLayoutFile& file, std::string& error) {
    UiNodeDesc shown = file.root;
    const UiNodeDesc looks = Extract(shown, kLooksNode);
    // The root may have any name, so Check, which searches by name, cannot ask for its image.
    // PumpingButton uses that image as the element's background.
    if (!shown.image) {
        error = "ui/" + file.name + ".json: the button's root node '" + shown.name +
                "' needs an image (the button's face)";
        return false;
    }
    if (looks.name.empty()) return Check(file, shown, {{kLooksNode}}, error);
    return Check(file, shown,
                 {{"icon", NodePart::Image},
                  {"level", NodePart::Text},
                  {"moneyButton", NodePart::Button},
                  {"moneyImage", NodePart::Image},
                  {"price", NodePart::Text},
                  {"advertisingButton", NodePart::Button}},
                 error) &&
           Check(file, looks,
                 {{"backgroundOn", NodePart::Image},
                  {"backgroundOff", NodePart::Image},
                  {"backgroundAdvertising", NodePart::Image},
                  {"moneyOn", NodePart::Image},
                  {"moneyOff", NodePart::Image},
                  {"damageIcon", NodePart::Image},
                  {"healthIcon", NodePart::Image},
                  {"damageOffIcon", NodePart::Image},
                  {"healthOffIcon", NodePart::Image}},
                 error, " inside 'looks'");
}

// A look's picture: its icon tinted by its colour, or a plain patch of its colour. The button
// swaps pictures, never colours, so the colour goes into the picture itself.
std::shared_ptr<engine::Sprite> LookSprite(const UiNodeDesc& looks, const char* name) {
    // Dereferenced without a test: CheckPumpingButton has already required every look name passed
    // here, each with an image.
    const UiNodeDesc& desc = *FindDesc(looks, name);
    GameObject& node = UiBuilder::BuildNode(desc, nullptr);
    const auto* image = node.GetComponent<engine::Image>();
    // Colour and sprite are copied out before the node is destroyed, since the image pointer dies
    // with it. The shared pointer keeps the sprite alive for the pixel copy below.
    const glm::vec4 tint = image->color();
    const std::shared_ptr<engine::Sprite> icon = image->sprite();
    engine::DestroyImmediate(node);
    // A look without an icon still has to end up as a sprite, because the button swaps sprites
    // only; a solid texture in the look's colour serves as one.
    if (!icon || !icon->texture())
        return std::make_shared<engine::Sprite>(engine::Texture2D::Solid(tint), name);
    // The rect holds x, y, width and height within the sprite's texture. A 64 by 64 icon at x 128
    // is read from columns 128 to 191 and written to columns 0 to 63.
    const glm::vec4 r = icon->rect();
    // At least one pixel each way, so a rect that truncates to zero does not ask for an empty
    // texture.
    const int w = std::max(1, static_cast<int>(r.z)), h = std::max(1, static_cast<int>(r.w));
    // The tinted pixels go into a new texture, which leaves the icon's own texture unchanged for
    // whatever else draws it.
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    // Each channel is multiplied, alpha included: a white pixel becomes the tint itself, and a
    // pixel with alpha 0.5 under a tint with alpha 0.5 ends at 0.25.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texture->SetPixel(
                x, y, icon->texture()->GetPixel(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y) * tint);
    texture->name = name;
    return std::make_shared<engine::Sprite>(texture, name);
}

// The finished pictures for every state of an upgrade button. They are made once in BindStart and
// shared by all instances, so making another button copies no pixels.
struct ButtonLooks {
    std::shared_ptr<engine::Sprite> backgroundOn, backgroundOff, backgroundAdvertising, moneyOn, moneyOff,
        damage, health, damageOff, healthOff;
};

// Adds an endless scale swing between low and high to the rectangle's object. It does not set
// isAnimatingOnStart; a caller that wants the swing to begin by itself sets that on the returned
// animation, as BindStart does for tapToPlay.
UiAnimation& Pulse(engine::RectTransform& rect, float low, float high, float seconds) {
    auto& pulse = rect.gameObject().AddComponent<UiAnimation>();
    pulse.rectTransform.Reset(&rect);
    pulse.isScaleAnimation = true;
    pulse.minScale = low;
    pulse.maxScale = high;
    pulse.startAnimationTime = seconds;
    pulse.startAnimatingIsEndless = true;
    pulse.animFunction = EasingFunctions::SineEaseInOut;
    return pulse;
}

// One upgrade button, as the upgrade panel makes one per upgrade on offer.
engine::Prefab PumpingButton(std::shared_ptr<const UiNodeDesc> desc,
                             std::shared_ptr<const ButtonLooks> looks) {
    // The lambda holds shared pointers to the description and the looks, because it runs after
    // BindStart has returned and its locals are gone. Each run builds a separate object tree from
    // the same description.
    return {"PumpingElement", [desc, looks]() -> GameObject& {
                GameObject& root = UiBuilder::BuildNode(*desc, nullptr);
                auto& element = root.AddComponent<PumpingElement>();
                // The background is the root's own image rather than a named child, which is why
                // the check insists on an image there.
                element.background.Reset(root.GetComponent<engine::Image>());
                element.icon.Reset(Built<engine::Image>(root, "icon"));
                element.level.Reset(Built<engine::Text>(root, "level"));
                element.moneyButton.Reset(Built<engine::Button>(root, "moneyButton"));
                element.moneyImage.Reset(Built<engine::Image>(root, "moneyImage"));
                element.priceTMP.Reset(Built<engine::Text>(root, "price"));
                element.advertisingButton.Reset(Built<engine::Button>(root, "advertisingButton"));
                element.backgroundOnSprite = looks->backgroundOn;
                element.backgroundOffSprite = looks->backgroundOff;
                element.backgroundAdvertisingSprite = looks->backgroundAdvertising;
                element.moneyOnSprite = looks->moneyOn;
                element.moneyOffSprite = looks->moneyOff;
                element.damageSprite = looks->damage;
                element.healthSprite = looks->health;
                element.damageOffSprite = looks->damageOff;
                element.healthOffSprite = looks->healthOff;
                // The pictures carry the colours; the faces only show them.
                for (engine::Image* face :
                     {element.background.get(), element.moneyImage.get(), element.icon.get()})
                    if (face) face->SetColor(glm::vec4(1.f));
                // A fresh button starts with the "on" pictures. Colours were set to white just
                // before, since the tint is already baked into these sprites and would otherwise
                // be applied twice.
                if (element.background) element.background->SetSprite(looks->backgroundOn);
                if (element.moneyImage) element.moneyImage->SetSprite(looks->moneyOn);

                auto* rect = root.GetComponent<engine::RectTransform>();
                // A gentle swing of 3 percent either side of full size. It is handed to the
                // element as constantAnimation and, unlike the tap label's, is not marked to
                // animate on start.
                element.constantAnimation.Reset(&Pulse(*rect, 0.97f, 1.03f, 0.9f));
                // A purchase pops the icon and lets it settle back.
                if (auto* iconRect =
                        element.icon ? element.icon->GetComponent<engine::RectTransform>() : nullptr) {
                    // The pop sits on the icon's own object while the swing sits on the root, so
                    // the two animations scale different rectangles and do not overwrite each
                    // other.
                    auto& pop = iconRect->gameObject().AddComponent<UiAnimation>();
                    pop.rectTransform.Reset(iconRect);
                    pop.isScaleAnimation = true;
                    pop.minScale = 1.f;
                    pop.maxScale = 1.25f;
                    pop.animFunction = EasingFunctions::QuadraticEaseOut;
                    element.animation.Reset(&pop);
                }
                return root;
            }};
}

// The level's dot, made once per level of the location.
engine::Prefab LevelDot(std::shared_ptr<const UiNodeDesc> desc) {
    // As in PumpingButton, the captured description outlives the layout files, so dots can be made
    // long after Build has returned.
    return {"LevelIndicator", [desc]() -> GameObject& {
                GameObject& dot = UiBuilder::BuildNode(*desc, nullptr);
                auto& indicator = dot.AddComponent<LevelIndicator>();
                // The three states are bound as whole objects, not images, so each may be any
                // subtree; CheckStart accordingly asks only that they exist.
                indicator.passedLevelImage.Reset(FindBuilt(dot, "levelPassed"));
                indicator.currentLevelImage.Reset(FindBuilt(dot, "levelCurrent"));
                indicator.futureLevelImage.Reset(FindBuilt(dot, "levelFuture"));
                indicator.SetFutureState();
                return dot;
            }};
}

// Expects files that passed Load, and a dot already taken out of the layout. Nodes are looked up
// by name through the layout, and the components added here are wired together by refs before the
// build scope in Build closes.
void BindStart(UILayout& layout, const UiNodeDesc& dot, const UiLayoutFile& buttonFile, StartPanels& out) {
    out.mainMenuPanel.Reset(&layout.gameObject());
    out.startTapButton.Reset(layout.Get<engine::Button>("startTapButton"));

    auto* tap = layout.Get<engine::RectTransform>("tapToPlay");
    // Swings between 0.92 and 1.06 of full size. Get cannot come back empty here, as MakeNode
    // gives every node a RectTransform and the check requires this one.
    Pulse(*tap, 0.92f, 1.06f, 0.8f).isAnimatingOnStart = true;

    // The counter sits on the very node whose text it writes, so hiding that node hides both.
    auto& counter = layout.Find("levelText")->AddComponent<LevelCounter>();
    counter.levelText.Reset(layout.Get<engine::Text>("levelText"));
    out.levelCounter.Reset(&counter);

    // The row starts without dots of its own: progress gets the prefab to make them from and this
    // transform as indicatorsTransform. DotRowLayout goes on the same object to space them.
    GameObject* dots = layout.Find("levelDots");
    dots->AddComponent<DotRowLayout>().spacing = kDotSpacing;
    auto& progress = layout.Find("locationProgress")->AddComponent<LocationProgress>();
    progress.levelIndicator = LevelDot(std::make_shared<const UiNodeDesc>(dot));
    progress.indicatorsTransform.Reset(&dots->transform());
    progress.currentImage.Reset(layout.Get<engine::Image>("currentLocation"));
    progress.nextImage.Reset(layout.Get<engine::Image>("nextLocation"));
    out.locationProgress.Reset(&progress);

    GameObject* row = layout.Find("targetElements");
    // Laid out again by itself as well: without targets to set, the panel never lays its row out.
    row->AddComponent<LiveRowLayout>().spacing = kTargetSpacing;
    auto& targets = layout.Find("targetPanel")->AddComponent<StartElementsPanel>();
    // The panel's layer is the row itself, so its own layout pass and LiveRowLayout work on the
    // same rectangle.
    targets.layer.Reset(row->GetComponent<engine::RectTransform>());
    targets.firstIcon.Reset(layout.Get<engine::Image>("firstElementIcon"));
    targets.secondIcon.Reset(layout.Get<engine::Image>("secondElementIcon"));
    out.startElements.Reset(&targets);

    // Copied because the file is const and Extract alters the tree. Taking the looks out also
    // keeps them from being built into, and drawn on, every button.
    UiNodeDesc button = buttonFile.root;
    const UiNodeDesc lookNodes = Extract(button, kLooksNode);
    auto looks = std::make_shared<ButtonLooks>();
    // Names must match the list in CheckPumpingButton, since LookSprite relies on that check. A
    // new look needs an entry there, a field in ButtonLooks and a line here.
    looks->backgroundOn = LookSprite(lookNodes, "backgroundOn");
    looks->backgroundOff = LookSprite(lookNodes, "backgroundOff");
    looks->backgroundAdvertising = LookSprite(lookNodes, "backgroundAdvertising");
    looks->moneyOn = LookSprite(lookNodes, "moneyOn");
    looks->moneyOff = LookSprite(lookNodes, "moneyOff");
    looks->damage = LookSprite(lookNodes, "damageIcon");
    looks->health = LookSprite(lookNodes, "healthIcon");
    looks->damageOff = LookSprite(lookNodes, "damageOffIcon");
    looks->healthOff = LookSprite(lookNodes, "healthOffIcon");

    GameObject* pumping = layout.Find("pumping");
    pumping->AddComponent<LiveRowLayout>().spacing = kPumpingSpacing;
    auto& panel = pumping->AddComponent<Pumping>();
    // Moved only now, after the looks have left the tree, so the template holds just the visible
    // button.
    panel.pumpingElementTemplate =
        PumpingButton(std::make_shared<const UiNodeDesc>(std::move(button)), std::move(looks));
    out.pumping.Reset(pumping);
    out.pumpingPanel.Reset(&panel);
}

// The counter goes on the text's own object. moneyPanel refers to the layout's holder, so showing
// or hiding it takes the whole screen along.
void BindMoney(UILayout& layout, StartPanels& out) {
    auto* text = layout.Get<engine::Text>("moneyText");
    auto& currency = text->gameObject().AddComponent<Currency>();
    currency.currencyAmount.Reset(text);
    out.moneyPanel.Reset(&layout.gameObject());
    out.currency.Reset(&currency);
}

// loseCard is not among the nodes Load requires. A file without it still gives a working panel,
// only without the entrance animation.
void BindLose(UILayout& layout, StartPanels& out) {
    out.losePanel.Reset(&layout.gameObject());
    out.failButton.Reset(layout.Get<engine::Button>("failButton"));
    // The card grows in and fades up each time the panel is shown.
    if (auto* card = layout.Get<engine::RectTransform>("loseCard")) {
        // The scale acts on the rectangle and the fade needs a group, so the card gets a
        // CanvasGroup and the animation is given both.
        auto& group = card->gameObject().AddComponent<engine::CanvasGroup>();
        auto& grow = card->gameObject().AddComponent<UiAnimation>();
        grow.rectTransform.Reset(card);
        grow.canvasGroup.Reset(&group);
        grow.isScaleAnimation = true;
        grow.minScale = 0.85f;
        grow.maxScale = 1.f;
        grow.isFadeAnimation = true;
        grow.startAnimationTime = 0.35f;
        // One way, where Pulse is endless: the card goes from 0.85 to full size in 0.35 seconds
        // and stays there.
        grow.startAnimatingIsOneWay = true;
        grow.isAnimatingOnStart = true;
        grow.animFunction = EasingFunctions::BackEaseOut;
    }
}

}  // namespace

// Stops at the first failure, so a caller sees one problem per run. Files are read before any node
// is checked, which means a broken lose file is reported ahead of a missing node in the start
// file.
bool StartPanels::Load(const std::filesystem::path& contentDir, Files& out, std::string& error) {
    error.clear();
    UiPalette palette;
    // The palette comes first because layout files name their colours and every name is resolved
    // while a layout is being read.
    if (!UiPalette::Load(contentDir, palette, error)) return false;
    // Filled locally and moved out at the end, so a failure partway leaves the caller's Files as
    // they were.
    Files files;
    if (!UiLayoutFile::Load(contentDir, kStartLayout, palette, files.start, error) ||
        !UiLayoutFile::Load(contentDir, kPumpingButtonLayout, palette, files.pumpingButton, error) ||
        !UiLayoutFile::Load(contentDir, kMoneyLayout, palette, files.money, error) ||
        !UiLayoutFile::Load(contentDir, kLoseLayout, palette, files.lose, error))
        return false;
    if (!CheckStart(files.start, error) || !CheckPumpingButton(files.pumpingButton, error) ||
        !Check(files.money, files.money.root, {{"moneyText", NodePart::Text}}, error) ||
        !Check(files.lose, files.lose.root,
               {{"failButton", NodePart::Button}, {"loseHeader", NodePart::Text}}, error))
        return false;
    // From here on the trees are known to hold every required node, which is what lets Build and
    // the Bind functions skip null tests.
    out = std::move(files);
    return true;
}

bool StartPanels::Build(const std::filesystem::path& contentDir, engine::Transform& parent, StartPanels& out,
                        std::string& error) {
    Files files;
    // Returns before any object is created, so a bad file leaves nothing under the parent to clean
    // up.
    if (!Load(contentDir, files, error)) return false;
    // The dot is a template, not a dot of its own.
    UiNodeDesc dot = Extract(files.start.root, kLevelDot);
    // The file may mark the dot inactive, and MakeNode would then switch off every copy made from
    // it.
    dot.active = true;

    // Collected in a local, so the caller's refs change all at once at the end.
    StartPanels built;
    {
        // Fields first: the components read them as they wake.
        engine::BuildScope scope;
        // Built from a tree that no longer holds the dot; extracting it after this line would
        // leave a stray dot on the screen.
        UILayout& start = UiBuilder::Build(files.start, parent);
        BindStart(start, dot, files.pumpingButton, built);
        UILayout& money = UiBuilder::Build(files.money, parent);
        BindMoney(money, built);
        UILayout& lose = UiBuilder::Build(files.lose, parent);
        BindLose(lose, built);
        // This hides the holders, the same objects that mainMenuPanel, moneyPanel and losePanel
        // refer to, so a single SetActive on such a ref undoes it.
        for (UILayout* layout : {&start, &money, &lose}) layout->gameObject().SetActive(false);
    }
    out = std::move(built);
    return true;
}
