/*
 * Draws a bar that trails the run's values: hub events store targets, and each frame Update brings
 * the shown fill closer to them. The first OnEnable chooses between the adrenaline bar and the
 * element bars and dresses the chosen one, before subscribing to the matching event. Subscribing
 * again after a disable jumps the fill straight to the current value.
 */
#include "panels/AdrenalinPanel.h"

#include <algorithm>
#include <cmath>

#include "ads/OstrelManager.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/ElementGenerator.h"
#include "panels/AdrenalinPanelSetup.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "visuals/ElementsLibrary.h"

namespace {

// Where the highest mark sits: the top of the bar is left for the fill to run into.
constexpr float kMarksSpan = 0.85f;

void Show(engine::GameObject* go, bool show) {
    if (go) go->SetActive(show);
}
template <class C>
void Show(const engine::Ref<C>& component, bool show) {
    if (C* c = component.get()) c->gameObject().SetActive(show);
}

std::string MultiplierText(float value) { return "x" + engine::Mathf::FormatFloat(value); }

}  // namespace

void AdrenalinPanel::SetHudEnable(bool newEnable) { gameObject().SetActive(newEnable); }

void AdrenalinPanel::UpdateAdrenalin(float adrenalin) { _adrenalin = adrenalin; }

void AdrenalinPanel::UpdateElements(float element1, float element2) {
    _element1 = element1;
    _element2 = element2;
}

void AdrenalinPanel::UpdateAdrenalinImmediately() {
    _fillAdrenalin = _adrenalin;
    if (engine::Image* fill = adrenalinFill.get()) fill->SetFillAmount(_fillAdrenalin);
}

void AdrenalinPanel::UpdateElementsImmediately() {
    _fillElement1 = _element1;
    if (engine::Image* fill = adrenalinFill01B.get()) fill->SetFillAmount(_fillElement1);
    // The second bar is hidden in a one-element level, so its fill is left alone though its target
    // is still recorded.
    if (_isTwoElement) {
        _fillElement2 = _element2;
        if (engine::Image* fill = adrenalinFill02B.get()) fill->SetFillAmount(_fillElement2);
    }
}

