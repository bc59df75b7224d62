/*
 * Shows one upgrade as affordable, offered for an advert, or out of reach, and carries out the
 * purchase. Setup paints the state and fixes the upgrade type that the click handlers use, so it
 * has to run before a click. A paid click or an earned advert raises the level and then tells the
 * hub, whose message makes the listening buttons reprice themselves through Recalkulate. The end
 * of the advert cool-down takes the same route by way of ChekReward.
 */
#include "economy/PumpingElement.h"

#include <functional>
#include <string>

#include "ads/OstrelManager.h"
#include "ads/OstrelWrapper.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "economy/PumpingController.h"
#include "platform/core/DateTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite) {
    if (image) image->SetSprite(sprite);
}

// The hero takes the level (its live health or damage follow). Without a hero on the screen the
// level is still bought, so the next hero to spawn has it.
void LevelUp(PumpingType type, bool money) {
    // True means the hero has dealt with the level itself; going on to the controller as well
    // would raise it, and charge for it, twice.
    if (HeroSlot::SetParametrs(type, money)) return;
    PumpingController* controller = PumpingController::Instance();
    if (!controller) return;
    if (type == PumpingType::HEALTH)
        controller->SetHealth(money);
    else if (type == PumpingType::DAMAGE)
        controller->SetDemage(money);
}

}  // namespace

const char* PumpingElement::RewardPumpingKey() const {
    switch (pumpingType) {
        case PumpingType::HEALTH:
            return OstrelManager::RewardPumpingHealth;
        case PumpingType::DAMAGE:
            return OstrelManager::RewardPumpingDamage;
        default:
            // Speed has no advert. SetRewardBotton turns that type away before the key is used.
            return "none";
    }
}

void PumpingElement::Awake() {
    if (moneyButton) moneyButton->onClick.Add(this, &PumpingElement::OnClick);
    if (advertisingButton) advertisingButton->onClick.Add(this, &PumpingElement::ShowRewarded);
}

void PumpingElement::OnEnable() {
    // The flag pairs each subscription with one removal, so a repeated enable cannot make a
    // handler run twice.
    if (_subscribed) return;
    GameEventManager& hub = GameEventManager::Instance();
    hub.PumpingButtonClicked.Add(this, &PumpingElement::Recalkulate);
    hub.StartReward.Add(this, &PumpingElement::ChekReward);
    PlayerData::Instance().dateTimeReward.OnSaved.Add(this, &PumpingElement::OnRewardDateSaved);
    _subscribed = true;
}

void PumpingElement::OnDisable() {
    if (!_subscribed) return;
    // During teardown the hub and the player data may be gone; asking for them would make new ones.
    if (GameEventManager::IsExist()) {
        GameEventManager& hub = GameEventManager::Instance();
        hub.PumpingButtonClicked.Remove(this, &PumpingElement::Recalkulate);
        hub.StartReward.Remove(this, &PumpingElement::ChekReward);
    }
    if (PlayerData::IsExist())
        PlayerData::Instance().dateTimeReward.OnSaved.Remove(this, &PumpingElement::OnRewardDateSaved);
    _subscribed = false;
}

// Money wins over the advert. With 100 money and a price of 80 the money button shows even when
// `isAdvert` is true; with 50 money the advert button shows if offered, else the money button
// stays visible but cannot be pressed.
void PumpingElement::Setup(PumpingType type, int price, bool isAdvert) {
    const int money = PlayerData::Instance().GetMoney();
    const bool affordable = money >= price;
    pumpingType = type;
    if (priceTMP) priceTMP->SetText(std::to_string(price));
    if (moneyButton) moneyButton->interactable = affordable;
    SetShown(advertisingButton, isAdvert);

    // Speed has no stored level or icon pair, so its label and icon stay as the template has them.
    if (type == PumpingType::HEALTH || type == PumpingType::DAMAGE) {
        const PlayerData::CharInfo& info = PlayerData::Instance().charInfo.Value();
        const bool health = type == PumpingType::HEALTH;
        if (level) level->SetText("LVL " + std::to_string(health ? info.levelHealth : info.levelDamage));
        // The dimmed icon is only for an upgrade that can be had neither way.
        const bool off = !affordable && !isAdvert;
        SetSprite(icon,
                  health ? (off ? healthOffSprite : healthSprite) : (off ? damageOffSprite : damageSprite));
    }

    if (affordable) {
        SetSprite(background, backgroundOnSprite);
        SetSprite(moneyImage, moneyOnSprite);
        SetShown(moneyButton, true);
        SetShown(advertisingButton, false);
        SetAnimate(true);
    } else if (isAdvert) {
        SetSprite(background, backgroundAdvertisingSprite);
        SetShown(advertisingButton, true);
        SetShown(moneyButton, false);
        SetAnimate(true);
    } else {
        SetSprite(background, backgroundOffSprite);
        SetSprite(moneyImage, moneyOffSprite);
        SetShown(moneyButton, true);
        SetShown(advertisingButton, false);
        SetAnimate(false);
    }
}

