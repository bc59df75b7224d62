/*
 * Holds the single shared hook, empty until a caller assigns through the returned reference.
 */
#include "app/LevelSceneHook.h"

LevelSceneBuild& LevelSceneHook() {
    static LevelSceneBuild hook;
    return hook;
}
