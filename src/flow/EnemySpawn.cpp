/*
 * Replaces a placeholder with a randomly picked enemy as it wakes, then deactivates the
 * placeholder, even when its list is empty and only an error is logged.
 */
#include "flow/EnemySpawn.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

void EnemySpawn::Awake() {
    if (enemies.empty()) {
        engine::Log::Error("EnemySpawn '" + gameObject().name() + "' has no enemy templates");
    } else {
        const int pick = engine::Random::Range(0, static_cast<int>(enemies.size()));
        const engine::Transform& spawn = transform();
        // The copy becomes a sibling, not a child, so deactivating this object leaves it active.
        engine::GameObject& copy = engine::Instantiate(enemies[static_cast<std::size_t>(pick)],
                                                       spawn.position(), spawn.rotation(), spawn.parent());
        copy.transform().Rotate(rotationOffset);
    }
    gameObject().SetActive(false);
}
