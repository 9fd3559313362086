/*
 * Drives the static AdManager interface against a scripted ad SDK and checks which calls reach the
 * SDK, what is logged and what state the placements keep. The tests load a scene holding a
 * manager, report the SDK's start-up as complete, then feed in load answers, rewards and closes by
 * unit id. SDK events wait for the next frame, so a frame has to run before their effect can be
 * read. The placements sit in static lists that outlast a scene change, and retries are timed on
 * the game clock.
 */
#include "SessionFixture.h"
#include "platform/App.h"
#include "platform/UI.h"

using namespace game;
using engine::AdapterState;
using engine::LogLevel;

namespace session_tests {
namespace {

using Ids = std::vector<std::string>;

// The two scenes differ in both ids and list lengths, so a test can tell whose lists are in force.
// "First" has two interstitials and "Second" has one, so a count of two after the switch means the
// old placements were kept.
struct Adverts : SessionTest {
    Adverts() {
        addManagerScene("First", {"b1", "b2"}, {"i1", "i2"}, {"r1"});
        addManagerScene("Second", {"b9"}, {"i9"}, {"r9"});
    }
    void addManagerScene(const std::string& name, Ids banners, Ids interstitials, Ids rewarded) {
        // The lambda runs when the scene is loaded, after this call has returned, so it has to
        // capture the name and the lists by value.
        eng.addScene(name, [=](engine::Engine& e) {
            auto* m = e.create("AdManager " + name)->addComponent<AdManager>();
            m->Android_arrayOfBannerID = banners;
            m->Android_arrayOfInterstitialID = interstitials;
            m->Android_arrayOfRewardedVideoID = rewarded;
        });
    }
    // The first scene with its manager started and the SDK's completion reported.
    void ready(const std::string& scene = "First") {
        eng.loadSceneNow(scene);
        eng.frame(0.1f);
        // The frame above lets the manager start and call initialize. The frame below delivers the
        // completion, and that is when placements are created and the first loads go out.
        sdk->completeInitialization({{"GoogleMobileAds", AdapterState::Ready}});
        eng.frame(0.1f);
    }
    // Counts load requests, not successful loads, and includes the first one: an initial load with
    // six retries gives 7.
    int loads(const std::string& kind, const std::string& unit) { return sdk->count("load " + kind + " " + unit); }
};

TEST_F(Adverts, TheSdkStartsOnceAndPlacementsFollowItsCompletion) {
    eng.loadSceneNow("First");
    eng.frame(0.1f);
    EXPECT_EQ(sdk->initializeCalls(), 1);
    EXPECT_TRUE(AdManager::arrayOfInititials.empty());
    // Until the SDK reports completion there are no placements, so show requests must not reach
    // it. The exact call list below proves that, the banner included.
    AdManager::ShowInterstitial();
    AdManager::ShowRewardBasedVideo([] { FAIL() << "nothing can pay out yet"; });
    AdManager::ShowBanner(BannerAdPosition::TOP);
    EXPECT_TRUE(logged(LogLevel::Info, "Not A single Interstitial Ad Loaded Yet!"));
    EXPECT_TRUE(logged(LogLevel::Info, "Not A single rewarded video Ad Loaded Yet!"));
    EXPECT_FALSE(AdManager::isInterstitialAvailable() || AdManager::isRewardedVideoAvailable());
    EXPECT_EQ(sdk->calls(), std::vector<std::string>{"initialize"});

    sdk->completeInitialization({{"GoogleMobileAds", AdapterState::Ready}, {"UnityAds", AdapterState::NotReady}});
    EXPECT_TRUE(AdManager::arrayOfBanners.empty()) << "events wait for the frame loop";
    eng.frame(0.1f);
    EXPECT_TRUE(logged(LogLevel::Info, "Adapter: GoogleMobileAds is initialized."));
    EXPECT_TRUE(logged(LogLevel::Info, "Adapter: UnityAds not ready."));
    // Both banners have a placement by now, yet the call list below has no banner entry: a
    // banner's view is created when it is shown, while interstitials and rewarded videos load
    // ahead.
    EXPECT_EQ(AdManager::arrayOfBanners.size(), 2u);
    EXPECT_EQ(AdManager::arrayOfInititials.size(), 2u);
    EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), 1u);
    EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"initialize", "create interstitial i1", "load interstitial i1",
                                                      "create interstitial i2", "load interstitial i2",
                                                      "create rewarded r1", "load rewarded r1"}));
    // The consent values come back as pointers, so the assertion ends the test before a null one
    // is dereferenced.
    ASSERT_NE(sdk->gdprConsent(), nullptr);
    EXPECT_TRUE(*sdk->gdprConsent());
    ASSERT_NE(sdk->dataUseConsent(), nullptr);
    EXPECT_EQ(*sdk->dataUseConsent(), engine::DataUseConsent::NonBehavioral);

    // A manager in a later scene hands over its identifiers and removes itself.
    engine::SceneObject* first = eng.find("AdManager First");
    // Unlike loadSceneNow, this load takes effect during the frame loop. Two frames give the new
    // manager time to start, hand over its ids and be removed.
    eng.loadScene("Second");
    eng.frame(0.1f);
    eng.frame(0.1f);
    EXPECT_EQ(eng.find("AdManager First"), first);
    EXPECT_EQ(eng.find("AdManager Second"), nullptr);
    EXPECT_EQ(AdManager::instance.get(), first->getComponent<AdManager>());
    EXPECT_EQ(sdk->initializeCalls(), 1);
    EXPECT_EQ(AdManager::arrayOfBannerID, Ids{"b9"});
    EXPECT_EQ(AdManager::arrayOfInterstitialID, Ids{"i9"});
    EXPECT_EQ(AdManager::arrayOfInititials.size(), 2u) << "placements stay as they were";
}

