/*
 * Covers the cross-promotion components: CPShow, which paces how often a promotion appears,
 * PromoUpdater and DataLoader, which put a game's icon on tiles and open its link, and
 * InformationProvider, which opens the outbound pages. The components are mostly set up on an
 * inactive holder and activated once their fields are filled, because enabling is what sets them
 * going. Results are read from the sprites, from the links recorded by app() and from the log. The
 * pacing counter and the provider's links are shared by all instances, so the order of enabling
 * matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "engagement/CPShow.h"
#include "engagement/DataLoader.h"
#include "engagement/InformationProvider.h"
#include "engagement/PromoUpdater.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "screens/SessionFixture.h"
#include "session/GameManager.h"

using namespace engine;
using game::ShowManager;

namespace {

// One run of the pacing test. With two intervals, `shown` alternates between the two components,
// so its length is the number of intervals times `rounds`.
struct PacingCase {
    std::vector<int> intervals;  // one CPShow each, enabled in this order, round after round
    int rounds;
    std::string shown;  // per enabling: 1 shown, 0 hidden
    int counterAfter;
};

class CPShowPacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(CPShowPacing, ShowsOnEveryIntervalthEnablingOverAllOfThem) {
    const PacingCase& c = GetParam();
    testing_support::FreshSession session;
    Engine eng;
    std::vector<game::CPShow*> shows;
    std::vector<SceneObject*> promos;
    for (int interval : c.intervals) {
        promos.push_back(eng.create("Promo"));
        SceneObject* holder = eng.create("Pacer");
        // Added to an active object, the component could be enabled before it has its interval and
        // promotion, and that enabling would count too.
        holder->setActive(false);
        auto* show = holder->addComponent<game::CPShow>();
        show->cPObject = promos.back();
        show->interval = interval;
        shows.push_back(show);
    }
    std::string seen;
    for (int r = 0; r < c.rounds; ++r)
        for (std::size_t i = 0; i < shows.size(); ++i) {
            shows[i]->sceneObject().setActive(true);
            // Read straight after the enabling, with no frame in between: the decision must fall
            // during activation itself. Deactivating afterwards is what makes the next round a new
            // enabling.
            seen += promos[i]->activeSelf() ? '1' : '0';
            shows[i]->sceneObject().setActive(false);
        }
    EXPECT_EQ(seen, c.shown);
    EXPECT_EQ(ShowManager::Instance().counter, c.counterAfter);
}

// An enabling raises the shared counter, and reaching the interval shows the promotion and returns
// the counter to 0. Interval 3 over five enablings counts 1, 2, 3 (shown), 1, 2, which gives
// "00100" and leaves 2. A negative interval acts like its positive twin. In the {0, 3} case the
// counts 1 and 3 fall on the component with interval 0, which never shows, and 2 and 4 on the
// other, so neither appears and the counter stands at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CPShowPacing,
    ::testing::Values(PacingCase{{3}, 5, "00100", 2}, PacingCase{{2, 2}, 1, "01", 0}, PacingCase{{0}, 4, "0000", 4},
                      PacingCase{{1}, 3, "111", 0}, PacingCase{{-1}, 2, "11", 0}, PacingCase{{-3}, 3, "001", 0},
                      // interval 0 keeps counting and so delays the others
                      PacingCase{{0, 3}, 2, "0000", 4}));

// Both pointers lead into the Engine given to makeTile, so a Tile must not outlive it.
struct Tile {
    Image* image = nullptr;
    game::PromoUpdater* promo = nullptr;
};

// Builds a tile image and a PromoUpdater that fills it. The holder is activated last, so the
// component sees its complete lists; links and icons are paired by position, and tests pass lists
// of unequal length to see them refused.
Tile makeTile(Engine& eng, std::vector<std::string> links, std::vector<std::string> icons) {
    Tile t;
    t.image = eng.create("Tile")->addComponent<Image>();
    SceneObject* holder = eng.create("Promo");
    holder->setActive(false);
    t.promo = holder->addComponent<game::PromoUpdater>();
    t.promo->GameLink = std::move(links);
    t.promo->cPImage = t.image;
    for (auto& name : icons) t.promo->icons.push_back(Picture{name});
    holder->setActive(true);
    return t;
}

// Adding 0.5 rounds to the nearest frame count, since 0.1f is not exact and plain truncation could
// drop a frame: 20 seconds gives 200 frames, 45 gives 450.
void runSeconds(Engine& eng, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.1f + 0.5f); ++i) eng.frame(0.1f);
}

TEST(PromoUpdater, ASingleGameKeepsItsIconAndItsLinkOpens) {
    testing_support::FreshSession session;
    Engine eng;
    Tile t = makeTile(eng, {"market://details?id=com.other.game"}, {"other_icon"});
    eng.frame(0.1f);
    // Looks at the icon at about 0, 20 and 40 seconds, across the moments when a longer list would
    // rotate.
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(t.image->sprite.name, "other_icon");
        runSeconds(eng, 20.0f);
    }
    // Called by its name, the way an authored button action reaches it; the rotation test below
    // calls the method directly.
    ASSERT_TRUE(t.promo->callAction("OpenGameLink", ActionArg::none()));
    EXPECT_EQ(app().openedLinks(), std::vector<std::string>{"market://details?id=com.other.game"});
}

TEST(PromoUpdater, RotatesEveryTwentySecondsOfGameTimeUntilDisabled) {
    testing_support::FreshSession session;
    Engine eng;
    const std::vector<std::string> links{"https://a.example/1", "https://a.example/2", "https://a.example/3"};
    Tile t = makeTile(eng, links, {"i1", "i2", "i3"});
    eng.frame(0.1f);
    std::set<std::string> shown;
    // No order of games is assumed. Each step checks that icon, link and shownGame() agree, and
    // the set afterwards demands that all three games came up within the 30 steps.
    for (int step = 0; step < 30; ++step) {
        const std::string icon = t.image->sprite.name;
        shown.insert(icon);
        // shownGame() counts from 0 and the icon names from 1, so game 0 shows "i1".
        ASSERT_EQ(icon, "i" + std::to_string(t.promo->shownGame() + 1)) << "the icon is the game on display";
        t.promo->OpenGameLink();
        EXPECT_EQ(app().openedLinks().back(), links[static_cast<std::size_t>(t.promo->shownGame())]);
        runSeconds(eng, 20.0f);
    }
    EXPECT_EQ(shown.size(), 3u);

    const int before = t.promo->shownGame();
    eng.setTimeScale(0.0f);
    // A hundred seconds of frames, five rotation periods, yet no game time passes at scale 0.
    for (int i = 0; i < 1000; ++i) eng.frame(0.1f);
    EXPECT_EQ(t.promo->shownGame(), before) << "no rotation while the game is frozen";
    eng.setTimeScale(1.0f);

    // Disabling ends the rotation for good: enabling again does not restart it, which the next 200
    // seconds confirm.
    t.promo->setEnabled(false);
    t.promo->setEnabled(true);
    const std::string kept = t.image->sprite.name;
    for (int step = 0; step < 10; ++step) {
        runSeconds(eng, 20.0f);
        EXPECT_EQ(t.image->sprite.name, kept) << "re-enabled, it keeps its last icon";
    }
}

// Lists that cannot be paired one to one: both empty, an icon without a link, or two links for one
// icon.
struct BadListCase {
    std::vector<std::string> links;
    std::vector<std::string> icons;
};

class PromotionWithoutGames : public ::testing::TestWithParam<BadListCase> {};

TEST_P(PromotionWithoutGames, ShowsNothingAndOpensNothing) {
    const BadListCase& c = GetParam();
    testing_support::FreshSession session;
    // Starts capturing before makeTile, because the updater may give its warning as soon as it is
    // activated.
    LogCapture log;
    Engine eng;
    Tile t = makeTile(eng, c.links, c.icons);
    // A marker set after the updater's activation and before the loader's. Both components hold
    // this image, so a later write by either one would replace the name.
    t.image->sprite = Picture{"authored"};

    SceneObject* tiles = eng.create("Tiles");
    tiles->setActive(false);
    auto* loader = tiles->addComponent<game::DataLoader>();
    loader->GameLink = c.links;
    for (auto& name : c.icons) loader->icons.push_back(Picture{name});
    loader->cPImage.push_back(t.image);
    tiles->setActive(true);

    // Long enough for two rotation periods of 20 seconds, so a rotation started by mistake would
    // show.
    runSeconds(eng, 45.0f);
    t.promo->OpenGameLink();
    loader->OpenGameLink();
    EXPECT_EQ(t.image->sprite.name, "authored");
    EXPECT_TRUE(app().openedLinks().empty());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
    // One warning from the updater and one from the loader; neither repeats it as time passes or
    // when its link is asked for.
    EXPECT_EQ(log.count(LogLevel::Warning, "Promoted games need a link and an icon each in the inspector !"), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PromotionWithoutGames,
                         ::testing::Values(BadListCase{{}, {}}, BadListCase{{}, {"i1"}},
                                           BadListCase{{"https://a.example/1", "https://a.example/2"}, {"i1"}}));

TEST(DataLoader, EveryTileShowsTheOneChosenGame) {
    testing_support::FreshSession session;
    Engine eng;
    std::vector<Image*> images;
    SceneObject* holder = eng.create("Tiles");
    holder->setActive(false);
    auto* loader = holder->addComponent<game::DataLoader>();
    loader->GameLink = {"https://a.example/1", "https://a.example/2"};
    loader->icons = {Picture{"i1"}, Picture{"i2"}};
    for (int i = 0; i < 3; ++i) {
        images.push_back(eng.create("Tile")->addComponent<Image>());
        loader->cPImage.push_back(images.back());
    }
    holder->setActive(true);
    eng.frame(0.1f);
    // Which game is chosen is left open, so the expected icon is derived from the loader's own
    // answer.
    const std::string expected = "i" + std::to_string(loader->shownGame() + 1);
    for (Image* image : images) EXPECT_EQ(image->sprite.name, expected);
    ASSERT_TRUE(loader->callAction("OpenGameLink", ActionArg::none()));
    EXPECT_EQ(app().openedLinks(), std::vector<std::string>{loader->GameLink[static_cast<std::size_t>(loader->shownGame())]});
}

TEST(InformationProvider, OpensThisGamesStorePageAndTheAuthoredPages) {
    testing_support::FreshSession session;
    // The links are static and outlast a test, so an earlier provider in the same process could
    // have filled them. Clearing them restores the state before any provider exists.
    game::InformationProvider::rateUsLink.reset();
    game::InformationProvider::moreFunLink.reset();
    game::InformationProvider::privacyPolicyLink.reset();
    game::InformationProvider::RateUs();
    EXPECT_TRUE(app().openedLinks().empty()) << "no links before the first provider";

    app().setApplicationIdentifier("com.example.citybus");
    Engine eng;
    SceneObject* holder = eng.create("Links");
    holder->setActive(false);
    auto* provider = holder->addComponent<game::InformationProvider>();
    EXPECT_EQ(provider->androidMoreFunLink, game::OutboundLinks::kDefaultMoreFun);
    // Only the privacy page is authored here. The more-fun link keeps its default, so the expected
    // list covers both a default and a replaced value.
    provider->androidPrivacyPolicyLink = "https://privacy.example/busbot";
    holder->setActive(true);

    // The order matters: the opened links are compared as a list, in the sequence of these calls.
    for (const char* op : {"RateUs", "MoreFun", "OpenPrivacyPolicyPage"})
        ASSERT_TRUE(provider->callAction(op, ActionArg::none())) << op;
    const std::vector<std::string> expected{"market://details?id=com.example.citybus", game::OutboundLinks::kDefaultMoreFun,
                                            "https://privacy.example/busbot"};
    EXPECT_EQ(app().openedLinks(), expected);
}

}  // namespace
