/*
 * Reads the zone's design data from JSON through a field table that is built on the first call and
 * shared by later ones.
 */
#include "character/ConstantCharModifierSetup.h"

#include "platform/content/FieldTable.h"

bool ConstantCharModifierSetup::FromJson(const nlohmann::ordered_json& json, ConstantCharModifierSetup& out,
                                         std::string& error, const std::string& path) {
    using engine::Key;
    using S = ConstantCharModifierSetup;
    static const engine::FieldTable<S> kFields{
        Key("reduceBaseSpeed", &S::reduceBaseSpeed).Optional(),
        Key("reduceAdrenalinBySecond", &S::reduceAdrenalinBySecond).Optional(),
    };
    engine::JsonReader r;
    // The fields are read into a copy, so a failure halfway through never reaches `out`.
    S read = out;
    if (!kFields.Read(r, json, path, read)) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
