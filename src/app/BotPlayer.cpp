#include "app/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "economy/PumpingElement.h"
#include "elements/Element.h"
#include "elements/ElementGenerator.h"
#include "elements/ElementsProcessor.h"
#include "flow/FinishController.h"
#include "flow/GameController.h"
#include "panels/PanelManager.h"
#include "panels/RevivePanel.h"
#include "panels/RewardButton.h"
#include "persistence/PlayerData.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Rotation.h"
#include "platform/path/BezierPathComponent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Screen.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UILayout.h"
#include "scenes/CharacterFactory.h"
#include "scenes/SdkOverlay.h"

namespace {

// The start screen and the result are looked at for a moment before they are tapped, as a
// person would; the result must be shown for a second before a tap answers it.
constexpr int kLookAtStartFrames = 30;
constexpr int kLookAtResultFrames = 90;
// Frames between strikes in the fight, and between re-plans of the way ahead.
// The poor player's rhythm is not a whole number of frames: its strikes come 13 or 14 frames apart.
constexpr float kGoodStrikeFrames = 6.f;
constexpr float kPoorStrikeFrames = 13.7f;
constexpr int kGoodPlanFrames = 3;
constexpr int kPoorPlanFrames = 15;

// Lanes across the path the planner weighs, and the road under them, surveyed once per level.
constexpr float kLaneStep = 0.25f;
constexpr float kWidestOffset = 3.f;
constexpr int kLanes = static_cast<int>(2.f * kWidestOffset / kLaneStep) + 1;
static_assert(kLanes + 2 <= 32, "one bit a lane, and one either side");
constexpr float kSurveyStep = 1.f;

int LaneOf(float offset) {
    return std::clamp(static_cast<int>(std::lround((offset + kWidestOffset) / kLaneStep)), 0, kLanes - 1);
}

glm::vec3 FlatRight(float distance) {
    glm::vec3 right = engine::Rotation::Right(PathManager::GetRotationOnPath(distance));
    right.y = 0.f;
    const float length = glm::length(right);
    return length > 1e-6f ? right / length : glm::vec3(1.f, 0.f, 0.f);
}

const char* Outcome(bool fell, bool won, bool revived) {
    if (fell) return "lost-fall";
    if (won) return revived ? "revived-won" : "won";
    return revived ? "revived-lost" : "lost-fight";
}

}  // namespace

BotPlayer::BotPlayer(BotKind kind, int levels, engine::ScriptedInputSource& touches)
    : _kind(kind), _levels(levels), _touches(touches) {}

float BotPlayer::ChooseOffset(float heroDistance, float heroOffset, bool flying,
                              const std::vector<Pickup>& pickups, const GroundAt& ground, const Plan& plan) {
    float best = heroOffset;
    float bestScore = -1e9f;
    bool any = false;
    for (float offset = -plan.maxOffset; offset <= plan.maxOffset + 1e-4f; offset += kLaneStep) {
        if (!flying) {
            bool safe = true;
            for (float ahead : plan.groundChecks) safe = safe && ground(heroDistance + ahead, offset);
            // The way across must be road too: two lanes may have a hole between them.
            const float step = offset > heroOffset ? 0.5f : -0.5f;
            for (float across = heroOffset; safe && std::fabs(across - offset) > 0.5f; across += step)
                safe = ground(heroDistance + plan.groundChecks.front(), across);
            if (!safe) continue;
        }
        float score = -0.15f * std::fabs(offset - heroOffset);
        for (const Pickup& p : pickups) {
            const float ahead = p.distance - heroDistance;
            if (ahead < 0.5f || ahead > plan.lookahead) continue;
            const float across = std::fabs(p.offset - offset);
            // Dead on a line of targets beats its edge, where a little drift loses them.
            if (p.target && across < plan.reach)
                score += (1.f - 0.5f * across / plan.reach) / (1.f + 0.1f * ahead);
            if (!p.target && across < 0.9f) score -= 3.f;
        }
        if (score > bestScore + 1e-4f) {
            bestScore = score;
            best = offset;
            any = true;
        }
    }
    return any ? best : heroOffset;
}

