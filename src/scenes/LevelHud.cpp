/*
 * Checks that the HUD layout holds the nodes the adrenaline panel binds by name, then builds the
 * layout and hands the built objects to the panel. One table of names and needs drives the check,
 * and both Load and Build run it, so the binding code can use its lookups without testing them.
 * The check walks the file's description tree, while the binding looks the same names up in the
 * built layout. A name that Build starts to use therefore has to go into the table too.
 */
#include "scenes/LevelHud.h"

#include "hud/DotRowLayout.h"
#include "panels/AdrenalinPanel.h"
#include "panels/HudManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/UiBuilder.h"

namespace {

// What a bound node must carry beyond its name. Fill is stricter than Image: the image must also
// have a fill mode other than None. Node asks only that the name exists.
enum class Needs { Node, Image, Fill, Text };

struct Binding {
    const char* name;
    Needs needs;
};

// Everything the panel reaches by name, and what it reads there.
constexpr Binding kBindings[] = {
    {"adrenalinBar", Needs::Node},  {"adrenalinFill", Needs::Fill},    {"multiplierMark", Needs::Text},
    {"layer01Icon", Needs::Image},  {"layer02Icon", Needs::Image},     {"adrenalinIcons", Needs::Node},
    {"elementBars", Needs::Node},   {"adrenalinFill01B", Needs::Fill}, {"adrenalinFill02B", Needs::Fill},
    {"layer01IconB", Needs::Image}, {"layer02IconB", Needs::Image},    {"layer03IconB", Needs::Image},
    {"multZone01", Needs::Node},    {"multZone01Bg", Needs::Node},     {"multZone02", Needs::Node},
    {"multZone02Bg", Needs::Node},  {"multZoneText01", Needs::Text},   {"multZoneText02", Needs::Text},
};

// Searches depth first, the node itself before its children, so of two nodes with one name the
// first in file order wins. The pointer reaches into the tree passed in and is good only while
// that tree stands unchanged.
const UiNodeDesc* FindNode(const UiNodeDesc& node, const std::string& name) {
    if (node.name == name) return &node;
    for (const UiNodeDesc& child : node.children)
        if (const UiNodeDesc* found = FindNode(child, name)) return found;
    return nullptr;
}

// Ends the message that Check begins. Check writes the quote before the node's name and this
// writes the one after it, so each case has to start with a quote.
const char* Describe(Needs needs) {
    switch (needs) {
        case Needs::Image:
            return "' with an image";
        case Needs::Fill:
            return "' with an image that fills (\"fill\")";
        case Needs::Text:
            return "' with a text";
        default:
            return "'";
    }
}

bool Has(const UiNodeDesc& node, Needs needs) {
    switch (needs) {
        case Needs::Image:
            return node.image.has_value();
        case Needs::Fill:
            // The optional is tested first, since an image that is not there has no fill to read.
            return node.image && node.image->fill != UiFill::None;
        case Needs::Text:
            return node.text.has_value();
        default:
            return true;
    }
}

std::string FileName() { return std::string(UiLayoutFile::kFolder) + "/" + LevelHud::kLayout + ".json"; }

template <class T>
engine::Ref<T> Get(const engine::UILayout& layout, const char* name) {
    return engine::Ref<T>(layout.Get<T>(name));
}

}  // namespace

// Stops at the first entry that fails, in table order, so one call reports one node even when
// several are missing.
bool LevelHud::Check(const UiLayoutFile& layout, std::string& error) {
    for (const Binding& binding : kBindings) {
        const UiNodeDesc* node = FindNode(layout.root, binding.name);
        if (!node || !Has(*node, binding.needs)) {
            error = FileName() + ": the running HUD needs a node '" + binding.name + Describe(binding.needs);
            return false;
        }
    }
    // The marks are made inside the fill: a mark elsewhere would not climb with the bar.
    const UiNodeDesc* fill = FindNode(layout.root, "adrenalinFill");
    // `fill` cannot be null here, as the loop above has already found it. The search covers the
    // whole subtree, so the mark may sit at any depth below the fill.
    if (!FindNode(*fill, "multiplierMark")) {
        error = FileName() + ": multiplierMark: must be a node inside 'adrenalinFill'";
        return false;
    }
    return true;
}