void AdrenalinPanel::SetupMultipliers(float maxDamageMult) {
    engine::Image* fill = adrenalinFill.get();
    // Written as not greater than zero so that NaN is refused along with zero and negative steps.
    if (!fill || !multiplierMarkTemplate || !(_multiplierStep > 0.f)) return;
    const float marks = std::floor(std::max(0.f, (maxDamageMult - 1.f) / _multiplierStep));
    // An infinite maximum ends here, since converting infinity to int is undefined.
    if (!std::isfinite(marks)) return;
    const int count = static_cast<int>(marks);
    auto* fillRect = fill->gameObject().GetComponent<engine::RectTransform>();
    const glm::vec2 size = fillRect ? fillRect->rect().size() : glm::vec2(0.f);
    for (int k = 1; k <= count; ++k) {
        engine::GameObject& mark = engine::Instantiate(multiplierMarkTemplate, &fill->transform());
        auto* text = mark.GetComponent<engine::Text>();
        if (text) text->SetText(MultiplierText(1.f + static_cast<float>(k) * _multiplierStep));
        // The mark's share of the height is k / count * kMarksSpan: for three marks about 0.28,
        // 0.57 and 0.85. The division is reached only with count at least 1.
        if (auto* rect = mark.GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(size * glm::vec2(0.f, static_cast<float>(k) / count * kMarksSpan));
        _multipliersMarks.emplace_back(text);
    }
}

void AdrenalinPanel::Initiate() {
    // Comes before the marks are made, as they need the step; with no setup the defaults of 0.7
    // and 1 stay.
    if (adrenalinPanelSetup) {
        _slidingTime = adrenalinPanelSetup->SlidingTime();
        _multiplierStep = adrenalinPanelSetup->MultiplyStep();
    }
    // Read once and kept: OnDisable relies on it to remove the same handler that OnEnable added.
    _isElementsUi = OstrelManager::IsUseElementsHud();
    Show(root.get(), !_isElementsUi);
    Show(rootB.get(), _isElementsUi);

    std::vector<EElement> elements{EElement::Fire, EElement::Stone};
    if (ElementGenerator* generator = ElementGenerator::Instance()) elements = generator->TargetElements();
    // An element the catalogue does not know leaves its icon and colour as they were.
    const ElementsLibrary* library = ElementsLibrary::Instance();
    const auto setIcon = [&](const engine::Ref<engine::Image>& icon, EElement element) {
        ElementData data;
        if (icon && library && library->TryGetElementSetup(element, data))
            icon->SetSprite(data.elementHudIcon);
    };
    const auto setColor = [&](const engine::Ref<engine::Image>& image, EElement element) {
        ElementData data;
        if (image && library && library->TryGetElementSetup(element, data)) image->SetColor(data.hudColor);
    };
    const Character* hero = HeroSlot::Get();
    const float maxDamageMult = hero ? hero->MaxDamageMult() : 0.f;

    if (!_isElementsUi) {
        Show(layer01Icon, !elements.empty());
        if (!elements.empty()) setIcon(layer01Icon, elements[0]);
        Show(layer02Icon, elements.size() > 1);
        if (elements.size() > 1) setIcon(layer02Icon, elements[1]);
        if (engine::RectTransform* row = layout.get())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
        SetupMultipliers(maxDamageMult);
    } else {
        // Elements past the second are not shown; an empty list counts as one element, with icon
        // and colour left as they are.
        _isTwoElement = elements.size() > 1;
        if (!_isTwoElement) {
            if (!elements.empty()) {
                setIcon(layer01IconB, elements[0]);
                setColor(adrenalinFill01BImage, elements[0]);
            }
            if (engine::Text* text = multZoneText01.get()) text->SetText(MultiplierText(maxDamageMult));
            Show(layer02IconB, false);
            Show(layer03IconB, false);
            Show(adrenalinFill02B, false);
            Show(multZone02.get(), false);
            Show(multZone02Bg.get(), false);
        } else {
            setIcon(layer02IconB, elements[0]);
            setIcon(layer03IconB, elements[1]);
            setColor(adrenalinFill01BImage, elements[0]);
            setColor(adrenalinFill02BImage, elements[1]);
            if (engine::Text* text = multZoneText02.get()) text->SetText(MultiplierText(maxDamageMult));
            Show(layer01IconB, false);
            Show(multZone01.get(), false);
            Show(multZone01Bg.get(), false);
        }
    }
    // Keeps later enabling from adding the marks a second time.
    _isInitiated = true;
}

void AdrenalinPanel::Relayout() {
    if (engine::RectTransform* row = layout.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
}

// While the panel is first being shown its children are not yet counted as shown, and a layout
// pass skips them: the row is laid out again once the whole panel stands.
void AdrenalinPanel::Start() {
    if (!_isElementsUi) Relayout();
}

void AdrenalinPanel::OnEnable() {
    if (!_isInitiated) Initiate();
    if (_isSubscribed) return;
    GameEventManager& hub = GameEventManager::Instance();
    // The hub hands over its remembered values as the handler is added: the bar starts where the
    // run is, without rising to it.
    if (_isElementsUi) {
        hub.PlayerElementsUpdated.Add(this, &AdrenalinPanel::UpdateElements);
        // Has to follow the Add, which is what brings the targets up to date.
        UpdateElementsImmediately();
    } else {
        hub.PlayerAdrenalinUpdated.Add(this, &AdrenalinPanel::UpdateAdrenalin);
        UpdateAdrenalinImmediately();
    }
    _isSubscribed = true;
}

void AdrenalinPanel::OnDisable() {
    if (_isSubscribed && GameEventManager::IsExist()) {
        GameEventManager& hub = GameEventManager::Instance();
        if (_isElementsUi)
            hub.PlayerElementsUpdated.Remove(this, &AdrenalinPanel::UpdateElements);
        else
            hub.PlayerAdrenalinUpdated.Remove(this, &AdrenalinPanel::UpdateAdrenalin);
    }
    // Cleared even when the hub is gone, so the next enabling subscribes afresh.
    _isSubscribed = false;
}

float AdrenalinPanel::Slide(float shown, float target) const {
    // The difference counts as at least 5, so short rises keep an even pace and do not slow down
    // near the target: from 0.2 to 0.8 with factor 0.7 and a frame of 0.02 s, the step is 0.7 *
    // 0.02 * 5 = 0.07, giving 0.27.
    if (target > shown)
        return shown + _slidingTime * engine::Time::deltaTime() * std::max(target - shown, 5.f);
    // Reached on a drop, and also in the frame after a rise has stepped past the target, which
    // settles the fill exactly on it.
    return target;
}

void AdrenalinPanel::Update() {
    if (_isElementsUi) {
        // Slide works on the stored fill, not on the image, so the value advances even when the
        // image is missing.
        _fillElement1 = Slide(_fillElement1, _element1);
        if (engine::Image* fill = adrenalinFill01B.get()) fill->SetFillAmount(_fillElement1);
        if (_isTwoElement) {
            _fillElement2 = Slide(_fillElement2, _element2);
            if (engine::Image* fill = adrenalinFill02B.get()) fill->SetFillAmount(_fillElement2);
        }
    } else {
        _fillAdrenalin = Slide(_fillAdrenalin, _adrenalin);
        if (engine::Image* fill = adrenalinFill.get()) fill->SetFillAmount(_fillAdrenalin);
    }
}
