/*
 * Reads the boss's curve variants from JSON and checks each number against its range. FromJson and
 * Load hand the same field table to VariantsFile; Load first opens the file under the content
 * folder. The caller's list is replaced only after the whole document has passed, so one bad
 * variant rejects them all.
 */
#include "economy/SetupEnemyPumping.h"

#include "economy/VariantsFile.h"
#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;

// Start values must be positive, while growth may be 0, which gives a flat curve. A step of 0 is
// accepted because SteppedSeries gives it a meaning of its own. With start 10, up 2, step 2 and
// upStep 1, level 4 is 10 + 2 + 2 + 3 = 17. The floor's range also keeps the bounds of the clamp
// in PumpingEnemy::ReviveFactor in order, since its upper bound is 1.
const engine::FieldTable<SetupEnemyPumping>& SetupEnemyPumpingTable() {
    static const engine::FieldTable<SetupEnemyPumping> kVariant{
        Key("demageStart", &SetupEnemyPumping::demageStart).Above(0, "must be more than 0"),
        Key("demageUp", &SetupEnemyPumping::demageUp).AtLeast(0, "must be at least 0"),
        Key("demageStep", &SetupEnemyPumping::demageStep).AtLeast(0, "must be at least 0"),
        Key("demageUpStep", &SetupEnemyPumping::demageUpStep).AtLeast(0, "must be at least 0"),
        Key("healthStart", &SetupEnemyPumping::healthStart).Above(0, "must be more than 0"),
        Key("healthUp", &SetupEnemyPumping::healthUp).AtLeast(0, "must be at least 0"),
        Key("healthStep", &SetupEnemyPumping::healthStep).AtLeast(0, "must be at least 0"),
        Key("healthUpStep", &SetupEnemyPumping::healthUpStep).AtLeast(0, "must be at least 0"),
        Key("attackSpeed", &SetupEnemyPumping::attackSpeed).Optional(),
        Key("rewardStart", &SetupEnemyPumping::rewardStart).Optional(),
        Key("rewardUp", &SetupEnemyPumping::rewardUp).Optional(),
        Key("rewardUpStep", &SetupEnemyPumping::rewardUpStep).Optional(),
        // Each offer weakens the boss, and never below the floor: a factor above 1 would make it
        // stronger for every revive the player is offered.
        Key("reviveDamageMultiplier", &SetupEnemyPumping::reviveDamageMultiplier)
            .Optional()
            .Above(0, "must be more than 0")
            .AtMost(1, "must be at most 1"),
        Key("reviveMinMultiplier", &SetupEnemyPumping::reviveMinMultiplier)
            .Optional()
            .Within(0, 1, "must be from 0 to 1"),
    };
    return kVariant;
}

}  // namespace

// `file` is a label for error messages here; nothing is opened.
bool SetupEnemyPumping::FromJson(const nlohmann::ordered_json& json, const std::string& file, Variants& out,
                                 std::string& error) {
    return VariantsFile<SetupEnemyPumping>::FromJson(json, file, SetupEnemyPumpingTable(), out, error);
}

// A file that cannot be opened returns false with the reader's error and leaves `out` alone, just
// as a bad field does.
bool SetupEnemyPumping::Load(const std::filesystem::path& contentDir, Variants& out, std::string& error) {
    return VariantsFile<SetupEnemyPumping>::Load(contentDir / kFile, SetupEnemyPumpingTable(), out, error);
}
