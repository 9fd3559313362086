/*
 * Drives the local ad network by stepping an Engine in tenths of a second and checking which
 * callbacks have run by then. A test installs a network through the fixture, creates an ad from
 * it, hooks the callbacks, calls loadAd and then runs frames, because load results, timed closing
 * and rewards turn up as frames pass. The fixture shares one engine and one raw pointer to the
 * installed network, and callbacks write into local counters or event lists that the checks then
 * read.
 */
#include <gtest/gtest.h>

#include "platform/Adverts.h"
#include "platform/Engine.h"
#include "platform/Log.h"

using namespace engine;

namespace {

struct LocalNetwork : ::testing::Test {
    LogCapture log;
    Engine eng;
    LocalAdNetwork* net = nullptr;

    // Takes the raw pointer before the move, since n no longer holds the network afterwards. AdSdk
    // is the owner from then on, so net must not be used after the reset in the destructor.
    void use(LocalAdNetwork::Settings s) {
        auto n = std::make_unique<LocalAdNetwork>(s);
        net = n.get();
        AdSdk::install(std::move(n));
    }
    ~LocalNetwork() override { AdSdk::reset(); }
    // Adding 0.5 before the cast rounds to the nearest frame instead of cutting down: run(0.6)
    // gives int(6.5), which is 6 frames.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) eng.frame(0.1f);
    }
};

TEST_F(LocalNetwork, LoadsAfterTheDelayAndRecordsEveryRequest) {
    use({.loadDelaySeconds = 1.0, .fillRate = 1.0});
    bool ready = false;
    net->initialize([&](const AdSdk::InitStatus& s) {
        ready = s.size() == 1 && s[0].second == AdapterState::Ready;
    });
    auto ad = net->createInterstitial("unit-1");
    int loaded = 0, opened = 0, closed = 0;
    ad->onAdLoaded = [&] { ++loaded; };
    ad->onAdOpening = [&] { ++opened; };
    ad->onAdClosed = [&] { ++closed; };
    ad->loadAd(AdRequestBuilder().addExtra("npa", "1").build());
    // Half of the 1.0 second delay has passed here, so neither the initialization nor the load may
    // have finished. The next 0.6 brings the total to 1.1, one frame beyond the delay, so small
    // rounding in the summed 0.1 steps cannot decide the result.
    run(0.5);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(ad->isLoaded());
    run(0.6);
    EXPECT_TRUE(ready);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(net->requests().size(), 1u);
    EXPECT_EQ(net->requests()[0].unitId, "unit-1");
    EXPECT_EQ(net->requests()[0].kind, AdKind::Interstitial);
    EXPECT_TRUE(net->requests()[0].filled);
    ASSERT_NE(net->requests()[0].request.extra("npa"), nullptr);
    EXPECT_TRUE(log.has(LogLevel::Info, "Advert request: interstitial unit-1 (extras: npa=1)"));

    ad->show();
    eng.frame(0.1f);
    EXPECT_EQ(opened, 1);
    ASSERT_NE(net->showing(), nullptr);
    EXPECT_EQ(net->showing()->unitId, "unit-1");
    EXPECT_FALSE(ad->isLoaded());
    run(10.0);
    EXPECT_EQ(closed, 0) << "it stays up until the window closes it";
    net->closeShowing();
    eng.frame(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(net->showing(), nullptr);
}

TEST_F(LocalNetwork, FillsAtTheSetRate) {
    // With 40 requests a rate of 0.5 should fill about 20; the band from 10 to 30 leaves room for
    // the sequence that the seed produces, while rates 0 and 1 must be exact.
    const struct {
        double rate;
        int minFilled, maxFilled;
    } cases[] = {{0.0, 0, 0}, {1.0, 40, 40}, {0.5, 10, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        use({.loadDelaySeconds = 0.5, .fillRate = c.rate, .seed = 7});
        // Holds the ads until the frames have run, because a destroyed ad would report neither
        // outcome and the sum below would fall short of 40.
        std::vector<std::unique_ptr<RewardedAd>> ads;
        int filled = 0, failed = 0;
        for (int i = 0; i < 40; ++i) {
            ads.push_back(net->createRewarded("r"));
            ads.back()->onAdLoaded = [&] { ++filled; };
            ads.back()->onAdFailedToLoad = [&](const AdError& e) {
                ++failed;
                EXPECT_EQ(e.toString(), "Code: 3, Domain: local, Message: No fill.");
            };
            ads.back()->loadAd({});
        }
        run(1.0);
        EXPECT_EQ(filled + failed, 40);
        EXPECT_GE(filled, c.minFilled);
        EXPECT_LE(filled, c.maxFilled);
    }
}

TEST_F(LocalNetwork, RewardedVideosPayBeforeTheyCloseAndDestroyedAdsHearNothing) {
    use({.loadDelaySeconds = 0.2, .autoCloseSeconds = 2.0, .reward = {"gems", 2.5}});
    auto video = net->createRewarded("r");
    std::vector<std::string> events;
    video->onUserEarnedReward = [&](const AdReward& r) { events.push_back(r.type + " " + std::to_string(r.amount)); };
    video->onAdClosed = [&] { events.push_back("closed"); };
    video->loadAd({});
    run(0.5);
    ASSERT_TRUE(video->isLoaded());
    video->show();
    // The video closes itself after 2.0 seconds: nothing may happen at 1.5, and by 2.5 both events
    // must be there, reward first.
    run(1.5);
    EXPECT_TRUE(events.empty());
    run(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"gems 2.500000", "closed"}));

    auto banner = net->createBanner("b", AdSize::SmartBanner, AdPosition::Bottom);
    int bannerEvents = 0;
    banner->onAdLoaded = [&] { ++bannerEvents; };
    banner->loadAd({});
    banner->show();
    // No frame has run since show(), so a banner counts as visible before its load has finished.
    ASSERT_EQ(net->visibleBanners().size(), 1u);
    EXPECT_EQ(net->visibleBanners()[0].position, AdPosition::Bottom);
    // Destroyed before the 0.2 second load delay is over; the full second run afterwards gives a
    // stray callback time to show itself.
    banner->destroy();
    EXPECT_TRUE(net->visibleBanners().empty());
    run(1.0);
    EXPECT_EQ(bannerEvents, 0);
}

}  // namespace
