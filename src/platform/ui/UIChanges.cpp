#include "platform/ui/UIChanges.h"

#include "platform/core/Engine.h"

namespace engine {
namespace {

struct Version {
    std::uint64_t value = 0;
};

// Shared by every engine so that a renderer kept from one engine to the next never takes a new
// engine's interface for the one it built.
std::uint64_t next = 0;

}  // namespace

void UIChanges::Mark() {
    if (Engine::HasCurrent()) Engine::Current().State<Version>().value = ++next;
}

std::uint64_t UIChanges::version() {
    if (!Engine::HasCurrent()) return 0;
    const Version* v = Engine::Current().FindState<Version>();
    return v ? v->value : 0;
}

}  // namespace engine