// The palette comes first because the layout is read with it. The layout goes into a local and is
// moved out only after the check, so `out` keeps its old content on failure.
bool LevelHud::Load(const std::filesystem::path& contentDir, UiLayoutFile& out, std::string& error) {
    UiPalette palette;
    if (!UiPalette::Load(contentDir, palette, error)) return false;
    UiLayoutFile file;
    if (!UiLayoutFile::Load(contentDir, kLayout, palette, file, error) || !Check(file, error)) return false;
    out = std::move(file);
    return true;
}

AdrenalinPanel* LevelHud::Build(const UiLayoutFile& file, std::shared_ptr<const AdrenalinPanelSetup> setup,
                                engine::Transform& parent, std::string& error) {
    if (!Check(file, error)) return nullptr;
    engine::BuildScope scope;  // wakes once its fields are set
    engine::UILayout& layout = UiBuilder::Build(file, parent);
    engine::GameObject& hud = layout.gameObject();
    // Shown when the run starts: the hero then stands, whose damage multiplier the marks show.
    hud.SetActive(false);
    auto& panel = hud.AddComponent<AdrenalinPanel>();
    panel.adrenalinPanelSetup = std::move(setup);

    panel.root.Reset(layout.Find("adrenalinBar"));
    panel.adrenalinFill = Get<engine::Image>(layout, "adrenalinFill");
    panel.layer01Icon = Get<engine::Image>(layout, "layer01Icon");
    panel.layer02Icon = Get<engine::Image>(layout, "layer02Icon");
    engine::GameObject* icons = layout.Find("adrenalinIcons");
    icons->AddComponent<DotRowLayout>().spacing = 8.f;
    panel.layout.Reset(icons->GetComponent<engine::RectTransform>());
    // The label is made again for each mark, from the file's node; the one built here goes.
    const UiNodeDesc mark = [&] {
        // Copied by value, because the template's function keeps it and may run after `file` is
        // gone.
        UiNodeDesc desc = *FindNode(file.root, "multiplierMark");
        // Marks made from the template start active even when the file keeps the node switched
        // off.
        desc.active = true;
        return desc;
    }();
    engine::DestroyImmediate(*layout.Find("multiplierMark"));
    panel.multiplierMarkTemplate = {
        "multiplierMark", [mark]() -> engine::GameObject& { return UiBuilder::BuildNode(mark, nullptr); }};

    panel.rootB.Reset(layout.Find("elementBars"));
    panel.adrenalinFill01B = Get<engine::Image>(layout, "adrenalinFill01B");
    panel.adrenalinFill02B = Get<engine::Image>(layout, "adrenalinFill02B");
    // The panel has two fields for each element fill, and both refer to the same image.
    panel.adrenalinFill01BImage = panel.adrenalinFill01B;
    panel.adrenalinFill02BImage = panel.adrenalinFill02B;
    panel.layer01IconB = Get<engine::Image>(layout, "layer01IconB");
    panel.layer02IconB = Get<engine::Image>(layout, "layer02IconB");
    panel.layer03IconB = Get<engine::Image>(layout, "layer03IconB");
    panel.multZone01.Reset(layout.Find("multZone01"));
    panel.multZone01Bg.Reset(layout.Find("multZone01Bg"));
    panel.multZone02.Reset(layout.Find("multZone02"));
    panel.multZone02Bg.Reset(layout.Find("multZone02Bg"));
    panel.multZoneText01 = Get<engine::Text>(layout, "multZoneText01");
    panel.multZoneText02 = Get<engine::Text>(layout, "multZoneText02");

    // The bars are gameplay HUD: they make way for a screen that takes over the display. The hide
    // sits on the layout's root, so that showing it again never shows the bar of the other variant.
    if (engine::GameObject* top = layout.Find(file.root.name))
        top->AddComponent<HudManager>().hudType = HudManager::EHudType::GamePlay;
    // The panel's object is still inactive here; the caller switches it on.
    return &panel;
}
