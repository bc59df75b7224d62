#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine
class AdrenalinPanelSetup;

// The bar of the run: the hero's adrenaline with a mark at each damage multiplier it reaches, or,
// where the remote settings choose the element HUD, how full the level's one or two elements
// are, in their HUD colours. It follows the hub's remembered values and rises smoothly; a drop
// shows at once.
class AdrenalinPanel : public engine::Component {
public:
    // The adrenaline bar.
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Image> adrenalinFill;  // filled vertically
    engine::Ref<engine::Image> layer01Icon;
    engine::Ref<engine::Image> layer02Icon;
    engine::Ref<engine::RectTransform> layout;  // laid out again once the icons are set
    // One label per multiplier mark, made as a child of the fill and placed by its value.
    engine::Prefab multiplierMarkTemplate;

    // The element bars.
    engine::Ref<engine::GameObject> rootB;
    engine::Ref<engine::Image> adrenalinFill01B;
    engine::Ref<engine::Image> adrenalinFill02B;
    engine::Ref<engine::Image> adrenalinFill01BImage;  // tinted with the element's HUD colour
    engine::Ref<engine::Image> adrenalinFill02BImage;
    engine::Ref<engine::Image> layer01IconB;  // the one element of a one-element level
    engine::Ref<engine::Image> layer02IconB;  // the first and second of a two-element level
    engine::Ref<engine::Image> layer03IconB;
    engine::Ref<engine::GameObject> multZone01;
    engine::Ref<engine::GameObject> multZone01Bg;
    engine::Ref<engine::GameObject> multZone02;
    engine::Ref<engine::GameObject> multZone02Bg;
    engine::Ref<engine::Text> multZoneText01;
    engine::Ref<engine::Text> multZoneText02;

    std::shared_ptr<const AdrenalinPanelSetup> adrenalinPanelSetup;

    void SetHudEnable(bool newEnable);
    void UpdateAdrenalin(float adrenalin);
    void UpdateElements(float element1, float element2);
    void UpdateAdrenalinImmediately();
    void UpdateElementsImmediately();
    void SetupMultipliers(float maxDamageMult);

    bool IsInitiated() const { return _isInitiated; }
    bool IsElementsUi() const { return _isElementsUi; }
    bool IsTwoElement() const { return _isTwoElement; }
    float FillAdrenalin() const { return _fillAdrenalin; }
    float FillElement1() const { return _fillElement1; }
    float FillElement2() const { return _fillElement2; }
    const std::vector<engine::Ref<engine::Text>>& MultipliersMarks() const { return _multipliersMarks; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    void Initiate();
    void Relayout();
    // The shown fill one frame on towards the target.
    float Slide(float shown, float target) const;

    float _slidingTime = 0.7f;
    float _multiplierStep = 1.f;
    bool _isInitiated = false;
    bool _isSubscribed = false;
    float _adrenalin = 0.f;
    float _fillAdrenalin = 0.f;
    std::vector<engine::Ref<engine::Text>> _multipliersMarks;
    float _element1 = 0.f;
    float _element2 = 0.f;
    float _fillElement1 = 0.f;
    float _fillElement2 = 0.f;
    bool _isElementsUi = false;
    bool _isTwoElement = false;
};
