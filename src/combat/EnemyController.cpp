#include "combat/EnemyController.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "character/Character.h"
#include "combat/EnemiesListManager.h"
#include "common/GameEventManager.h"
#include "common/HeroSlot.h"
#include "elements/ElementGenerator.h"
#include "persistence/PlayerData.h"
#include "platform/core/Ref.h"
#include "sequence/CurrencySetup.h"
#include "sequence/SceneController.h"
#include "visuals/CharVisualManager.h"

namespace {

using Wide = __int128;

// Sum of floor(a·i / m) for i = 0..n-1, with m > 0 and a, n ≥ 0: the reward steps over many
// levels without walking them one by one, so a stored level number of any size costs nothing.
Wide FloorSum(Wide n, Wide m, Wide a) {
    Wide sum = 0;
    Wide b = 0;
    while (n > 0) {
        if (a >= m) {
            sum += n * (n - 1) / 2 * (a / m);
            a %= m;
        }
        if (b >= m) {
            sum += n * (b / m);
            b %= m;
        }
        const Wide last = a * n + b;
        if (last < m) break;
        n = last / m;
        b = last % m;
        std::swap(m, a);
    }
    return sum;
}

// How often a period counter of the reward fires within the first `iterations` levels: on levels
// period + 1, 2·period + 1, …; a period of 0 fires on the first level only (its counter then runs
// negative for good), a negative one never.
Wide Fires(Wide iterations, Wide period) {
    if (iterations <= 0 || period < 0) return 0;
    if (period == 0) return 1;
    return (iterations - 1) / period;
}

int Saturated(Wide v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

void EnemyController::Setup() {
    Character* enemy = _character.get();
    if (!enemy) return;
    enemy->OnCharacterDied.Add(this, &EnemyController::OnEnemyDied);
    enemy->OnHealthChanged.Add(this, &EnemyController::OnHealthUpdated);
    // It faces the hero and stands ready from the start; it strikes once the fight begins.
    enemy->StartCombat(HeroSlot::Get());
    enemy->OnRevive.Add(this, &EnemyController::OnRevive);
    GameEventManager& hub = GameEventManager::Instance();
    hub.CombatStarted.Add(this, &EnemyController::StartCombat);
    hub.PlayerDead.Add(this, &EnemyController::Victory);
    hub.ReviveAvailable.Add(this, &EnemyController::PreVictory);
    _isSubscribed = true;

    EnemiesListManager* roster = EnemiesListManager::Instance();
    ESkin skin = ESkin::Hero;
    if (roster) {
        skin = roster->GetCurrentEnemySkin();
    } else if (CharVisualManager* visuals = enemy->charVisualManager.get()) {
        skin = visuals->defaultSkin;
    }

    std::vector<EElement> elements;
    std::vector<float> amounts;
    if (roster && roster->IsNewSkinNext()) {
        // The boss that brings a new skin shows it bare.
    } else {
        if (ElementGenerator* generator = ElementGenerator::Instance()) {
            elements = generator->GetElementsOrderedByLayer(generator->BossElements());
            // A player who owns no element beyond the level's targets leaves the boss's slot empty;
            // an empty slot grows no layer, so such a boss fights in the elements of a level
            // without a generator rather than bare.
            std::erase(elements, EElement::None);
        }
        if (elements.empty()) elements = {EElement::Ice, EElement::Void};
        for (std::size_t i = 0; i < elements.size(); ++i)
            amounts.push_back(i == 0 ? 1.f : i == 1 ? 0.5f : 0.f);
    }
    enemy->Initiate(skin, std::make_shared<const std::vector<EElement>>(std::move(elements)),
                    std::make_shared<std::vector<float>>(std::move(amounts)));
    enemy->SetHealth(enemy->Health());
}

void EnemyController::StartCombat() {
    // One timer at a time: a second start would double the blows.
    StopAttacking();
    _attack = StartRoutine(AttackPlayer());
}

engine::Routine EnemyController::AttackPlayer() {
    while (true) {
        co_await engine::WaitForSeconds{kAttackPeriod};
        Attack();
    }
}

void EnemyController::StopAttacking() {
    if (_attack) StopRoutine(_attack);
    _attack = {};
}

void EnemyController::Victory(bool playerDiedBySelf) {
    if (playerDiedBySelf) return;
    if (Character* enemy = _character.get()) enemy->SetState(ECharState::Result);
    PlayerData::Instance().moneyAmountReceived.SetValue(GetLevelCurrency(true));
    PlayerData::Instance().StoreLevelMoney();
    StopAttacking();
}

void EnemyController::PreVictory() { Victory(false); }

void EnemyController::OnRevive(bool isRevived) {
    if (isRevived) StartCombat();
}

void EnemyController::OnEnemyDied(bool isSelf) {
    // A boss that keeps its animator after death would go on striking: the timer ends with it.
    StopAttacking();
    engine::Ref<EnemyController> self(this);
    auto done = [self, isSelf] {
        if (!self) return;
        if (GameEventManager::IsExist()) GameEventManager::Instance().OnEnemyDead(isSelf);
        PlayerData::Instance().moneyAmountReceived.SetValue(GetLevelCurrency(false));
        PlayerData::Instance().StoreLevelMoney();
    };
    if (EnemiesListManager* roster = EnemiesListManager::Instance()) {
        roster->NextEnemy(std::move(done));
    } else {
        done();
    }
}

void EnemyController::OnHealthUpdated(float health, float maxHealth) {
    GameEventManager::Instance().OnEnemyHealthUpdated(health, maxHealth);
}

int EnemyController::GetLevelCurrency(bool isFail) {
    const SceneController* scenes = SceneController::Instance();
    if (!scenes || !scenes->levelSequence) return kDefaultLevelCurrency;
    return LevelCurrency(scenes->levelSequence->CurrencySetup(), PlayerData::Instance().level.Value(),
                         isFail);
}

int EnemyController::LevelCurrency(const CurrencySetup& settings, int level, bool isFail) {
    const Wide iterations = std::max(level, 0);
    const Wide perPeriod = settings.currencyPeriod;
    const Wide basePeriod = settings.addLevelPeriod;
    // The reward grows by the step on the levels its own counter fires, the step having grown on
    // the levels the step's counter fired up to and including that one.
    const Wide baseFires = Fires(iterations, basePeriod);
    Wide stepGrowths = 0;  // over the levels where the reward grows, how often the step had grown
    if (baseFires > 0) {
        if (basePeriod == 0) {
            stepGrowths = Fires(1, perPeriod);
        } else if (perPeriod == 0) {
            stepGrowths = baseFires;  // the step grew on the first level, before any reward growth
        } else if (perPeriod > 0) {
            // Reward growth j (j = 1..) falls on level j·basePeriod + 1, where the step has grown
            // floor(j·basePeriod / perPeriod) times.
            stepGrowths = FloorSum(baseFires + 1, perPeriod, basePeriod);
        }
    }
    const Wide reward = Wide(settings.baseCurrency) + baseFires * Wide(settings.addPerPeriod) +
                        stepGrowths * Wide(settings.addCurrency);
    if (!isFail) return Saturated(reward);
    if (settings.failDivider == 0) return 0;
    return Saturated(Wide(Saturated(reward)) / settings.failDivider);
}

void EnemyController::OnDestroy() {
    if (Character* enemy = _character.get()) {
        enemy->OnCharacterDied.Remove(this, &EnemyController::OnEnemyDied);
        enemy->OnHealthChanged.Remove(this, &EnemyController::OnHealthUpdated);
        enemy->OnRevive.Remove(this, &EnemyController::OnRevive);
    }
    if (_isSubscribed && GameEventManager::IsExist()) {
        GameEventManager& hub = GameEventManager::Instance();
        hub.CombatStarted.Remove(this, &EnemyController::StartCombat);
        hub.PlayerDead.Remove(this, &EnemyController::Victory);
        hub.ReviveAvailable.Remove(this, &EnemyController::PreVictory);
    }
    _isSubscribed = false;
}
