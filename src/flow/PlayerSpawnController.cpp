#include "flow/PlayerSpawnController.h"

#include <algorithm>
#include <memory>
#include <string>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/EElement.h"
#include "common/ESkin.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "elements/ElementGenerator.h"
#include "flow/PlayerSpawn.h"
#include "inventory/ItemDataSkins.h"
#include "inventory/PlayerInventory.h"
#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

Character* PlayerSpawnController::Initiate(const engine::Prefab& characterTemplate) {
    Unsubscribe();
    _spawns.clear();
    for (PlayerSpawn* spawn : engine::FindObjectsOfType<PlayerSpawn>()) {
        spawn->CheckPointActivated.Add(this, &PlayerSpawnController::OnCheckPointActivated);
        _spawns.emplace_back(spawn);
    }
    // Stable, so points of equal order keep the order they were found in.
    std::stable_sort(_spawns.begin(), _spawns.end(),
                     [](const engine::Ref<PlayerSpawn>& a, const engine::Ref<PlayerSpawn>& b) {
                         return a->Order() < b->Order();
                     });
    if (_spawns.empty()) {
        engine::Log::Error("PlayerSpawnController: the level has no PlayerSpawn; no hero is spawned");
        return nullptr;
    }

    // A checkpoint remembered from another level (left by other means than a win) may lie past
    // this level's list; such a level starts from its beginning.
    int index = PlayerData::Instance().spawnIndex.Value();
    if (index < 0 || index >= static_cast<int>(_spawns.size())) index = 0;
    _spawnPointIndex = index;

    PlayerSpawn& point = *_spawns[static_cast<std::size_t>(index)];
    Character* hero = point.SpawnCharacter(characterTemplate);
    if (!hero) {
        engine::Log::Error("PlayerSpawnController: the hero template holds no Character");
        return nullptr;
    }

    const ESkin skin = SelectedSkin();
    auto elements = std::make_shared<const std::vector<EElement>>(LevelElements());
    auto amounts = std::make_shared<std::vector<float>>(elements->size(), 0.f);
    hero->Initiate(skin, std::move(elements), std::move(amounts));
    // Initiating hands the movement the setup's start distance, the same for every run; left so,
    // the hero's first step would carry it back there from any checkpoint. It runs on from the
    // point it was spawned at instead.
    StandAtSpawnPoint(*hero, point);

    // The HUD joins later and is replayed these, so it starts empty.
    GameEventManager& hub = GameEventManager::Instance();
    hub.OnPlayerElementsUpdated(0.f, 0.f);
    hub.OnPlayerAdrenalinUpdated(0.f);
    return hero;
}

std::vector<EElement> PlayerSpawnController::LevelElements() {
    // The lit layer first, so that the first amount, which the first target slot fills, grows
    // the body's first layer.
    if (ElementGenerator* generator = ElementGenerator::Instance())
        return generator->GetElementsOrderedByLayer(generator->TargetElements());
    return {EElement::Fire, EElement::Stone};
}

ESkin PlayerSpawnController::SelectedSkin() {
    const auto selected = PlayerInventory::Instance().GetSelectedItemByType(ItemType::Skins);
    if (const auto* item = dynamic_cast<const ItemDataSkins*>(selected.get())) return item->Skin();
    // Only an inventory without its catalogue, or a save edited by hand, selects no skin.
    engine::Log::Error("PlayerSpawnController: the inventory has no selected skin; the hero wears Hero");
    return ESkin::Hero;
}

void PlayerSpawnController::StandAtSpawnPoint(Character& hero, const PlayerSpawn& point) {
    CharMovement* movement = hero.Movement();
    const engine::BezierPathComponent* path = PathManager::CurrentPath();
    if (movement && path) movement->SetPosition(path->GetClosestDistance(point.transform().position()));
}

void PlayerSpawnController::OnCheckPointActivated(PlayerSpawn* checkPoint) {
    const auto it = std::find_if(_spawns.begin(), _spawns.end(),
                                 [&](const engine::Ref<PlayerSpawn>& s) { return s.get() == checkPoint; });
    if (it == _spawns.end()) return;
    _spawnPointIndex = static_cast<int>(it - _spawns.begin());
    PlayerData::Instance().spawnIndex.SetValue(_spawnPointIndex);
}

void PlayerSpawnController::OnDestroy() { Unsubscribe(); }

void PlayerSpawnController::Unsubscribe() {
    // Points already destroyed read as null and are skipped.
    for (const engine::Ref<PlayerSpawn>& spawn : _spawns)
        if (spawn) spawn->CheckPointActivated.Remove(this, &PlayerSpawnController::OnCheckPointActivated);
}