void BotPlayer::FrameStart(float) {
    ++_framesInStage;
    ++_framesSinceTap;
    engine::LocalSdk& sdk = engine::LocalSdk::Current();
    const bool ad = sdk.RewardedOnScreen() || sdk.InterstitialOnScreen();
    if (ad && !_adOnScreen && _attempt) ++_attempt->adsShown;
    _adOnScreen = ad;

    GameController* level = GameController::Instance();
    Character* hero = GameController::Player();
    if (Done() || !level || !hero) {
        Release();
        return;
    }
    if (_level.get() != level) BeginLevel(*level);
    if (AnswerRateApp()) return;

    const auto over = [&] {
        _attempt->overAt = engine::Time::time();
        _attempt->won = hero->Alive();
        _stage = Stage::Over;
        _framesInStage = 0;
        Release();
    };
    switch (_stage) {
        case Stage::Waiting:
            if (level->IsLevelStarted()) {
                _stage = Stage::Running;
                _framesInStage = 0;
                _attempt->startedAt = engine::Time::time();
            } else if (_framesInStage >= kLookAtStartFrames && _framesSinceTap > kLookAtStartFrames &&
                       !engine::LocalSdk::Current().RewardedOnScreen()) {
                if (!BuyUpgrade()) TapCentre();
            }
            break;
        case Stage::Running:
            if (!level->IsLevelStarted()) {
                over();
            } else if (hero->CurrentState() == ECharState::Combat) {
                _stage = Stage::Fighting;
                _framesInStage = 0;
                _attempt->fightAt = engine::Time::time();
                Release();
            } else if (_kind != BotKind::Idle) {
                Steer(*hero);
            }
            break;
        case Stage::Fighting:
            if (_attempt->fightEndAt < 0 && FightOver(*hero)) _attempt->fightEndAt = engine::Time::time();
            // The time a revive offer is up is the player's, not the fight's.
            if (PanelManager* panels = PanelManager::Instance(); panels && panels->IsRevivePanel())
                _attempt->offerSeconds += engine::Time::deltaTime();
            if (!level->IsLevelStarted())
                over();
            else if (!AnswerPanels())
                Fight();
            break;
        case Stage::Over:
            // Answered panel by panel; the reload that follows is the next attempt.
            AnswerPanels();
            break;
    }
}

void BotPlayer::BeginLevel(GameController& level) {
    EndAttempt();
    if (Done()) return;
    _level.Reset(&level);
    PlayerData& data = PlayerData::Instance();
    Attempt attempt;
    attempt.level = data.level.Value();
    attempt.scene = engine::SceneManager::GetActiveScene().name();
    attempt.moneyBefore = data.GetMoney();
    _attempt = attempt;
    _stage = Stage::Waiting;
    _framesInStage = 0;
    _offersTried.clear();
    _strikes = 0;
    Release();
    GatherPickups();

    GameEventManager& hub = GameEventManager::Instance();
    _onDead = hub.PlayerDead.Subscribe([this](bool bySelf) {
        if (_attempt && bySelf) _attempt->fell = true;
    });
    _onRevive = hub.ReviveAvailable.Subscribe([this] {
        if (_attempt) _attempt->reviveOffered = true;
    });
    _onReviveClicked = hub.ReviveClicked.Subscribe([this](bool revived) {
        if (_attempt && revived) _attempt->reviveTaken = true;
    });
}

void BotPlayer::Finish() {
    Release();
    EndAttempt();
}

void BotPlayer::EndAttempt() {
    if (!_attempt) return;
    const Attempt& a = *_attempt;
    PlayerData& data = PlayerData::Instance();
    const double end = a.overAt >= 0 ? a.overAt : engine::Time::time();
    const double runEnd = a.fightAt >= 0 ? a.fightAt : end;
    nlohmann::ordered_json line;
    line["level"] = a.level;
    line["scene"] = a.scene;
    // A level left before it was over (the run was cut short) says so rather than guess.
    line["outcome"] = a.overAt >= 0 ? Outcome(a.fell, a.won, a.reviveTaken) : "unfinished";
    line["run_seconds"] = a.startedAt >= 0 ? std::round((runEnd - a.startedAt) * 100.0) / 100.0 : 0.0;
    // The fight ends with a fighter's fall, not with the panels that follow it.
    const double fightEnd = a.fightEndAt >= 0 ? a.fightEndAt : end;
    const double fought = std::max(0.0, fightEnd - a.fightAt - a.offerSeconds);
    line["fight_seconds"] = a.fightAt >= 0 ? std::round(fought * 100.0) / 100.0 : 0.0;
    line["money_before"] = a.moneyBefore;
    line["money_after"] = data.GetMoney();
    line["damage_level"] = data.charInfo.Value().levelDamage;
    line["health_level"] = data.charInfo.Value().levelHealth;
    line["pieces"] = data.currentSkin.Value();
    line["revive_offered"] = a.reviveOffered;
    line["revive_taken"] = a.reviveTaken;
    line["ads_shown"] = a.adsShown;
    _lines.push_back(std::move(line));
    _attempt.reset();
    _onDead = {};
    _onRevive = {};
    _onReviveClicked = {};
}

