// Saves to the settings store in <dir> in a loop until it is killed. Step i writes every key
// with a record of i; once all writes of step i have returned it prints "done i". It carries on
// from the highest step already stored, so steps keep rising across kills. Anything the store
// logs as an error is echoed on stdout, where the test treats it as a failure.
#include <cstdio>
#include <string>

#include "../platform/store/CrashRecord.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteSettingsStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_crash_child <dir>\n");
        return 2;
    }
    engine::Log::AddSink([](const engine::Log::Line& line) {
        if (line.level != engine::LogLevel::Info) {
            std::printf("log: %s\n", line.text.c_str());
            std::fflush(stdout);
        }
    });
    auto store = engine::SqliteSettingsStore::Open(argv[1]);
    if (!store) return 3;

    long step = 0;
    for (int k = 0; k < crash_record::kKeys; ++k) {
        std::string value = store->GetString(crash_record::Key(k));
        if (auto stored = crash_record::Decode(value, k); stored && *stored > step) step = *stored;
    }
    for (;;) {
        ++step;
        for (int k = 0; k < crash_record::kKeys; ++k)
            store->SetString(crash_record::Key(k), crash_record::Encode(step, k));
        std::printf("done %ld\n", step);
        std::fflush(stdout);
        // Now and then a full checkpoint, so that some kills land inside one.
        if (step % 16 == 0) store->Flush();
    }
}
