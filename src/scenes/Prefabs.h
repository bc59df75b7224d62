#pragma once
#include <string>
#include <string_view>
#include <vector>

// What a level object is, as far as the level file is concerned: the list it may stand in.
enum class LevelPrefabKind { Road, SpawnPoint, Zone, Obstacle, Pickup, Enemy, Finish };

// The named factories of the objects a level file places (characters and skins have their own).
// A level file names prefabs; a name this table does not know is an error in the file.
class Prefabs {
public:
    static const std::vector<std::string_view>& Names(LevelPrefabKind kind);
    static bool IsKnown(LevelPrefabKind kind, std::string_view name);
    // "Road, Ledge": what an error message offers in place of a wrong name.
    static std::string NameList(LevelPrefabKind kind);
};