void BotPlayer::GatherPickups() {
    _pickupRefs.clear();
    _pickups.clear();
    _ground.clear();
    const engine::BezierPathComponent* path = PathManager::CurrentPath();
    ElementGenerator* generator = ElementGenerator::Instance();
    if (!path) return;
    const ElementSlots* slots = generator ? &generator->LevelElementsData() : nullptr;
    for (Element* e : engine::FindObjectsOfType<Element>()) {
        const glm::vec3 at = e->transform().position();
        const float distance = path->path.GetClosestDistance(at);
        const auto slot = static_cast<std::size_t>(e->elementIndex);
        const bool target = !slots || slot >= slots->size() || !(*slots)[slot] || (*slots)[slot]->isTarget;
        _pickupRefs.emplace_back(e);
        _pickups.push_back(
            {distance, glm::dot(at - PathManager::GetPositionOnPath(distance), FlatRight(distance)), target});
    }
    // The road is surveyed once: lane by lane, a metre at a time, which lanes have ground.
    const std::uint32_t mask = engine::Physics::LayerBit(CharacterFactory::kGroundLayer);
    const int samples = static_cast<int>(path->path.length() / kSurveyStep) + 1;
    _ground.assign(static_cast<std::size_t>(samples), 0u);
    for (int i = 0; i < samples; ++i) {
        const float d = static_cast<float>(i) * kSurveyStep;
        const glm::vec3 centre = PathManager::GetPositionOnPath(d);
        const glm::vec3 right = FlatRight(d);
        // A lane on the very edge of the road drops the hero at the first drift: a lane is road only
        // when the lanes either side of it are too, so the survey reaches one lane past the widest.
        std::uint32_t road = 0;
        for (int lane = -1; lane <= kLanes; ++lane) {
            const float offset = -kWidestOffset + static_cast<float>(lane) * kLaneStep;
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(centre + right * offset + glm::vec3(0.f, 3.f, 0.f),
                                         glm::vec3(0.f, -1.f, 0.f), 8.f, mask, hit))
                road |= 1u << (lane + 1);
        }
        _ground[static_cast<std::size_t>(i)] =
            ((road & (road << 1) & (road >> 1)) >> 1) & ((1u << kLanes) - 1u);
    }
}

bool BotPlayer::HasGround(float distance, float offset) const {
    if (_ground.empty()) return true;
    const int i = static_cast<int>(std::lround(distance / kSurveyStep));
    // Past the surveyed path (the walk to the fight) the road is taken as going on.
    if (i < 0 || i >= static_cast<int>(_ground.size())) return true;
    return (_ground[static_cast<std::size_t>(i)] >> LaneOf(offset)) & 1u;
}

float BotPlayer::HeroOffset(const Character& hero, float distance) const {
    return glm::dot(hero.transform().position() - PathManager::GetPositionOnPath(distance),
                    FlatRight(distance));
}

