#include "economy/SetupEnemyPumping.h"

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

struct File {
    S::Variants variants;
};

const engine::FieldTable<File>& FileTable() {
    static const engine::FieldTable<File> kFile{
        Key("variants", &File::variants)
            .With([](JsonReader& r, const JsonReader::Json& value, const std::string& at, S::Variants& out) {
                if (!r.Array(value, at)) return false;
                if (value.empty()) return r.Fail(at, "must name at least one variant");
                S::Variants read;
                for (std::size_t i = 0; i < value.size(); ++i) {
                    auto variant = std::make_shared<S>();
                    if (!Table().Read(r, value[i], JsonReader::Item(at, i), *variant)) return false;
                    read.push_back(std::move(variant));
                }
                out = std::move(read);
                return true;
            }),
    };
    return kFile;
}

}  // namespace

bool SetupEnemyPumping::FromJson(const nlohmann::ordered_json& json, const std::string& file, Variants& out,
                                 std::string& error) {
    JsonReader r(file);
    File read;
    if (!FileTable().Read(r, json, "", read)) {
        error = r.error();
        return false;
    }
    out = std::move(read.variants);
    return true;
}

bool SetupEnemyPumping::Load(const std::filesystem::path& contentDir, Variants& out, std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    if (!json) {
        error = r.error();
        return false;
    }
    return FromJson(*json, file.string(), out, error);
}
