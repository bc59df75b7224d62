/*
 * Turns a configured variant index into one that fits the list, falling back to the last variant
 * and logging each wrong index once per setting while an engine is current.
 */
#include "economy/SetupVariant.h"

#include <set>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// The wrong indices already reported this run, by setting.
struct Reported {
    // Keyed by setting and index together, so the same wrong index under two settings is reported
    // for both.
    std::set<std::pair<std::string, long long>> seen;
};

}  // namespace

std::size_t SetupVariant::Pick(std::string_view setting, int index, std::size_t count) {
    if (count == 0) return 0;
    // With 3 variants, 0 to 2 pass unchanged, while 5 and -1 both end up as 2.
    if (index >= 0 && static_cast<std::size_t>(index) < count) return static_cast<std::size_t>(index);
    const std::size_t last = count - 1;
    // The set of reports lives in the engine's state, so without an engine the fallback is silent.
    if (engine::Engine::HasCurrent()) {
        auto& reported = engine::Engine::Current().State<Reported>().seen;
        if (reported.emplace(std::string(setting), static_cast<long long>(index)).second)
            engine::Log::Error("remote game settings: \"" + std::string(setting) + "\" is " +
                               std::to_string(index) + ", but there are only " + std::to_string(count) +
                               " variants (0 to " + std::to_string(last) + "); variant " +
                               std::to_string(last) + " is used");
    }
    return last;
}
