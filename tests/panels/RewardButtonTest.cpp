/*
 * Checks that a rewarded-video offer looks available and accepts presses only when it should. The
 * fixture wires a button and two state objects into the component by hand, and its click handler
 * counts accepted presses in clicks. SetInteractable moves the look and the button together, while
 * SetState moves the look alone, and the tests tell the two apart by pressing the button after
 * each.
 */
#include <gtest/gtest.h>

#include "ads/OstrelManager.h"
#include "ads/OstrelWrapper.h"
#include "panels/RewardButton.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "support/AdsTestSdk.h"
#include "support/World.h"

using engine::GameObject;

namespace {

struct RewardButtonTest : ::testing::Test {
    RewardButtonTest() {
        GameObject& go = GameObject::Create("offer");
        reward = &go.AddComponent<RewardButton>();
        button = &go.AddComponent<engine::Button>();
        reward->button.Reset(button);
        active = &GameObject::Create("active");
        inactive = &GameObject::Create("inactive");
        reward->activeState.Reset(active);
        reward->inactiveState.Reset(inactive);
        reward->OnClick().Add(this, [this] { ++clicks; });
    }

    test::World world;
    RewardButton* reward = nullptr;
    engine::Button* button = nullptr;
    GameObject* active = nullptr;
    GameObject* inactive = nullptr;
    int clicks = 0;
};

TEST_F(RewardButtonTest, ItsLookAndClickabilityFollowWhetherAVideoIsReady) {
    struct Case {
        engine::AdPolicy policy;
        bool available;
    };
    // Cancel counts as available: the policy decides how watching ends, while the offer only asks
    // whether there is a video to start.
    for (const Case& c : {Case{engine::AdPolicy::Watch, true}, Case{engine::AdPolicy::Unavailable, false},
                          Case{engine::AdPolicy::Cancel, true}}) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        // The SDK is started anew for each policy, so the readiness read next belongs to this
        // case.
        adstest::StartSdk(adstest::Options(c.policy));
        const bool ready = OstrelWrapper::isRewardedAvailable(OstrelManager::RewardMultiplyMoney);
        ASSERT_EQ(ready, c.available);
        // The fixture lives through the whole loop, so presses from the previous case must be
        // cleared.
        clicks = 0;
        reward->SetInteractable(ready);
        EXPECT_EQ(active->activeSelf(), c.available);
        EXPECT_EQ(inactive->activeSelf(), !c.available);
        EXPECT_EQ(button->Click(), c.available);
        EXPECT_EQ(clicks, c.available ? 1 : 0) << "an offer with no video refuses the press";
    }
}

TEST_F(RewardButtonTest, ChangingOnlyTheLookLeavesTheButtonPressable) {
    reward->SetInteractable(true);
    reward->SetState(false);
    EXPECT_FALSE(active->activeSelf());
    EXPECT_TRUE(inactive->activeSelf());
    EXPECT_TRUE(button->Click());
    reward->SetInteractable(false);
    reward->SetState(true);
    EXPECT_TRUE(active->activeSelf());
    EXPECT_FALSE(button->Click()) << "nor does the look make an unpressable button pressable";
    // The total covers both presses: the first was accepted under the inactive look, the second
    // refused under the active one.
    EXPECT_EQ(clicks, 1);
}

TEST_F(RewardButtonTest, AnOfferWhoseButtonIsGoneIgnoresHandlersAndLooks) {
    // The component goes but the offer's reference to it stays, so the calls below meet a
    // reference whose target is destroyed.
    engine::DestroyImmediate(*button);
    int late = 0;
    reward->OnClick().Add(this, [&late] { ++late; });  // must not crash, and never runs
    reward->SetInteractable(true);
    EXPECT_TRUE(active->activeSelf());
    EXPECT_EQ(late, 0);
}

}  // namespace
