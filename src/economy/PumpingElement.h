#pragma once
#include <memory>

#include "common/PumpingType.h"
#include "persistence/PlayerData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tween/UiAnimation.h"

namespace engine {
class Sprite;
class Transform;
}  // namespace engine

// One upgrade button of the start screen: the price and the upgrade level, bought with money when
// affordable, or offered for a rewarded advert when not (as the upgrade controller allows). Every
// button refreshes after any purchase, and again when the advert cool-down ends.
class PumpingElement : public engine::Component {
public:
    engine::Ref<engine::Button> moneyButton;
    engine::Ref<engine::Button> advertisingButton;
    engine::Ref<UiAnimation> animation;          // played on a purchase
    engine::Ref<UiAnimation> constantAnimation;  // the looping call for attention
    engine::Ref<engine::Transform> finger;       // not used by the button itself
    engine::Ref<engine::Text> priceTMP;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Image> moneyImage;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> background;
    std::shared_ptr<engine::Sprite> backgroundAdvertisingSprite;
    std::shared_ptr<engine::Sprite> backgroundOnSprite;
    std::shared_ptr<engine::Sprite> backgroundOffSprite;
    std::shared_ptr<engine::Sprite> healthSprite;
    std::shared_ptr<engine::Sprite> damageSprite;
    std::shared_ptr<engine::Sprite> healthOffSprite;
    std::shared_ptr<engine::Sprite> damageOffSprite;
    std::shared_ptr<engine::Sprite> moneyOnSprite;
    std::shared_ptr<engine::Sprite> moneyOffSprite;
    PumpingType pumpingType = PumpingType::NONE;
    float animationTime = 0.3f;

    // The advert placement of this button's upgrade, "none" for a type without one.
    const char* RewardPumpingKey() const;

    void Setup(PumpingType type, int price, bool isAdvert);
    void OnClick();
    void ShowRewarded();
    void Recalkulate();
    void ChekReward();

    bool IsAnimate() const { return _isAnimate; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRewardDateSaved(PlayerData::Date date);
    void OnRewarded(bool earned);
    engine::Routine CoolDown(float duration);
    void SetAnimate(bool animate);

    bool _isAnimate = false;
    bool _subscribed = false;
    engine::RoutineHandle _coolDown;
};
