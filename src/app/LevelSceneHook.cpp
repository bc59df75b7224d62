#include "app/LevelSceneHook.h"

LevelSceneBuilder& LevelSceneHook() {
    static LevelSceneBuilder hook;
    return hook;
}
