/*
 * Plays the result side of a level through its panel manager: the delays, the win and lose
 * results, the new-skin, new-element and revive panels, and the video offers on them. Begin builds
 * a fresh world, SDK and set of panels for a case; Win or a Show call opens a result; Press,
 * AdPlays and Seconds then act as the player, the video and the clock. The checks read which
 * panels are up, which flow events fired, the money gained and what was stored. Begin has to come
 * first in a test, since the fixture's pointers are empty until it runs.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "combat/NewSkinReward.h"
#include "common/ItemType.h"
#include "economy/AddElementsManager.h"
#include "inventory/ItemData.h"
#include "inventory/ItemsManager.h"
#include "panels/NewElementPanel.h"
#include "panels/NewSkinPanel.h"
#include "panels/PanelManager.h"
#include "panels/RevivePanel.h"
#include "panels/RewardButton.h"
#include "persistence/PlayerData.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "scenes/ItemsFactory.h"
#include "support/AdsTestSdk.h"
#include "support/PanelsFixture.h"
#include "support/World.h"

using engine::AdPolicy;
using panelstest::LevelPanels;

namespace {

constexpr int kReceived = 40;  // the money the fight left for the result

// The expected names are capitalised here rather than with the game's own helper, so a mistake
// there cannot hide itself. The cast to unsigned char matters because toupper is undefined for
// negative char values.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One level's panels in a world of their own, with the player data, the shipped item catalogue and
// the SDK stand-in whose viewer policy decides what every video returns.
class PanelManagerTest : public ::testing::Test {
protected:
    // The defaults describe a plain run, so a case names just the fields it changes. Designated
    // initialisers have to follow the declaration order, so moving a field here breaks the calls
    // that name it out of order.
    struct Start {
        AdPolicy policy = AdPolicy::Watch;
        bool newElementReward = true;  // the remote gate of the new-element advert
        bool withItems = true;         // a catalogue with an element on its pointer
        int level = 1;                 // the level being played
        int pieces = 0;                // collected towards the next element
        int boostMinLevel = 0;         // 0: as shipped
        float videoSeconds = 0.f;      // how long a video plays; 0: the stand-in's own length
    };

    // A fresh engine per case: a level's panel manager starts with all its flags clear.
    void Begin(const Start& start) {
        // What lives in the old world goes before the world itself. The world is also reset before
        // make_unique, which would otherwise construct the new one while the old one still
        // existed.
        _events.reset();
        _panels.reset();
        _winning.reset();
        _world.reset();
        _world = std::make_unique<test::World>();
        engine::SdkOptions options = adstest::Options(start.policy);
        if (start.videoSeconds > 0.f) options.rewardedSeconds = start.videoSeconds;
        // The shipped gate wants four elements owned; a new player has two.
        if (start.newElementReward)
            options.remoteConfigFile = _dir.Write("remote.json", R"({"elementRewardStartFrom": 1})");
        adstest::StartSdk(options);
        PlayerData& data = Data();
        data.level.SetValue(start.level);
        data.currentElement.SetValue(start.pieces);
        data.moneyAmountReceived.SetValue(kReceived);
        data.moneyAmountReceived.Save();
        // The item managers are placed before the panels are built and stepped, so the panels
        // start with the catalogue already there. Without items, Win later finds no manager and
        // takes its plain branch.
        if (start.withItems) ItemsFactory::PlaceManagers(STORMSTRIDE_SOURCE_CONTENT);
        auto setup = panelstest::ShippedPieces();
        if (start.boostMinLevel > 0) setup->boostMinLevel = start.boostMinLevel;
        _panels = std::make_unique<LevelPanels>(setup);
        _events = std::make_unique<panelstest::FlowEvents>();
        _world->Step();
        // Taken last, so that Gained counts just the money that arrives after the setup.
        _balance = data.Money();
    }

    // What the level flow does when the boss falls: the element's pieces first, then the result,
    // then the next level number stored.
    void Win() {
        // The manager is asked for its instance only after IsExist, because a case without items
        // never places one.
        std::shared_ptr<ItemData> item =
            ItemsManager::IsExist() ? ItemsManager::Instance().GetItemOnPointer(ItemType::Elements) : nullptr;
        if (item) {
            // Kept from before the pieces are added, so a later check can compare the new-element
            // panel with the item this win was for.
            _winning = item;
            bool isNewElement = false;
            // AddItemPieces returns the bar's start and end and reports through isNewElement
            // whether the item was completed; all of it is handed on to the win panel.
            const auto [from, to] = P().pieces->AddItemPieces(isNewElement, false);
            M().ShowWinPanel(from, to, item, isNewElement);
        } else {
            M().ShowWinPanel();
        }
        // Raised only after the panel is asked for. A win on level 2 with the boost starting at
        // level 3 must not offer the boost, even though the stored level is already 3 when the
        // panel appears.
        Data().level.SetValue(Data().level.Value() + 1);
        Data().level.Save();
    }

    // Rounds up to whole frames at sixty a second and adds one, so the given time has surely
    // passed: Seconds(1.f) steps 61 frames. A check just before a deadline therefore needs a
    // margin of more than a frame or two.
    void Seconds(float seconds) { _world->Step(static_cast<int>(std::ceil(seconds * 60.f)) + 1); }
    // Until the video on screen closes, the way the viewer policy closes it.
    void AdPlays() {
        // With no video on screen the condition holds from the start, so cases without one can
        // call this too. The limit of 600 turns a video that never closes into a failure.
        // ASSERT_TRUE needs a void function, and when it fails it leaves this helper, not the
        // calling test.
        ASSERT_TRUE(_world->StepUntil([] { return !engine::LocalSdk::Current().RewardedOnScreen(); }, 600));
    }
    // False for a missing button as well as for a click the button refuses, so a test can assert
    // on the press itself.
    static bool Press(engine::Button* button) { return button && button->Click(); }
    static bool Press(RewardButton* offer) { return offer && Press(offer->button.get()); }

    static PlayerData& Data() { return PlayerData::Instance(); }
    // Reads the saved text rather than the live PlayerData, which is how the tests tell a value in
    // memory from a stored one. A key never saved gives a JSON null, which equals no number, so a
    // comparison with an amount fails instead of passing as zero.
    static nlohmann::ordered_json Stored(const std::string& key) {
        const std::string text = engine::PlayerPrefs::GetString(key, "");
        if (text.empty()) return nullptr;
        return nlohmann::ordered_json::parse(text).at("m_Value");
    }
    LevelPanels& P() { return *_panels; }
    PanelManager& M() { return *_panels->manager; }
    panelstest::FlowEvents& Events() { return *_events; }
    int Gained() const { return Data().Money() - _balance; }

    // Members are destroyed in reverse order, so with the world declared first it outlives the
    // panels and events, the same order Begin keeps by hand.
    std::unique_ptr<test::World> _world;
    adstest::TempDir _dir;
    std::unique_ptr<LevelPanels> _panels;
    std::unique_ptr<panelstest::FlowEvents> _events;
    std::shared_ptr<ItemData> _winning;
    int _balance = 0;
};

TEST_F(PanelManagerTest, OnlyTheFirstResultDelayOfALevelWaits) {
    // Both orders are tried because the win and lose delays share one allowance: whichever is
    // asked for first gets its full wait, and after that both answer zero.
    for (bool winFirst : {true, false}) {
        SCOPED_TRACE(winFirst ? "win first" : "lose first");
        Begin({});
        EXPECT_FLOAT_EQ(winFirst ? M().WinDelay() : M().LoseDelay(),
                        winFirst ? LevelPanels::kWinDelay : LevelPanels::kLoseDelay);
        EXPECT_FLOAT_EQ(M().WinDelay(), 0.f);
        EXPECT_FLOAT_EQ(M().LoseDelay(), 0.f);
        EXPECT_FLOAT_EQ(M().WinDelay(), 0.f);
    }
}

TEST_F(PanelManagerTest, ANewSkinTakesTheLevelsDelayAndTheWinAfterItComesAtOnce) {
    struct Case {
        const char* name;
        AdPolicy policy;
        bool byAdvert;  // the advert button, else the claim button
        bool answer;    // what the roster hears
    };
    const Case cases[] = {
        {"claimed", AdPolicy::Watch, false, false},
        {"advert watched", AdPolicy::Watch, true, true},
        {"advert closed early", AdPolicy::Cancel, true, false},
        {"no advert to be had", AdPolicy::Unavailable, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin({.policy = c.policy});
        // Read before the skin is shown, so the name check below has the item the pointer stood on
        // at that moment.
        const std::shared_ptr<ItemData> skin = ItemsManager::Instance().GetItemOnPointer(ItemType::Skins);
        ASSERT_NE(skin, nullptr);
        std::vector<bool> answers;
        // The roster grants the skin on the answer and only then lets the level completion run.
        NewSkinReward::Show([&](bool byAdvert) {
            answers.push_back(byAdvert);
            Win();
        });
        // Stops about a tenth of a second short of the delay, then steps about as far past it, so
        // a panel that opens too early or too late is caught.
        Seconds(LevelPanels::kWinDelay - 0.1f);
        EXPECT_FALSE(P().results.newSkin->activeSelf());
        Seconds(0.2f);
        ASSERT_TRUE(P().OnlyUp(P().results.newSkin.get())) << testing::PrintToString(P().Up());
        EXPECT_TRUE(M().IsNewSkinPanel());
        EXPECT_EQ(P().results.newSkinPanel->nameText->text(), Upper(skin->itemName));
        EXPECT_EQ(LevelPanels::LooksAvailable(P().results.newSkinRewardButton.get()),
                  c.policy != AdPolicy::Unavailable);

        // The offer stays pressable with no advert to be had: the bridge answers the press.
        ASSERT_TRUE(c.byAdvert ? Press(P().results.newSkinRewardButton.get())
                               : Press(P().results.newSkinClaimButton.get()));
        AdPlays();
        // Comparing the whole vector checks the count together with the value: a second answer
        // would fail here even if it were the right one.
        ASSERT_EQ(answers, std::vector<bool>{c.answer});
        // No second wait: the win panel follows within two frames, not after the level's delay.
        _world->Step(2);
        EXPECT_TRUE(P().OnlyUp(P().results.winPanel.get())) << testing::PrintToString(P().Up());
        EXPECT_FALSE(M().IsNewSkinPanel());
        EXPECT_EQ(answers.size(), 1u);
    }
}

// Every way off a won level's result panel, pressed as the player presses them with every video
// watched to the end.
TEST_F(PanelManagerTest, TheWinOffersLeaveThePanelWhenTheLastOneOnScreenIsTaken) {
    enum class Tap { Done, Multiply, Boost };
    enum class End { Continued, NewElement };
    struct Case {
        const char* name;
        // The win's 25 pieces decide the path: 50 becomes 75, which a boost can complete, while 75
        // becomes 100, which completes the element at once and leaves no boost to offer.
        int pieces;  // before the win, which adds 25
        std::vector<Tap> presses;
        End end;
        // The expected gain is this times kReceived: 1 gives 40 and 3 gives 120.
        int multiplier;  // of the level money applied
        bool boostOffered = true;
        bool withItems = true;
        int level = 1;
        int boostMinLevel = 0;
    };
    const Case cases[] = {
        {"done", 0, {Tap::Done}, End::Continued, 1},
        {"x3 while the boost is on offer stays, then done", 0, {Tap::Multiply, Tap::Done}, End::Continued, 3},
        {"boost completing the element, then done", 50, {Tap::Boost, Tap::Done}, End::NewElement, 1},
        {"boost completing the element, then x3", 50, {Tap::Boost, Tap::Multiply}, End::NewElement, 3},
        {"x3, then a boost: on after the bar", 0, {Tap::Multiply, Tap::Boost}, End::Continued, 3},
        {"x3, then a boost completing the element", 50, {Tap::Multiply, Tap::Boost}, End::NewElement, 3},
        {"done on an element the win completed", 75, {Tap::Done}, End::NewElement, 1, false},
        {"x3 on an element the win completed", 75, {Tap::Multiply}, End::NewElement, 3, false},
        {"x3 below the boost's level", 0, {Tap::Multiply}, End::Continued, 3, false, true, 2, 3},
        {"the boost from its level on", 0, {Tap::Multiply, Tap::Done}, End::Continued, 3, true, true, 3, 3},
        {"x3 with no element to collect", 0, {Tap::Multiply}, End::Continued, 3, false, false},
        {"done with no element to collect", 0, {Tap::Done}, End::Continued, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin({.withItems = c.withItems,
               .level = c.level,
               .pieces = c.pieces,
               .boostMinLevel = c.boostMinLevel});
        // Fetched after Begin, because each case builds new panels and pointers from the case
        // before would dangle.
        RewardButton* multiply = P().results.multiplyCurrencyButton.get();
        RewardButton* boost = P().results.elementBoostButton.get();
        engine::Button* done = P().results.completedButton.get();
        Win();
        Seconds(LevelPanels::kWinDelay - 0.1f);
        EXPECT_FALSE(P().results.winPanel->activeSelf());
        Seconds(0.2f);
        ASSERT_TRUE(P().OnlyUp(P().results.winPanel.get())) << testing::PrintToString(P().Up());
        EXPECT_TRUE(LevelPanels::Shown(multiply));
        EXPECT_EQ(LevelPanels::Shown(boost), c.boostOffered);
        // The bar belongs to the element being collected, so it is hidden when there is no
        // catalogue.
        EXPECT_EQ(P().results.winPanelResult->elementBar->activeSelf(), c.withItems);

        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            const bool last = i + 1 == c.presses.size();
            switch (c.presses[i]) {
                case Tap::Done:
                    ASSERT_TRUE(Press(done));
                    break;
                case Tap::Multiply:
                    ASSERT_TRUE(Press(multiply));
                    AdPlays();
                    // Tripled and stored; continuing then forgets it in memory only.
                    EXPECT_EQ(Stored("moneyAmountReceived"), 3 * kReceived);
                    // When this press already made the level continue, the value in memory is back
                    // to zero, so it is compared only while nothing has continued. The stored copy
                    // is 120 either way.
                    if (Events().continued == 0) EXPECT_EQ(Data().moneyAmountReceived.Value(), 3 * kReceived);
                    // With another offer still showing, the tripled money is stored but not yet
                    // paid: the balance moves only when the win panel is left.
                    if (!last) {
                        EXPECT_FALSE(LevelPanels::Shown(multiply));
                        EXPECT_TRUE(P().OnlyUp(P().results.winPanel.get()));
                        EXPECT_TRUE(Events().None());
                        EXPECT_EQ(Gained(), 0);
                        Seconds(0.3f);  // the boost offer sees the next video is ready
                    }
                    break;
                case Tap::Boost: {
                    ASSERT_TRUE(Press(boost));
                    AdPlays();
                    EXPECT_FALSE(LevelPanels::Shown(boost));
                    // The bar fills again, to the boost's pieces or to full when they complete it.
                    const int now = Data().currentElement.Value();
                    // Completing the element sets the piece count back to 0, so 0 stands for a
                    // full bar here. Otherwise the count is a percentage: 50 pieces give 0.5.
                    const float target = now == 0 ? 1.f : static_cast<float>(now) / 100.f;
                    EXPECT_EQ(Stored("CurrentElement"), now);
                    if (last) {
                        // Nothing left on offer: the player watches the bar, then the game moves on.
                        EXPECT_FALSE(done->gameObject().activeSelf());
                        // The move away is bracketed: after 1.8 seconds the bar is full to its
                        // target and nothing has happened, and 0.4 seconds later the flow must
                        // have gone on.
                        Seconds(1.8f);
                        EXPECT_TRUE(Events().None());
                        EXPECT_EQ(Gained(), 0);
                        EXPECT_FLOAT_EQ(P().BarFill(), target);
                        Seconds(0.4f);
                    } else {
                        // The x3 offer is still there, so the panel stays after the bar has
                        // finished and waits for the next press.
                        Seconds(1.3f);
                        EXPECT_FLOAT_EQ(P().BarFill(), target);
                        EXPECT_EQ(P().BarText(), std::to_string(static_cast<int>(target * 100.f)) + "%");
                        EXPECT_TRUE(P().OnlyUp(P().results.winPanel.get()));
                        EXPECT_TRUE(Events().None());
                    }
                    break;
                }
            }
        }

        // The level money is paid on leaving the win panel, whether the way leads on to the next
        // level or to the new-element panel.
        EXPECT_EQ(Gained(), c.multiplier * kReceived);
        if (c.end == End::Continued) {
            EXPECT_EQ(Events().continued, 1);
            EXPECT_EQ(Data().moneyAmountReceived.Value(), 0);
            EXPECT_TRUE(P().Up().empty()) << testing::PrintToString(P().Up());
        } else {
            // A completed element puts its own panel in between, and the level does not continue
            // until that panel is answered.
            EXPECT_EQ(Events().continued, 0);
            ASSERT_TRUE(P().OnlyUp(P().results.newElement.get())) << testing::PrintToString(P().Up());
            EXPECT_TRUE(M().IsNewElementPanel());
            ASSERT_NE(_winning, nullptr);
            EXPECT_EQ(P().results.newElementPanel->nameText->text(), Upper(_winning->itemName));
        }
        EXPECT_EQ(Events().restarted, 0);
        // Nothing is left to fire later.
        Seconds(3.f);
        EXPECT_EQ(Events().continued, c.end == End::Continued ? 1 : 0);
        EXPECT_EQ(Gained(), c.multiplier * kReceived);
    }
}

TEST_F(PanelManagerTest, AVideoNotWatchedOrNotThereGrantsNothingAndThePanelStays) {
    for (AdPolicy policy : {AdPolicy::Cancel, AdPolicy::Unavailable}) {
        SCOPED_TRACE(engine::SdkOptions::AdPolicyName(policy));
        // A watched boost would complete the element.
        Begin({.policy = policy, .pieces = 50});
        RewardButton* multiply = P().results.multiplyCurrencyButton.get();
        RewardButton* boost = P().results.elementBoostButton.get();
        Win();
        Seconds(LevelPanels::kWinDelay + 0.1f);
        ASSERT_TRUE(P().OnlyUp(P().results.winPanel.get()));
        const bool available = policy != AdPolicy::Unavailable;
        for (RewardButton* offer : {multiply, boost}) {
            EXPECT_EQ(LevelPanels::LooksAvailable(offer), available);
            // With no video the two offers refuse the press.
            EXPECT_EQ(Press(offer), available);
            AdPlays();
            Seconds(0.3f);  // the next availability pass
        }
        EXPECT_EQ(Data().moneyAmountReceived.Value(), kReceived);
        EXPECT_EQ(Stored("moneyAmountReceived"), kReceived);
        EXPECT_EQ(Data().currentElement.Value(), 75);
        EXPECT_TRUE(LevelPanels::Shown(multiply));
        EXPECT_TRUE(LevelPanels::Shown(boost));
        EXPECT_TRUE(P().OnlyUp(P().results.winPanel.get()));
        EXPECT_TRUE(Events().None());
        // A closed video is counted once for each of the two offers. With none available no video
        // opens, so nothing is cancelled.
        EXPECT_EQ(adstest::EventCount("rewarded_cancelled"), available ? 2 : 0);

        // After both failed offers the plain button still works and pays the single amount, with
        // no new-element panel, as the element stayed incomplete.
        ASSERT_TRUE(Press(P().results.completedButton.get()));
        EXPECT_EQ(Events().continued, 1);
        EXPECT_EQ(Gained(), kReceived);
        EXPECT_FALSE(P().results.newElement->activeSelf());
    }
}

TEST_F(PanelManagerTest, TheNewElementPanelContinuesWhicheverButtonAndWhateverTheVideo) {
    struct Case {
        const char* name;
        bool gate;
        AdPolicy policy;
        bool pressClaim;  // else the advert button (the only one with the gate off)
        bool looksOn;     // the advert button's look
        bool videoShown;
    };
    // The last row leaves the gate at its shipped setting, which a new player does not meet: a
    // video could be had, yet the reward button looks off and simply continues without one.
    const Case cases[] = {
        {"claimed", true, AdPolicy::Watch, true, true, false},
        {"advert watched", true, AdPolicy::Watch, false, true, true},
        {"advert closed early", true, AdPolicy::Cancel, false, true, true},
        {"no advert to be had", true, AdPolicy::Unavailable, false, false, false},
        {"gate off: one button", false, AdPolicy::Watch, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The win adds 25 to these 75 pieces, so the element is complete and the done button leads
        // to the new-element panel.
        Begin({.policy = c.policy, .newElementReward = c.gate, .pieces = 75});
        Win();
        Seconds(LevelPanels::kWinDelay + 0.1f);
        ASSERT_TRUE(Press(P().results.completedButton.get()));
        ASSERT_TRUE(P().OnlyUp(P().results.newElement.get())) << testing::PrintToString(P().Up());
        _world->Step();
        EXPECT_EQ(P().results.newElementClaimButton->gameObject().activeSelf(), c.gate);
        EXPECT_EQ(LevelPanels::LooksAvailable(P().results.newElementRewardButton.get()), c.looksOn);
        // The money is already paid before a button on this panel is pressed, so the check at the
        // end must find the same amount.
        EXPECT_EQ(Gained(), kReceived);

        ASSERT_TRUE(c.pressClaim ? Press(P().results.newElementClaimButton.get())
                                 : Press(P().results.newElementRewardButton.get()));
        // Checked before the video is played out, since afterwards the screen is empty in every
        // case.
        EXPECT_EQ(engine::LocalSdk::Current().RewardedOnScreen().has_value(), c.videoShown);
        AdPlays();
        EXPECT_EQ(Events().continued, 1);
        EXPECT_TRUE(P().Up().empty()) << testing::PrintToString(P().Up());
        EXPECT_EQ(Data().moneyAmountReceived.Value(), 0);
        // A further second shows that neither the button nor the video's answer continues the
        // level twice.
        Seconds(1.f);
        EXPECT_EQ(Events().continued, 1);
        EXPECT_EQ(Gained(), kReceived) << "the level money is applied once";
    }
}

TEST_F(PanelManagerTest, TheReviveOfferEndsOnceWithTheAnswerTheFightNeeds) {
    enum class Act { Wait, Decline, Advert };
    struct Case {
        const char* name;
        AdPolicy policy;
        Act act;
        bool revived;
    };
    const Case cases[] = {
        {"countdown runs out", AdPolicy::Watch, Act::Wait, false},
        {"declined", AdPolicy::Watch, Act::Decline, false},
        {"advert watched", AdPolicy::Watch, Act::Advert, true},
        {"advert closed early", AdPolicy::Cancel, Act::Advert, false},
        {"no advert to be had", AdPolicy::Unavailable, Act::Advert, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A video longer than the countdown: the offer must not time out while it plays.
        Begin({.policy = c.policy, .videoSeconds = 8.f});
        // The combat display is put up first because a revive has to bring it back; the check
        // below then shows that the offer hides it meanwhile.
        M().ShowCombatHud();
        M().ShowRevivePanel();
        RevivePanel& revive = *P().results.revivePanel;
        // Guards the setup: if the countdown were as long as the video, the advert cases would no
        // longer show that it stands still.
        ASSERT_LT(revive.reviveTime, 8.f);
        ASSERT_TRUE(P().OnlyUp(&revive.gameObject())) << testing::PrintToString(P().Up());
        _world->Step();
        EXPECT_EQ(LevelPanels::LooksAvailable(P().results.reviveButton.get()),
                  c.policy != AdPolicy::Unavailable);

        switch (c.act) {
            case Act::Wait:
                // Checked about 0.2 seconds before the countdown ends and again about 0.2 seconds
                // after, so the refusal has to come from the countdown itself.
                Seconds(revive.reviveTime - 0.2f);
                EXPECT_TRUE(Events().None());
                Seconds(0.4f);
                break;
            case Act::Decline:
                ASSERT_TRUE(Press(revive.noButton.get()));
                break;
            case Act::Advert:
                ASSERT_TRUE(Press(P().results.reviveButton.get()));
                // With no advert the refusal arrives within the press; otherwise there must be no
                // answer until the video closes.
                EXPECT_EQ(Events().None(), c.policy != AdPolicy::Unavailable);
                AdPlays();
                break;
        }
        EXPECT_EQ(Events().revived, std::vector<bool>{c.revived});
        if (c.revived)
            EXPECT_TRUE(P().OnlyUp(M().combatHud.get())) << testing::PrintToString(P().Up());
        else
            EXPECT_TRUE(P().Up().empty()) << testing::PrintToString(P().Up());
        EXPECT_FALSE(M().IsRevivePanel());
        // Waits out another whole countdown, so one left running after the answer would show up as
        // a second entry.
        Seconds(revive.reviveTime + 1.f);
        EXPECT_EQ(Events().revived, std::vector<bool>{c.revived});
    }
}

TEST_F(PanelManagerTest, ALossRestartsAndOnlyTheFightsResultPaysTheLevelMoney) {
    enum class Loss { Fall, Fight };
    struct Case {
        const char* name;
        Loss loss;
        // The x3 row is for a lost fight, since a fall shows the separate lose panel with its
        // single button.
        bool multiply;  // the x3 offer, else the panel's own button
        int gained;
    };
    const Case cases[] = {
        {"fall", Loss::Fall, false, 0},
        {"fight lost, done", Loss::Fight, false, kReceived},
        {"fight lost, x3 watched", Loss::Fight, true, 3 * kReceived},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin({});
        if (c.loss == Loss::Fall)
            M().ShowLosePanel();
        else
            M().ShowCombatLosePanel();
        Seconds(LevelPanels::kLoseDelay - 0.1f);
        // During the delay the main menu is still the one thing up; the result must not show
        // early.
        EXPECT_TRUE(P().Up() == std::vector<std::string>{"MainMenu"}) << testing::PrintToString(P().Up());
        Seconds(0.2f);
        if (c.loss == Loss::Fall) {
            ASSERT_TRUE(P().OnlyUp(P().losePanel)) << testing::PrintToString(P().Up());
            ASSERT_TRUE(Press(P().failButton));
        } else {
            ASSERT_TRUE(P().OnlyUp(P().results.winPanel.get())) << testing::PrintToString(P().Up());
            // A lost fight reuses the win panel with the lose header, and the element boost is not
            // offered on it.
            auto* layout = P().results.winPanel->GetComponent<engine::UILayout>();
            EXPECT_TRUE(layout->Find("loseHeader")->activeSelf());
            EXPECT_FALSE(layout->Find("winHeader")->activeSelf());
            EXPECT_FALSE(LevelPanels::Shown(P().results.elementBoostButton.get()));
            if (c.multiply) {
                ASSERT_TRUE(Press(P().results.multiplyCurrencyButton.get()));
                AdPlays();
            } else {
                ASSERT_TRUE(Press(P().results.completedButton.get()));
            }
        }
        EXPECT_EQ(Events().restarted, 1);
        EXPECT_EQ(Events().continued, 0);
        // A fall pays nothing, although the 40 stay recorded; a lost fight pays 40, or 120 after
        // the video.
        EXPECT_EQ(Gained(), c.gained);
        // The same level again: its takings stay until the next result sets them.
        EXPECT_EQ(Data().moneyAmountReceived.Value(), c.multiply ? 3 * kReceived : kReceived);
        EXPECT_TRUE(P().Up().empty()) << testing::PrintToString(P().Up());
    }
}

TEST_F(PanelManagerTest, ContinuingForgetsTheLevelsTakingsInMemoryOnly) {
    // Without a catalogue there is no element panel in between, so the done button continues
    // straight away.
    Begin({.withItems = false});
    Data().StoreLevelMoney();  // as the fight's end keeps them
    Win();
    Seconds(LevelPanels::kWinDelay + 0.1f);
    ASSERT_TRUE(Press(P().results.completedButton.get()));
    EXPECT_EQ(Events().continued, 1);
    EXPECT_EQ(Gained(), kReceived);
    EXPECT_EQ(Data().moneyAmountReceived.Value(), 0);
    // The saved amount remains at 40 even though it has been paid, so it cannot show whether money
    // is still owed; the unbanked amount, now 0, does that.
    EXPECT_EQ(Stored("moneyAmountReceived"), kReceived);
    EXPECT_EQ(Stored("UnbankedLevelMoney"), 0) << "banked, so the next start does not bank it again";
}

}  // namespace
