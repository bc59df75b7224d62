// Feeds arbitrary text to the input-script reader: a script must be refused with a message or
// read into touches that can be scheduled, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "app/InputScript.h"
#include "platform/input/ScriptedInputSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzWorld::Get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!InputScript::Parse(text, "fuzzed.txt", script, error)) {
        if (error.empty()) __builtin_trap();  // a refusal must say why
        return 0;
    }
    engine::ScriptedInputSource source;
    script.ScheduleOn(source, {360, 640}, {720, 1280});
    if (!script.touches().empty() && source.Finished()) __builtin_trap();  // touches went missing
    return 0;
}
