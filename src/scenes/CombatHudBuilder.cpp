/*
 * Assembles the fight's readouts as object trees: a hidden panel with two health bars, and a
 * prefab that makes one damage number. BuildHud hands the controller's references to Bar, which
 * points them at the image and text it creates, so the controller need not look them up by name.
 * AddDamageText hangs an anchor on a fighter and gives the component there the number prefab. The
 * look comes from a CombatHudFile that the caller has already filled.
 */
#include "scenes/CombatHudBuilder.h"

#include <string>

#include "character/Character.h"
#include "combat/CharDamageText.h"
#include "combat/CombatHudController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/UiBuilder.h"

using engine::GameObject;

namespace {

constexpr float kHeadHeight = 2.2f;

GameObject& Child(engine::Transform& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    return go;
}

// Shared by the bar numbers and the damage numbers. Overflow lets a long number run past its
// rectangle instead of wrapping.
engine::Text& Label(GameObject& go, int fontSize, const glm::vec4& color) {
    auto& text = go.AddComponent<engine::Text>();
    text.SetFontSize(fontSize);
    text.SetColor(color);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    text.SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text.raycastTarget = false;
    return text;
}

// A bar: a dark back, the fill over it from the left, its number in the middle.
void Bar(GameObject& hud, const std::string& name, const CombatHudFile& look, const CombatHudFile::Bar& bar,
         engine::Ref<engine::Image>& fill, engine::Ref<engine::Text>& number) {
    GameObject& root = Child(hud.transform(), name);
    auto& rect = root.AddComponent<engine::RectTransform>();
    // Equal anchors pin the bar to one point of its parent, so the size delta is its whole size:
    // by default 760 by 54 at (0.5, 0.1) for the player.
    rect.SetAnchors(bar.anchor, bar.anchor);
    rect.SetSizeDelta(look.barSize);
    auto& back = root.AddComponent<engine::Image>();
    back.SetColor(look.barBackColor);
    back.raycastTarget = false;

    GameObject& fillObject = Child(root.transform(), "Fill");
    UiBuilder::AddStretched(fillObject);
    auto& image = fillObject.AddComponent<engine::Image>();
    image.SetColor(bar.color);
    image.SetType(engine::ImageType::Filled);
    image.SetFillMethod(engine::FillMethod::Horizontal);
    image.SetFillOrigin(0);
    image.raycastTarget = false;
    fill.Reset(&image);

    GameObject& textObject = Child(root.transform(), "Health");
    UiBuilder::AddStretched(textObject);
    number.Reset(&Label(textObject, look.barFontSize, look.barTextColor));
}

}  // namespace

GameObject& CombatHudBuilder::BuildHud(engine::Transform& parent, const CombatHudFile& look) {
    GameObject& hud = Child(parent, "CombatHud");
    UiBuilder::AddStretched(hud);
    // Built inactive, the controller wakes with its bars set when the panel is shown.
    hud.SetActive(false);
    auto& controller = hud.AddComponent<CombatHudController>();
    // The controller has to exist before the bars, as its own references are the ones Bar fills.
    Bar(hud, "PlayerHealth", look, look.player, controller.playerFill, controller.playerText);
    Bar(hud, "EnemyHealth", look, look.enemy, controller.enemyFill, controller.enemyText);
    return hud;
}

engine::Prefab CombatHudBuilder::DamageNumber(const CombatHudFile::DamageText& look) {
    // The look is captured by value, so the prefab still works after the caller's file data is
    // gone.
    return {"DamageNumber", [look]() -> GameObject& {
                GameObject& go = GameObject::Create("DamageNumber");
                auto& rect = go.AddComponent<engine::RectTransform>();
                rect.SetSizeDelta(look.size);
                Label(go, look.fontSize, look.color);
                return go;
            }};
}

CharDamageText& CombatHudBuilder::AddDamageText(Character& fighter, const CombatHudFile::DamageText& look) {
    // Numbers rise from above the head, not from the feet the fighter stands on.
    GameObject& anchor = Child(fighter.transform(), "DamageText");
    anchor.transform().SetLocalPosition({0.f, kHeadHeight, 0.f});
    auto& damage = anchor.AddComponent<CharDamageText>();
    damage.character.Reset(&fighter);
    damage.textTemplate = DamageNumber(look);
    damage.time = look.time;
    damage.offsetRadius = look.offsetRadius;
    return damage;
}
