#include "economy/SetupEnemyPumping.h"

#include "economy/VariantsFile.h"
#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;
using S = SetupEnemyPumping;

const engine::FieldTable<S>& Table() {
    static const engine::FieldTable<S> kVariant{
        Key("demageStart", &S::demageStart).Above(0, "must be more than 0"),
        Key("demageUp", &S::demageUp).AtLeast(0, "must be at least 0"),
        Key("demageStep", &S::demageStep).AtLeast(0, "must be at least 0"),
        Key("demageUpStep", &S::demageUpStep).AtLeast(0, "must be at least 0"),
        Key("healthStart", &S::healthStart).Above(0, "must be more than 0"),
        Key("healthUp", &S::healthUp).AtLeast(0, "must be at least 0"),
        Key("healthStep", &S::healthStep).AtLeast(0, "must be at least 0"),
        Key("healthUpStep", &S::healthUpStep).AtLeast(0, "must be at least 0"),
        Key("attackSpeed", &S::attackSpeed).Optional(),
        Key("rewardStart", &S::rewardStart).Optional(),
        Key("rewardUp", &S::rewardUp).Optional(),
        Key("rewardUpStep", &S::rewardUpStep).Optional(),
        // Each offer weakens the boss, and never below the floor: a factor above 1 would make it
        // stronger for every revive the player is offered.
        Key("reviveDamageMultiplier", &S::reviveDamageMultiplier)
            .Optional()
            .Above(0, "must be more than 0")
            .AtMost(1, "must be at most 1"),
        Key("reviveMinMultiplier", &S::reviveMinMultiplier).Optional().Within(0, 1, "must be from 0 to 1"),
    };
    return kVariant;
}

}  // namespace

bool SetupEnemyPumping::FromJson(const nlohmann::ordered_json& json, const std::string& file, Variants& out,
                                 std::string& error) {
    return VariantsFile<S>::FromJson(json, file, Table(), out, error);
}

bool SetupEnemyPumping::Load(const std::filesystem::path& contentDir, Variants& out, std::string& error) {
    return VariantsFile<S>::Load(contentDir / kFile, Table(), out, error);
}
