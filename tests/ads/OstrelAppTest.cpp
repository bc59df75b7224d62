/*
 * Checks that money changes reach analytics as income and outcome events with the right amounts
 * and totals. The one test changes the balance before and after the bridge starts, then picks the
 * money events out of those the local SDK recorded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "ads/OstrelApp.h"
#include "persistence/PlayerData.h"
#include "platform/sdk/LocalSdk.h"
#include "support/World.h"

namespace {

std::vector<nlohmann::ordered_json> MoneyEvents() {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : engine::LocalSdk::Current().AnalyticsEvents()) {
        const std::string name = e.value("event", "");
        if (name == "soft_income" || name == "soft_outcome") out.push_back(e);
    }
    return out;
}

// The store raises money changes and the started bridge turns them into analytics, once each,
// however often the bridge is started.
TEST(OstrelApp, MoneyChangesReachAnalyticsOnceEachAfterStart) {
    test::World world;
    PlayerData& data = PlayerData::Instance();
    data.SetMoney(5);
    EXPECT_TRUE(MoneyEvents().empty()) << "nothing listens before the bridge starts";

    OstrelApp::init();
    OstrelApp::init();
    data.SetMoney(50);
    data.SetMoney(0);
    data.SetMoney(-30);

    const auto events = MoneyEvents();
    ASSERT_EQ(events.size(), 2u);
    struct Expected {
        const char* name;
        int amount, total;
    };
    // SetMoney adds to the balance, and total is the balance before the change: 5 plus 50 reports
    // total 5, then 55 minus 30 reports total 55 with the amount given as positive. SetMoney(0)
    // raises no event, so three calls give two.
    const Expected expected[] = {{"soft_income", 50, 5}, {"soft_outcome", 30, 55}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].value("event", ""), expected[i].name) << i;
        EXPECT_EQ(events[i].value("amount", -1), expected[i].amount) << i;
        EXPECT_EQ(events[i].value("total", -1), expected[i].total) << i;
    }
    EXPECT_EQ(data.Money(), 25);
}

}  // namespace