void BotPlayer::Steer(Character& hero) {
    CharMovement* movement = hero.Movement();
    if (!movement || !movement->IsMoving() || movement->IsMovingToPoint()) {
        Release();
        return;
    }
    const bool good = _kind == BotKind::Good;
    const float distance = movement->DistanceTraveled();
    const float offset = HeroOffset(hero, distance);
    if (_framesInStage % (good ? kGoodPlanFrames : kPoorPlanFrames) == 1) {
        _lying.clear();
        for (std::size_t i = 0; i < _pickupRefs.size(); ++i) {
            const Element* e = _pickupRefs[i].get();
            if (e && e->gameObject().activeInHierarchy()) _lying.push_back(_pickups[i]);
        }
        Plan plan;
        // A pickup is taken only within the pickup radius of it: aim well inside it.
        if (const ElementsProcessor* processor = ElementsProcessor::Instance();
            processor && processor->Radius() > 0.f)
            plan.reach = 0.6f * processor->Radius();
        // The poor player sees its pickups late, but no player runs off a road narrowing in plain
        // sight every try: it looks as far down the road as the good one does.
        if (!good) plan.lookahead = 8.f;
        _goal = ChooseOffset(
            distance, offset, hero.CurrentState() == ECharState::Fly, _lying,
            [this](float d, float o) { return HasGround(d, o); }, plan);
    }

    const int next = engine::Time::frameCount() + 1;
    const float width = static_cast<float>(engine::Screen::width());
    const float y = 0.5f * static_cast<float>(engine::Screen::height());
    if (!_fingerDown) {
        _fingerX = 0.5f;
        _touches.Pointer(next, engine::PointerEvent::Type::Down, {_fingerX * width, y});
        _fingerDown = true;
        return;
    }
    // The finger slides a little each frame towards the goal, as a thumb does; near the screen's
    // edge it lifts and comes down again in the middle.
    const float gain = good ? 0.02f : 0.01f;
    const float x = _fingerX + std::clamp((_goal - offset) * gain, -gain, gain);
    if (x < 0.1f || x > 0.9f) {
        Release();
        return;
    }
    _fingerX = x;
    _touches.Pointer(next, engine::PointerEvent::Type::Move, {_fingerX * width, y});
}

int BotPlayer::FramesBeforeStrike(int strike, float framesPerStrike) {
    const auto at = [framesPerStrike](int n) {
        return static_cast<int>(std::floor(static_cast<double>(n) * framesPerStrike));
    };
    return std::max(1, at(strike + 1) - at(strike));
}

void BotPlayer::Fight() {
    if (_kind == BotKind::Idle) return;
    const float every = _kind == BotKind::Good ? kGoodStrikeFrames : kPoorStrikeFrames;
    if (_framesSinceTap < FramesBeforeStrike(_strikes, every)) return;
    TapCentre();
    ++_strikes;
}

bool BotPlayer::FightOver(const Character& hero) {
    const FinishController* finish = FinishController::Instance();
    const Character* boss = finish ? finish->Enemy() : nullptr;
    // A hero down with a revive on offer may yet fight on: the fight ends for good with the boss.
    const PanelManager* panels = PanelManager::Instance();
    return (boss && !boss->Alive()) || (!hero.Alive() && !(panels && panels->IsRevivePanel()));
}

bool BotPlayer::BuyUpgrade() {
    if (_kind == BotKind::Idle) return false;
    // The cheaper of the upgrades it can pay for, read off their price labels; with none to pay
    // for, a video offer on one, taken once a level.
    const engine::Button* cheapest = nullptr;
    long cheapestPrice = 0;
    const engine::Button* video = nullptr;
    for (const PumpingElement* upgrade : engine::FindObjectsOfType<PumpingElement>()) {
        const engine::Button* money = upgrade->moneyButton.get();
        if (money && money->IsInteractable() && upgrade->priceTMP) {
            const long price = std::strtol(upgrade->priceTMP->text().c_str(), nullptr, 10);
            if (!cheapest || price < cheapestPrice) {
                cheapest = money;
                cheapestPrice = price;
            }
        }
        const engine::Button* advert = upgrade->advertisingButton.get();
        if (advert && advert->IsInteractable() &&
            std::find(_offersTried.begin(), _offersTried.end(), advert) == _offersTried.end())
            video = advert;
    }
    const engine::Button* press = cheapest ? cheapest : video;
    if (!press) return false;
    if (press == video) _offersTried.emplace_back(video);
    TapButton(*press);
    return true;
}

bool BotPlayer::AnswerRateApp() {
    // Only a window draws the popup; a headless run's service answers it by itself.
    if (engine::Application::isHeadless) return false;
    if (!_overlay) {
        const auto overlays = engine::FindObjectsOfType<SdkOverlay>();
        if (overlays.empty()) return false;
        _overlay.Reset(overlays.front());
    }
    if (!_overlay->IsRateAppShown()) return false;
    engine::GameObject* later = _overlay->rateApp() ? _overlay->rateApp()->Find("laterButton") : nullptr;
    const engine::Button* button = later ? later->GetComponent<engine::Button>() : nullptr;
    if (button && _framesSinceTap >= kLookAtResultFrames) TapButton(*button);
    return true;
}

