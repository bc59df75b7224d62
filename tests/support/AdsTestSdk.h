#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads/OstrelApp.h"
#include "ads/OstrelWrapper.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/LocalSdk.h"

namespace adstest {

constexpr float kFrame = 1.f / 60.f;

// The SDK as a test wants it: started at once, the shipped defaults, analytics in memory only.
inline engine::SdkOptions Options(engine::AdPolicy policy = engine::AdPolicy::Watch) {
    engine::SdkOptions options;
    options.initDelaySeconds = 0;
    options.adPolicy = policy;
    options.defaultsFile = std::filesystem::path(STORMSTRIDE_SOURCE_CONTENT) / "remote_config.defaults.json";
    options.analyticsInMemoryOnly = true;
    return options;
}

// A fresh SDK started the way the game starts it, and a wrapper that has seen no ad yet.
inline engine::LocalSdk& StartSdk(engine::SdkOptions options = Options()) {
    engine::LocalSdk::Reset(std::move(options));
    OstrelApp::init();
    OstrelWrapper::rewardedWatching().clear();
    OstrelWrapper::interstitialWatching().clear();
    return engine::LocalSdk::Current();
}

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::LocalSdk::Current().Tick(kFrame);
}

// How many analytics events of this name (and, if given, string parameter) were recorded.
inline int EventCount(const std::string& name, const std::string* param = nullptr) {
    int count = 0;
    for (const auto& event : engine::LocalSdk::Current().AnalyticsEvents())
        if (event.value("event", "") == name && (!param || event.value("param", "") == *param)) ++count;
    return count;
}

// A scratch folder for remote-config files, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ads-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(_path / name, std::ios::binary) << text;
        return _path / name;
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Each test runs under its own engine, which takes the SDK and the wrapper's placements with it.
class AdsTest : public ::testing::Test {
protected:
    engine::LogCapture _quiet;  // the SDK talks a lot; tests that read the log keep their own capture
    engine::Engine _engine;
};

}  // namespace adstest
