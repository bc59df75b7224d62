/*
 * Reads the obstacle's design data from JSON and rejects a reset time of zero or less, using a
 * field table built on the first call.
 */
#include "character/OneOffCharModifierSetup.h"

#include "platform/content/FieldTable.h"

bool OneOffCharModifierSetup::FromJson(const nlohmann::ordered_json& json, OneOffCharModifierSetup& out,
                                       std::string& error, const std::string& path) {
    using engine::Key;
    using S = OneOffCharModifierSetup;
    static const engine::FieldTable<S> kFields{
        Key("reduceBaseSpeed", &S::reduceBaseSpeed).Optional(),
        // The fade divides by it.
        Key("resetTime", &S::resetTime).Optional().Above(0, "expected more than 0"),
        Key("reduceAdrenalin", &S::reduceAdrenalin).Optional(),
    };
    engine::JsonReader r;
    // The table fills a copy, and `out` is assigned only after the whole read has succeeded, so a
    // rejected resetTime cannot leave a half-updated setup.
    S read = out;
    if (!kFields.Read(r, json, path, read)) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
