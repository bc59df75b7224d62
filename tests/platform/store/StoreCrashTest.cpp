/*
 * Kills a process in the middle of saving, again and again, and checks that no reported step is
 * lost and no value is torn. Each round starts the helper program on the same directory, waits for
 * its first line, lets it run up to 30 ms more, kills it and reads the rest of its output. The
 * parent then opens the store itself and compares the keys with the last reported step. That step
 * carries over to the next round, whose child must begin beyond it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "CrashRecord.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/StoreTestDir.h"

namespace {

// The crash child with its stdout on a pipe that we read line by line.
class Child {
public:
    // A failed pipe or fork leaves _fd or _pid at -1, which Started() reports.
    Child(const char* program, const std::filesystem::path& dir) {
        int fds[2];
        // O_CLOEXEC closes both pipe ends when the helper program starts. The duplicate that dup2
        // puts on stdout does not inherit the flag, so the helper can still write to it.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            execl(program, program, dir.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit avoids running the exit handlers and flushing the
            // stdio buffers copied from the parent.
            _exit(127);
        }
        // With a write end still open here, read would never see the end of the output after the
        // child's death.
        close(fds[1]);
        _fd = fds[0];
    }
    ~Child() {
        if (_pid > 0) Kill();
        if (_fd >= 0) close(_fd);
    }

    bool Started() const { return _pid > 0 && _fd >= 0; }

    // The next line, or nothing at the end of the output or after `timeout` without one.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
        // Fixed once, so output that trickles in without a newline cannot stretch the wait.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Buffered lines are handed out before the clock or the pipe is looked at, so they are
            // still returned after the child has died.
            auto newline = _buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = _buffer.substr(0, newline);
                _buffer.erase(0, newline + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{_fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            ssize_t n = read(_fd, chunk, sizeof chunk);
            // Text without its newline stays in the buffer, so a line cut short by the kill is not
            // taken for a reported step.
            if (n <= 0) return std::nullopt;
            _buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    // Kills the child and reaps it; returns its wait status.
    int Kill() {
        kill(_pid, SIGKILL);
        int status = 0;
        // Waiting until the child is gone means that its file locks are released before the parent
        // opens the store.
        waitpid(_pid, &status, 0);
        // Keeps the destructor from killing again; kill with -1 would signal every process this
        // user may signal.
        _pid = -1;
        return status;
    }

private:
    pid_t _pid = -1;
    int _fd = -1;
    std::string _buffer;
};

constexpr int kKills = 200;
// Repeats the same series of delays on each run, though the exact moment of a kill still depends
// on scheduling.
constexpr unsigned kSeed = 0x5eed5a7e;

// The suite kills 200 times; the long ctest target asks for more through the environment.
int Kills() {
    const char* text = std::getenv("STORMSTRIDE_STORE_KILLS");
    if (!text || !*text) return kKills;
    char* end = nullptr;
    long kills = std::strtol(text, &end, 10);
    // Checking *end rejects text such as "200x". A number too big for long comes back from strtol
    // as its largest value and fails the upper limit.
    if (*end != '\0' || kills < 1 || kills > 100000) {
        ADD_FAILURE() << "STORMSTRIDE_STORE_KILLS must be a count from 1 to 100000, not \"" << text << "\"";
        return kKills;
    }
    return static_cast<int>(kills);
}

}  // namespace

// The store is reopened after every kill, in the same directory, so recovery from a crash is
// itself crashed into on the next round.
TEST(StoreCrash, KilledWhileSavingKeepsEveryReportedStepAndNoTornValue) {
    const int kills = Kills();
    StoreTestDir dir;
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    long lastDone = 0;
    auto start = std::chrono::steady_clock::now();

    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(kSeed));
        std::vector<std::string> lines;
        {
            Child child(HELPER_store_crash_child, dir.Path());
            ASSERT_TRUE(child.Started());
            // Waiting for a line means that at least one step is reported in each round, so
            // lastDone keeps rising.
            auto first = child.ReadLine(std::chrono::seconds(20));
            ASSERT_TRUE(first) << "the child printed nothing";
            lines.push_back(*first);
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
            // Lines written before the kill remain in the pipe and are collected afterwards. A
            // child that had already exited keeps its own status, which the check below catches.
            int status = child.Kill();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the child ended by itself: " << status;
            while (auto line = child.ReadLine(std::chrono::seconds(5))) lines.push_back(*line);
        }

        long firstStep = 0, done = 0;
        for (const auto& line : lines) {
            long step = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "done %ld", &step), 1) << line;
            if (firstStep == 0) {
                firstStep = step;
                // Greater is enough: a step may have been saved in full and the kill have come
                // before its line was printed.
                ASSERT_GT(firstStep, lastDone)
                    << "the child did not find the steps saved before the last kill";
            } else {
                ASSERT_EQ(step, done + 1) << line;
            }
            done = step;
        }

        engine::LogCapture log;
        auto store = engine::SqliteSettingsStore::Open(dir.Path());
        ASSERT_NE(store, nullptr);
        // Keys are written in order, so after a kill inside step done+1 the first few keys hold
        // done+1 and the rest still hold done.
        long previous = done + 1;
        // With done at 41, keys holding 42, 42, 41, 41 pass. 42, 41, 42 fails, because a later key
        // is newer than the one before it, and a 40 or 43 fails anywhere.
        for (int k = 0; k < crash_record::kKeys; ++k) {
            std::string value = store->GetString(crash_record::Key(k));
            auto step = crash_record::Decode(value, k);
            ASSERT_TRUE(step) << "key " << k
                              << " holds a value that was never saved: " << value.substr(0, 80);
            ASSERT_GE(*step, done) << "key " << k << " lost a reported save";
            ASSERT_LE(*step, previous) << "key " << k << " is newer than a key written before it";
            previous = *step;
        }
        // Recovery after a kill is ordinary work for the store and must not be logged as a
        // problem.
        ASSERT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts());
        // The parent's store closes at the end of this round, before the next child starts.
        lastDone = done;
    }

    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d kills, %ld steps saved, %.1f s\n", kills, lastDone, seconds);
}
