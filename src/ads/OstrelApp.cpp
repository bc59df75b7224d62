#include "ads/OstrelApp.h"

#include "ads/OstrelConfig.h"
#include "ads/OstrelWrapper.h"
#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/sdk/LocalSdk.h"

namespace {
void TrackMoneyChange(int change, int before) {
    if (change < 0) {
        OstrelWrapper::TrackSoftOutcome(-change, before);
    } else {
        OstrelWrapper::TrackSoftIncome(change, before);
    }
}
}  // namespace

void OstrelApp::init() {
    // Once per engine, however often init is called; without an engine there is no store to hear.
    if (engine::Engine::HasCurrent()) {
        PlayerData::MoneyChanged().Remove(&TrackMoneyChange);
        PlayerData::MoneyChanged().Add(&TrackMoneyChange);
    }
    OstrelConfig config;
    config.appKey = OstrelConfig::SdkAppKey();
    engine::LocalSdk::Current().Initialize(config.ToSdkConfig());
}