TEST_F(Adverts, TheFirstLoadedInterstitialIsShownAndReplacedWhenClosed) {
    ready();
    // With i1 failed and i2 loaded, the search for an interstitial has to pass over the first
    // placement instead of giving up there.
    sdk->answerLoad("i1", false);
    sdk->answerLoad("i2", true);
    eng.frame(0.1f);
    EXPECT_TRUE(AdManager::isInterstitialAvailable());
    AdManager::ShowInterstitial();
    EXPECT_EQ(sdk->shown("i2"), 1);
    EXPECT_EQ(sdk->shown("i1"), 0);
    EXPECT_EQ(sdk->count("show interstitial i2"), 1);

    sdk->closeAd("i2");
    eng.frame(0.1f);
    EXPECT_EQ(sdk->count("destroy interstitial i2"), 1);
    EXPECT_EQ(loads("interstitial", "i2"), 2) << "a new one loads at once";
    AdManager::ShowInterstitial();
    // The replacement has been requested but not answered, so this show is refused and logged. It
    // must not present the closed advert again.
    EXPECT_EQ(count(LogLevel::Info, "Not A single Interstitial Ad Loaded Yet!"), 1);
    sdk->answerLoad("i2", true);
    eng.frame(0.1f);
    AdManager::ShowInterstitial();
    EXPECT_EQ(sdk->shown("i2"), 2);
}

TEST_F(Adverts, FailedLoadsRetrySixTimesTenSecondsApart) {
    // Ten scripted failures are more than the seven loads expected, so it is the retry limit that
    // ends the series and not the script.
    sdk->scriptLoads("i1", std::vector<bool>(10, false));
    ready();
    // Retries fall about 10 s apart. At 51 s five have gone out, at 10, 20, 30, 40 and 50, which
    // makes 6 loads with the first. The sixth retry at 60 s makes 7, and the count is still 7 at
    // 200 s.
    const struct {
        double at;  // seconds after the first failure
        int loads;
    } timeline[] = {{9.5, 1}, {10.5, 2}, {20.8, 3}, {51.0, 6}, {62.0, 7}, {200.0, 7}};
    double now = 0.0;
    for (const auto& t : timeline) {
        run(t.at - now, 0.1f);
        now = t.at;
        EXPECT_EQ(loads("interstitial", "i1"), t.loads) << "at " << t.at << " s";
    }
    EXPECT_EQ(AdManager::arrayOfInititials[0]->interstitialAdCounter, 6);
    EXPECT_EQ(log.countContaining(LogLevel::Info, "HandleFailedToReceiveAd event received with message: Code: 3"), 7);
}

