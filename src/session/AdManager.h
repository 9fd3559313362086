#pragma once
// The advert manager: the one component that talks to the advertising SDK. It survives scene
// loads (one per process), initialises the SDK once, keeps one placement per unit identifier,
// and keeps interstitials and rewarded videos loaded, retrying failed loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Adverts.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/UI.h"

namespace game {

enum class BannerAdPosition { TOP = 0, BOTTOM = 1 };

// A request for every load: the "npa" extra when the player asked for non-personalised adverts
// (preference "GDPR" set to 1).
engine::AdRequest CreateAdRequest();

class BannerObject {
public:
    explicit BannerObject(std::string id) : advertisementID(std::move(id)) {}

    std::string advertisementID;
    std::unique_ptr<engine::BannerView> bannerView;
    bool isBannerLoaded = false;
    bool isBannerShown = false;

    engine::AdRequest CreateAdRequest() { return game::CreateAdRequest(); }
    void RequestBanner(BannerAdPosition position);
    void Show(BannerAdPosition position);
    void Hide();
    bool IsLoaded() const { return isBannerLoaded; }
    bool IsShowing() const { return isBannerShown; }

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const engine::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
};

class InterstitialObject {
public:
    explicit InterstitialObject(std::string id) : advertisementID(std::move(id)) {}

    std::string advertisementID;
    std::unique_ptr<engine::InterstitialAd> interstitial;
    int interstitialAdCounter = 0;
    int interstitialAdMaxCount = 5;

    engine::AdRequest CreateAdRequest() { return game::CreateAdRequest(); }
    void RequestInterstitial();
    bool IsLoaded() const;
    void Show();
    // Waits 10 s of game time, then loads again.
    engine::Sequence sendInterstitalRequest();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const engine::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
};

class RewardedVideoObject {
public:
    explicit RewardedVideoObject(std::string id) : advertisementID(std::move(id)) {}

    std::string advertisementID;
    std::unique_ptr<engine::RewardedAd> rewardBasedVideo;
    std::function<void()> receivedAction;
    int rewardedAdCounter = 0;
    int rewardedAdMaxCount = 5;

    engine::AdRequest CreateAdRequest() { return game::CreateAdRequest(); }
    void RequestRewardBasedVideo();
    bool IsLoaded() const;
    void Show(std::function<void()> callback);
    engine::Sequence sendRequest();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const engine::AdError& error);
    void HandleRewardedAdFailedToShow(const engine::AdError& error);
    void HandleUserEarnedReward(const engine::AdReward& reward);
    void HandleRewardedAdClosed();

private:
    void retry();
};

class AdManager : public engine::Component {
    ENGINE_COMPONENT(AdManager)
public:
    std::vector<std::string> Android_arrayOfBannerID;
    std::vector<std::string> Android_arrayOfInterstitialID;
    std::vector<std::string> Android_arrayOfRewardedVideoID;

    // Process-wide state, shared by every manager.
    static inline engine::Ref<AdManager> instance;
    static inline std::vector<std::string> arrayOfBannerID;
    static inline std::vector<std::string> arrayOfInterstitialID;
    static inline std::vector<std::string> arrayOfRewardedVideoID;
    static inline std::vector<std::unique_ptr<BannerObject>> arrayOfBanners;
    static inline std::vector<std::unique_ptr<InterstitialObject>> arrayOfInititials;
    static inline std::vector<std::unique_ptr<RewardedVideoObject>> arrayOfRewardedVideo;

    void describe(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;

    static void ShowBanner(BannerAdPosition position);
    static void HideBanner();
    static void ShowInterstitial();
    static bool isInterstitialAvailable();
    static void ShowRewardBasedVideo(std::function<void()> rc);
    static bool isRewardedVideoAvailable();

    static void SetupBanners();
    static void RequestInterstitialAds();
    static void RequestRewardBasedVideoAds();

    // Forgets the process's manager, placements and SDK (tests).
    static void Reset();

private:
    static void HandleInitCompleteAction(const engine::AdSdk::InitStatus& status);
    static inline bool sdkInitialized_ = false;
};

// Buttons of a test scene for every advert operation.
class DemoCalling : public engine::Component {
    ENGINE_COMPONENT(DemoCalling)
public:
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void ShowBanner() { AdManager::ShowBanner(BannerAdPosition::TOP); }
    void HideBanner() { AdManager::HideBanner(); }
    void ShowInterstitial() { AdManager::ShowInterstitial(); }
    void ShowRewardBasedVideo();
    void CompletedMethod();
};

// A button offering a rewarded video, and the running total it has paid out.
class OfferWall : public engine::Component {
    ENGINE_COMPONENT(OfferWall)
public:
    engine::Ref<engine::SceneObject> offerWallButton;
    engine::Ref<engine::Text> totalText;

    static inline int counter = 0;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;
    void update() override;
    void OnRewardedVideoLoaded();
    void RewardedVideoCompleted();
};

}  // namespace game
