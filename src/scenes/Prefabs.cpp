#include "scenes/Prefabs.h"

#include <algorithm>

const std::vector<std::string_view>& Prefabs::Names(LevelPrefabKind kind) {
    static const std::vector<std::string_view> road{"Road", "Ledge"};
    static const std::vector<std::string_view> spawn{"SpawnPoint", "Checkpoint"};
    static const std::vector<std::string_view> zone{"SlowZone"};
    static const std::vector<std::string_view> obstacle{"Barrier"};
    static const std::vector<std::string_view> pickup{"MoneyLifter", "AdrenalinLifter"};
    static const std::vector<std::string_view> enemy{"PathEnemy"};
    static const std::vector<std::string_view> finish{"FinishLine"};
    switch (kind) {
        case LevelPrefabKind::Road: return road;
        case LevelPrefabKind::SpawnPoint: return spawn;
        case LevelPrefabKind::Zone: return zone;
        case LevelPrefabKind::Obstacle: return obstacle;
        case LevelPrefabKind::Pickup: return pickup;
        case LevelPrefabKind::Enemy: return enemy;
        case LevelPrefabKind::Finish: return finish;
    }
    return finish;
}

bool Prefabs::IsKnown(LevelPrefabKind kind, std::string_view name) {
    const auto& names = Names(kind);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Prefabs::NameList(LevelPrefabKind kind) {
    std::string list;
    for (std::string_view n : Names(kind)) {
        if (!list.empty()) list += ", ";
        list += n;
    }
    return list;
}