TEST_F(Adverts, ASuccessRestoresTheRetryBudgetAndPauseHoldsTheWait) {
    // Load 1 and three retries fail, the fourth retry succeeds, and the load after the advert is
    // closed fails again.
    sdk->scriptLoads("i1", {false, false, false, false, true, false});
    ready();
    // With the time scale at zero, 30 s of frames must not use up any of the 10 s wait. After it
    // is restored, 30.5 s covers three retries, giving 4 loads.
    eng.setTimeScale(0.0f);
    run(30.0, 0.1f);
    EXPECT_EQ(loads("interstitial", "i1"), 1) << "the wait is game time";
    eng.setTimeScale(1.0f);
    run(30.5, 0.1f);
    EXPECT_EQ(loads("interstitial", "i1"), 4);
    run(10.0, 0.1f);
    EXPECT_EQ(loads("interstitial", "i1"), 5);
    InterstitialObject& p = *AdManager::arrayOfInititials[0];
    EXPECT_TRUE(p.IsLoaded());
    EXPECT_EQ(p.interstitialAdCounter, 0);
    AdManager::ShowInterstitial();
    sdk->closeAd("i1");
    frames(2, 0.1f);
    // The failed reload counts as 1, not 5, because the success in between had set the counter
    // back to zero.
    EXPECT_EQ(p.interstitialAdCounter, 1);
}

