#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"

namespace fuzz {

// What a reader expects around it: a running engine with an in-memory settings store, and a log
// that keeps quiet, since printing every refusal would cost more than the reading being fuzzed.
class FuzzWorld {
public:
    FuzzWorld() {
        engine::Log::SetEchoToStderr(false);
        engine::PlayerPrefs::SetStore(&store);
    }

    // One world for the whole run: the fuzzer calls in many thousands of times, and a fresh engine
    // for each input would be most of the work.
    static FuzzWorld& Get() {
        static FuzzWorld* world = new FuzzWorld();
        return *world;
    }

    engine::Engine engine;
    engine::MemorySettingsStore store;
};

}  // namespace fuzz