bool BotPlayer::AnswerPanels() {
    const PanelManager* panels = PanelManager::Instance();
    if (!panels) return false;
    const auto shown = [](const auto& ref) { return ref && ref->gameObject().activeInHierarchy(); };
    const auto shownPanel = [](const engine::Ref<engine::GameObject>& ref) {
        return ref && ref->activeInHierarchy();
    };
    const bool revive = shown(panels->revivePanel);
    if (!revive && !shownPanel(panels->winPanel) && !shownPanel(panels->losePanel) &&
        !shownPanel(panels->newElement) && !shownPanel(panels->newSkin))
        return false;
    // A panel is looked at before it is answered, and a video's answer is waited for.
    if (_framesSinceTap < kLookAtResultFrames || engine::LocalSdk::Current().RewardedOnScreen()) return true;
    // The idle player takes no offer: it only leaves what it cannot play past.
    const bool takesOffers = _kind != BotKind::Idle;
    const auto offer = [&](const engine::Ref<RewardButton>& reward) -> engine::Button* {
        if (!takesOffers || !shown(reward) || !reward->button) return nullptr;
        engine::Button* button = reward->button.get();
        const bool tried = std::find(_offersTried.begin(), _offersTried.end(), button) != _offersTried.end();
        return !tried && button->IsInteractable() ? button : nullptr;
    };
    engine::Button* press = nullptr;
    if (revive) {
        press = offer(panels->reviveButton);
    } else if (shownPanel(panels->newSkin)) {
        press = offer(panels->newSkinRewardButton);
        if (!press && shown(panels->newSkinClaimButton)) press = panels->newSkinClaimButton.get();
    } else if (shownPanel(panels->newElement)) {
        press = offer(panels->newElementRewardButton);
        if (!press && shown(panels->newElementClaimButton)) press = panels->newElementClaimButton.get();
        // With the video gate off, the one button left is the offer's, and it only continues.
        if (!press && shown(panels->newElementRewardButton))
            press = panels->newElementRewardButton->button.get();
    } else if (shownPanel(panels->winPanel)) {
        press = offer(panels->multiplyCurrencyButton);
        if (!press) press = offer(panels->elementBoostButton);
        if (!press && shown(panels->completedButton)) press = panels->completedButton.get();
    } else if (shown(panels->failButton)) {
        press = panels->failButton.get();
    }
    if (!press) return true;
    if (std::find(_offersTried.begin(), _offersTried.end(), press) == _offersTried.end())
        _offersTried.emplace_back(press);
    TapButton(*press);
    return true;
}

void BotPlayer::TapButton(const engine::Button& button) {
    const auto* rect = button.gameObject().GetComponent<engine::RectTransform>();
    const auto* graphic = button.gameObject().GetComponent<engine::Graphic>();
    engine::Canvas* canvas = graphic ? graphic->canvas() : nullptr;
    if (canvas) canvas = canvas->rootCanvas();
    if (!rect || !canvas) return;
    const glm::vec3 at =
        engine::RectTransformUtility::ElementToScreen(*rect, *canvas) * glm::vec3(rect->rect().center(), 1.f);
    Release();
    _touches.Tap(engine::Time::frameCount() + 1, {at.x, at.y});
    _framesSinceTap = 0;
}

void BotPlayer::TapCentre() {
    Release();
    const glm::vec2 centre(0.5f * static_cast<float>(engine::Screen::width()),
                           0.5f * static_cast<float>(engine::Screen::height()));
    _touches.Tap(engine::Time::frameCount() + 1, centre);
    _framesSinceTap = 0;
}

void BotPlayer::Release() {
    if (!_fingerDown) return;
    const float width = static_cast<float>(engine::Screen::width());
    _touches.Pointer(engine::Time::frameCount() + 1, engine::PointerEvent::Type::Up,
                     {_fingerX * width, 0.5f * static_cast<float>(engine::Screen::height())});
    _fingerDown = false;
}