TEST_F(Adverts, EveryRequestCarriesTheConsentExtraWhenAsked) {
    const struct {
        const char* name;
        int preference;  // -1: not set
        bool npa;
    } cases[] = {{"consent flag 1", 1, true}, {"flag 0", 0, false}, {"flag 2", 2, false}, {"no flag", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdManager::Reset();
        auto fresh = std::make_unique<engine::ScriptedAdSdk>();
        // The raw pointer has to be taken before install receives ownership. The fixture's sdk
        // must follow the new object, since ready() and loads() use it.
        sdk = fresh.get();
        engine::AdSdk::install(std::move(fresh));
        // Clearing the preferences keeps the flag of the previous case from leaking into the "no
        // flag" case.
        engine::app().preferences().deleteAll();
        if (c.preference >= 0) engine::app().preferences().setInt("GDPR", c.preference);
        ready();
        AdManager::ShowBanner(BannerAdPosition::BOTTOM);
        // Two interstitials, one rewarded video and the banner just shown make four requests, so
        // the three kinds of advert are all covered.
        ASSERT_EQ(sdk->requests().size(), 4u);
        for (const auto& r : sdk->requests()) {
            const std::string* npa = r.request.extra("npa");
            EXPECT_EQ(npa != nullptr, c.npa) << engine::adKindName(r.kind) << " " << r.unitId;
            if (npa) {
                EXPECT_EQ(*npa, "1");
            }
            EXPECT_EQ(r.request.extras.size(), c.npa ? 1u : 0u);
        }
    }
}

TEST_F(Adverts, ShowingABannerElsewhereReplacesItsView) {
    ready();
    AdManager::ShowBanner(BannerAdPosition::TOP);
    EXPECT_TRUE(AdManager::arrayOfBanners[0]->IsShowing());
    sdk->answerLoad("b1", true);
    eng.frame(0.1f);
    EXPECT_TRUE(AdManager::arrayOfBanners[0]->IsLoaded());
    // Remembering the length of the call list lets the test compare just the calls made by the
    // second ShowBanner, order included.
    const std::size_t mark = sdk->calls().size();
    AdManager::ShowBanner(BannerAdPosition::BOTTOM);
    const std::vector<std::string> after(sdk->calls().begin() + static_cast<long>(mark), sdk->calls().end());
    EXPECT_EQ(after, (std::vector<std::string>{"hide banner b1", "destroy banner b1", "create banner b1 Bottom",
                                               "load banner b1", "show banner b1"}));
    EXPECT_EQ(sdk->count("create banner b2 Top") + sdk->count("create banner b2 Bottom"), 0) << "only the first is shown";

    AdManager::HideBanner();
    EXPECT_FALSE(AdManager::arrayOfBanners[0]->IsShowing());
    // The first hide came from replacing the view and the second from HideBanner. Another
    // HideBanner adds none, because the banner is no longer showing.
    EXPECT_EQ(sdk->count("hide banner b1"), 2);
    AdManager::HideBanner();
    EXPECT_EQ(sdk->count("hide banner b1"), 2);

    // The 30 s that follow would hold about three retries if banners had them; the two loads
    // counted are the top and the bottom view.
    sdk->answerLoad("b1", false);
    run(30.0, 0.5f);
    EXPECT_EQ(log.countContaining(LogLevel::Info, "HandleFailedToReceiveAd event received with message: "), 1);
    EXPECT_EQ(loads("banner", "b1"), 2) << "banners are not retried";
}

TEST_F(Adverts, RewardedVideosPayOutOnceAndReload) {
    ready();
    int paid = 0;
    AdManager::ShowRewardBasedVideo([&] { ++paid; });
    EXPECT_TRUE(logged(LogLevel::Info, "Not A single rewarded video Ad Loaded Yet!"));
    sdk->answerLoad("r1", true);
    eng.frame(0.1f);
    EXPECT_TRUE(logged(LogLevel::Info, "HandleRewardedAdLoaded event received"));
    EXPECT_TRUE(AdManager::isRewardedVideoAvailable());
    AdManager::ShowRewardBasedVideo([&] { ++paid; });
    sdk->earnReward("r1", {"coins", 10.0});
    eng.frame(0.1f);
    // The callback of the refused request above is dropped, not kept for later. If it were kept,
    // paid would be 2 here.
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(logged(LogLevel::Info, "HandleRewardedAdRewarded event received for 10 coins"));
    sdk->closeAd("r1");
    eng.frame(0.1f);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(sdk->count("create rewarded r1"), 2);
    EXPECT_EQ(loads("rewarded", "r1"), 2);

    // A failed show draws on the retry budget like a failed load.
    sdk->answerLoad("r1", true);
    sdk->failNextShow("r1");
    eng.frame(0.1f);
    AdManager::ShowRewardBasedVideo([&] { ++paid; });
    eng.frame(0.1f);
    EXPECT_EQ(log.countContaining(LogLevel::Info, "HandleRewardedAdFailedToShow event received with message: "), 1);
    EXPECT_EQ(AdManager::arrayOfRewardedVideo[0]->rewardedAdCounter, 1);
    // The failed show is followed by the same 10 s wait as a failed load, then a third load. The
    // callback given to that show is never run.
    run(10.5, 0.1f);
    EXPECT_EQ(loads("rewarded", "r1"), 3);
    EXPECT_EQ(paid, 1);
}

TEST_F(Adverts, DemoAndOfferWallButtons) {
    ready();
    engine::SceneObject* panel = eng.create("Panel");
    auto* demo = panel->addComponent<DemoCalling>();
    auto* wall = panel->addComponent<OfferWall>();
    wall->offerWallButton = eng.create("OfferButton");
    wall->totalText = eng.create("Total")->addComponent<engine::Text>();
    eng.frame(0.1f);
    EXPECT_FALSE(wall->offerWallButton->activeSelf());
    EXPECT_EQ(wall->totalText->text, "0");

    sdk->answerLoad("r1", true);
    eng.frame(0.1f);
    // callAction runs a method by its name, the way a scene's button would, so the tested names
    // must stay in step with the component.
    EXPECT_TRUE(demo->callAction("ShowRewardBasedVideo", {}));
    sdk->earnReward("r1");
    eng.frame(0.1f);
    EXPECT_EQ(count(LogLevel::Info, "Rewarded Complete."), 1);

    EXPECT_TRUE(wall->callAction("OnRewardedVideoLoaded", {}));
    EXPECT_TRUE(wall->offerWallButton->activeSelf());
    EXPECT_TRUE(wall->callAction("RewardedVideoCompleted", {}));
    EXPECT_EQ(OfferWall::counter, 5);
    EXPECT_EQ(wall->totalText->text, "5");
    EXPECT_FALSE(wall->offerWallButton->activeSelf());
    // The counter is static and outlives the panel, so it is put back to zero for whatever runs
    // next.
    OfferWall::counter = 0;

    demo->callAction("ShowBanner", {});
    EXPECT_EQ(sdk->count("create banner b1 Top"), 1);
    demo->callAction("HideBanner", {});
    EXPECT_FALSE(AdManager::arrayOfBanners[0]->IsShowing());
}

}  // namespace
}  // namespace session_tests