void PumpingElement::SetAnimate(bool animate) {
    // Setup runs on every repricing; without this check each one would restart an animation
    // already playing.
    if (animate == _isAnimate) return;
    _isAnimate = animate;
    if (!constantAnimation) return;
    if (animate)
        constantAnimation->StartAnimation(1.f);
    else
        constantAnimation->StopAnimation(0.f);
}

void PumpingElement::OnClick() {
    // The purchase comes before the message, so that the repricing reads the raised level and the
    // reduced money.
    LevelUp(pumpingType, true);
    GameEventManager::Instance().OnPumpingButtonClicked();
    if (animation && animation->isActiveAndEnabled()) {
        // Stops the previous press animation, so quick clicks do not leave several running on the
        // same object.
        animation->StopAllRoutines();
        animation->StartRoutine(animation->Animate(animationTime, false));
    }
}

void PumpingElement::ShowRewarded() {
    // The advert ends long after this call returns, and the button may be destroyed by then; the
    // Ref tests false in that case, where a plain `this` would dangle.
    OstrelWrapper::ShowRewarded(RewardPumpingKey(), [self = engine::Ref<PumpingElement>(this)](bool earned) {
        if (self) self->OnRewarded(earned);
    });
}

void PumpingElement::OnRewarded(bool earned) {
    // A declined or failed advert changes nothing.
    if (!earned) return;
    // Starting the cool-down first sets pumpingEnabled, so the repricing triggered below no longer
    // offers adverts.
    if (PumpingController* controller = PumpingController::Instance()) controller->SetDate();
    LevelUp(pumpingType, false);
    GameEventManager& hub = GameEventManager::Instance();
    hub.OnPumpingButtonClicked();
    hub.ShowPumpingEnabled(false);
    SetShown(advertisingButton, false);
}

// Without a controller the button keeps its last look. SetRewardBotton computes the price again at
// the same level, so it judges the very price shown.
void PumpingElement::Recalkulate() {
    PumpingController* controller = PumpingController::Instance();
    if (!controller) return;
    const int price = controller->CalculatePrice(pumpingType);
    Setup(pumpingType, price, controller->SetRewardBotton(pumpingType, RewardPumpingKey()));
}

// Passes the end of the cool-down on as a repricing request, which lets advert buttons return.
// Recalkulate must not announce the start of reward itself, or the two would trigger each other
// endlessly.
void PumpingElement::ChekReward() { GameEventManager::Instance().OnPumpingButtonClicked(); }

void PumpingElement::OnRewardDateSaved(PlayerData::Date) {
    PumpingController* controller = PumpingController::Instance();
    if (!controller || !isActiveAndEnabled()) return;
    // A newer date replaces the countdown in progress, which would otherwise end the cool-down too
    // early.
    StopRoutine(_coolDown);
    _coolDown = StartRoutine(CoolDown(static_cast<float>(controller->GetTimeStarting())));
}

engine::Routine PumpingElement::CoolDown(float duration) {
    const engine::DateTime started = PlayerData::Instance().dateTimeReward.Value().dateTime;
    // Starts from the seconds already elapsed since the stored date, then adds frame time. With a
    // duration of 60 and a date 10 seconds old, about 50 seconds of frames remain.
    float t = static_cast<float>(engine::DateTime::Now().totalSeconds() - started.totalSeconds());
    while (true) {
        // Tested before the first wait, so a duration already used up ends the cool-down without
        // waiting for a frame.
        if (t >= duration) {
            PlayerData::Instance().pumpingEnabled = false;
            GameEventManager::Instance().OnStartReward();
            co_return;
        }
        t += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
}
