#include "ads/OstrelApp.h"

#include "ads/OstrelConfig.h"
#include "platform/sdk/LocalSdk.h"

void OstrelApp::init() {
    OstrelConfig config;
    config.appKey = OstrelConfig::SdkAppKey();
    engine::LocalSdk::Current().Initialize(config.ToSdkConfig());
}
