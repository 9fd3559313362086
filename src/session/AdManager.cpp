/*
 * Builds advert placements from lists of unit identifiers and routes show and hide calls to them.
 * The first manager to awake becomes the shared instance, its start() initialises the SDK, and the
 * completion callback creates the placements; until then the placement lists are empty and show
 * calls find nothing. SDK events come back to the placement that made the request: a closed
 * full-screen advert requests its successor, and a failed one schedules a delayed retry on the
 * manager. Lists and placements are static, so callers need no manager object.
 */
#include "session/AdManager.h"

#include <sstream>

#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace game {

using engine::Log;

namespace {
// The SDK's amounts are written the short way: 10, 2.5.
std::string amountText(double amount) {
    std::ostringstream s;
    // The default of six digits would turn 1234567 into 1.23457e+06; fifteen digits print it in
    // full and still write 2.5 as 2.5.
    s.precision(15);
    s << amount;
    return s.str();
}

// Retry waits run on the surviving manager, so they follow game time and its scene's life.
void startRetry(engine::Sequence sequence) {
    // Placements are not components and cannot run sequences themselves, so the manager runs them.
    // Without one, no retry is scheduled and only the warning is left.
    if (AdManager* manager = AdManager::instance.get())
        manager->startSequence(std::move(sequence));
    else
        Log::warning("No AdManager to retry the advert request on");
}
}  // namespace

engine::AdRequest CreateAdRequest() {
    // The preference is read for each request, so a changed choice applies from the next load on.
    // A missing entry counts as 0 and adds no extra.
    const int consent = engine::app().preferences().getInt("GDPR", 0);
    engine::AdRequestBuilder builder;
    if (consent == 1) builder.addExtra("npa", "1");
    return builder.build();
}

// ---- banner ----

void BannerObject::RequestBanner(BannerAdPosition position) {
    // The position is fixed when a view is created, so every request discards the old view and
    // builds a new one.
    if (bannerView) bannerView->destroy();
    const engine::AdPosition where = position == BannerAdPosition::TOP ? engine::AdPosition::Top : engine::AdPosition::Bottom;
    bannerView = engine::AdSdk::current().createBanner(advertisementID, engine::AdSize::SmartBanner, where);
    // The callbacks capture this object, so it must neither move nor die while the view can still
    // report. They are attached before loadAd() so that no event of this load is missed.
    bannerView->onAdLoaded = [this] { HandleOnAdLoaded(); };
    bannerView->onAdFailedToLoad = [this](const engine::AdError& e) { HandleOnAdFailedToLoad(e); };
    bannerView->onAdOpening = [this] { HandleOnAdOpened(); };
    bannerView->onAdClosed = [this] { HandleOnAdClosed(); };
    bannerView->loadAd(CreateAdRequest());
    isBannerShown = true;
}

// A banner is requested afresh on each show instead of reusing a loaded one, which lets the caller
// change the position every time.
void BannerObject::Show(BannerAdPosition position) {
    RequestBanner(position);
    isBannerShown = true;
    bannerView->show();
}

// Hiding keeps the view but marks it as not shown, so a second call does nothing. The next Show()
// replaces the view.
void BannerObject::Hide() {
    if (!isBannerShown) return;
    if (bannerView) bannerView->hide();
    isBannerShown = false;
}

void BannerObject::HandleOnAdLoaded() { isBannerLoaded = true; }

// Unlike the full-screen formats, a failed banner is not retried; the next Show() makes a new
// request.
void BannerObject::HandleOnAdFailedToLoad(const engine::AdError& error) {
    Log::info("HandleFailedToReceiveAd event received with message: " + error.toString());
}

void BannerObject::HandleOnAdOpened() { Log::info("HandleAdOpened event received"); }

void BannerObject::HandleOnAdClosed() {
    isBannerLoaded = false;
    isBannerShown = false;
}

// ---- interstitial ----

void InterstitialObject::RequestInterstitial() {
    if (interstitial) interstitial->destroy();
    interstitial = engine::AdSdk::current().createInterstitial(advertisementID);
    interstitial->onAdLoaded = [this] { HandleOnAdLoaded(); };
    interstitial->onAdFailedToLoad = [this](const engine::AdError& e) { HandleOnAdFailedToLoad(e); };
    interstitial->onAdOpening = [this] { HandleOnAdOpened(); };
    interstitial->onAdClosed = [this] { HandleOnAdClosed(); };
    interstitial->loadAd(CreateAdRequest());
}

// False before the first request as well, when there is no advert object yet.
bool InterstitialObject::IsLoaded() const { return interstitial && interstitial->isLoaded(); }

void InterstitialObject::Show() {
    if (IsLoaded()) interstitial->show();
}

// The sequence uses this placement again after the wait, so the placement must still exist ten
// seconds of game time later.
engine::Sequence InterstitialObject::sendInterstitalRequest() {
    co_await engine::waitSeconds(10.0);
    RequestInterstitial();
}

// A successful load ends the run of failures and restores the full number of retries.
void InterstitialObject::HandleOnAdLoaded() { interstitialAdCounter = 0; }

void InterstitialObject::HandleOnAdFailedToLoad(const engine::AdError& error) {
    // With a maximum of 5, the counter values 0 to 5 each schedule a retry, so six failures in a
    // row are followed by another attempt and the seventh is not.
    if (interstitialAdCounter <= interstitialAdMaxCount) {
        startRetry(sendInterstitalRequest());
        interstitialAdCounter += 1;
    }
    Log::info("HandleFailedToReceiveAd event received with message: " + error.toString());
}

void InterstitialObject::HandleOnAdOpened() { Log::info("HandleAdOpened event received"); }

// Closing an advert uses it up, so the next one is requested at once to be ready for a later
// Show().
void InterstitialObject::HandleOnAdClosed() { RequestInterstitial(); }

// ---- rewarded video ----

void RewardedVideoObject::RequestRewardBasedVideo() {
    rewardBasedVideo = engine::AdSdk::current().createRewarded(advertisementID);
    rewardBasedVideo->onAdLoaded = [this] { HandleRewardedAdLoaded(); };
    rewardBasedVideo->onAdFailedToLoad = [this](const engine::AdError& e) { HandleRewardedAdFailedToLoad(e); };
    rewardBasedVideo->onAdFailedToShow = [this](const engine::AdError& e) { HandleRewardedAdFailedToShow(e); };
    rewardBasedVideo->onUserEarnedReward = [this](const engine::AdReward& r) { HandleUserEarnedReward(r); };
    rewardBasedVideo->onAdClosed = [this] { HandleRewardedAdClosed(); };
    rewardBasedVideo->loadAd(CreateAdRequest());
}

bool RewardedVideoObject::IsLoaded() const { return rewardBasedVideo && rewardBasedVideo->isLoaded(); }

// When nothing is loaded the callback is dropped without being stored or called, so callers should
// ask IsLoaded() first if they need to know.
void RewardedVideoObject::Show(std::function<void()> callback) {
    if (!IsLoaded()) return;
    // Stored before show() so that the reward event finds it. It is kept afterwards until the next
    // successful Show() replaces it.
    receivedAction = std::move(callback);
    rewardBasedVideo->show();
}

engine::Sequence RewardedVideoObject::sendRequest() {
    co_await engine::waitSeconds(10.0);
    RequestRewardBasedVideo();
}

// Failures to load and failures to show draw on the same counter, which only a successful load
// resets. The limit works as for interstitials: values 0 to 5 schedule a retry.
void RewardedVideoObject::retry() {
    if (rewardedAdCounter <= rewardedAdMaxCount) {
        startRetry(sendRequest());
        rewardedAdCounter += 1;
    }
}

void RewardedVideoObject::HandleRewardedAdLoaded() {
    rewardedAdCounter = 0;
    Log::info("HandleRewardedAdLoaded event received");
}

void RewardedVideoObject::HandleRewardedAdFailedToLoad(const engine::AdError& error) {
    retry();
    Log::info("HandleRewardedAdFailedToLoad event received with message: " + error.toString());
}

void RewardedVideoObject::HandleRewardedAdFailedToShow(const engine::AdError& error) {
    retry();
    Log::info("HandleRewardedAdFailedToShow event received with message: " + error.toString());
}

// The reward is granted here and not on closing, so a video closed without this event never runs
// the callback.
void RewardedVideoObject::HandleUserEarnedReward(const engine::AdReward& reward) {
    if (receivedAction) receivedAction();
    Log::info("HandleRewardedAdRewarded event received for " + amountText(reward.amount) + " " + reward.type);
}

void RewardedVideoObject::HandleRewardedAdClosed() { RequestRewardBasedVideo(); }

// ---- manager ----

void AdManager::describe(engine::FieldVisitor& v) {
    FIELD(v, Android_arrayOfBannerID);
    FIELD(v, Android_arrayOfInterstitialID);
    FIELD(v, Android_arrayOfRewardedVideoID);
}

void AdManager::awake() {
    arrayOfBannerID = Android_arrayOfBannerID;
    arrayOfInterstitialID = Android_arrayOfInterstitialID;
    arrayOfRewardedVideoID = Android_arrayOfRewardedVideoID;
    engine::Engine& eng = sceneObject().engine();
    // A later scene may bring its own manager; it finds the instance set and destroys its own
    // object, leaving the survivor in charge.
    if (!instance) {
        instance = this;
        eng.keepAcrossLoads(&sceneObject());
        eng.service<engine::AdEventPump>();
    } else {
        eng.destroy(&sceneObject());
    }
}

void AdManager::start() {
    // A duplicate manager must not reach the SDK, and the static flag keeps the initialisation to
    // one run until Reset() clears it.
    if (instance.get() != this || sdkInitialized_) return;
    sdkInitialized_ = true;
    engine::AdSdk::current().initialize([](const engine::AdSdk::InitStatus& status) { HandleInitCompleteAction(status); });
}

void AdManager::HandleInitCompleteAction(const engine::AdSdk::InitStatus& status) {
    // The adapter states are only logged; one that is not ready does not hold back the placements
    // below.
    for (const auto& [adapter, state] : status) {
        if (state == engine::AdapterState::NotReady)
            Log::info("Adapter: " + adapter + " not ready.");
        else
            Log::info("Adapter: " + adapter + " is initialized.");
    }
    SetupBanners();
    RequestInterstitialAds();
    RequestRewardBasedVideoAds();
    Log::info("Advert SDK initialised: " + std::to_string(arrayOfBanners.size()) + " banner, " +
              std::to_string(arrayOfInititials.size()) + " interstitial and " +
              std::to_string(arrayOfRewardedVideo.size()) + " rewarded placements");
    engine::AdSdk& sdk = engine::AdSdk::current();
    sdk.setGdprConsent(true);
    sdk.setDataUseConsent(engine::DataUseConsent::NonBehavioral);
}

void AdManager::SetupBanners() {
    // Banners are only created here; their first request waits for Show(), whereas the other two
    // formats start loading immediately.
    for (const std::string& id : arrayOfBannerID) arrayOfBanners.push_back(std::make_unique<BannerObject>(id));
}

void AdManager::RequestInterstitialAds() {
    for (const std::string& id : arrayOfInterstitialID) {
        auto placement = std::make_unique<InterstitialObject>(id);
        placement->RequestInterstitial();
        // Moving the pointer into the list leaves the placement at its address, which the
        // callbacks captured during the request above rely on.
        arrayOfInititials.push_back(std::move(placement));
    }
}

void AdManager::RequestRewardBasedVideoAds() {
    for (const std::string& id : arrayOfRewardedVideoID) {
        auto placement = std::make_unique<RewardedVideoObject>(id);
        placement->RequestRewardBasedVideo();
        arrayOfRewardedVideo.push_back(std::move(placement));
    }
}

void AdManager::ShowBanner(BannerAdPosition position) {
    // Hiding first keeps two banners from being on screen together. Only the first identifier's
    // banner is ever shown from here.
    HideBanner();
    if (!arrayOfBanners.empty()) arrayOfBanners.front()->Show(position);
}

void AdManager::HideBanner() {
    for (auto& banner : arrayOfBanners) {
        if (banner->isBannerShown) {
            banner->Hide();
            return;
        }
    }
}

void AdManager::ShowInterstitial() {
    // The order of the identifiers is the order of preference: the first loaded placement is shown
    // and the rest stay ready.
    for (auto& placement : arrayOfInititials) {
        if (placement->IsLoaded()) {
            placement->Show();
            return;
        }
    }
    Log::info("Not A single Interstitial Ad Loaded Yet!");
}

bool AdManager::isInterstitialAvailable() {
    for (auto& placement : arrayOfInititials)
        if (placement->IsLoaded()) return true;
    return false;
}

// The callback is moved into the first loaded placement, so the loop must return right after. If
// none is loaded, it is never called.
void AdManager::ShowRewardBasedVideo(std::function<void()> rc) {
    for (auto& placement : arrayOfRewardedVideo) {
        if (placement->IsLoaded()) {
            placement->Show(std::move(rc));
            return;
        }
    }
    Log::info("Not A single rewarded video Ad Loaded Yet!");
}

bool AdManager::isRewardedVideoAvailable() {
    for (auto& placement : arrayOfRewardedVideo)
        if (placement->IsLoaded()) return true;
    return false;
}

void AdManager::Reset() {
    // The placements own SDK advert objects, so they are released before the SDK itself is reset
    // at the end.
    arrayOfBanners.clear();
    arrayOfInititials.clear();
    arrayOfRewardedVideo.clear();
    arrayOfBannerID.clear();
    arrayOfInterstitialID.clear();
    arrayOfRewardedVideoID.clear();
    instance = nullptr;
    sdkInitialized_ = false;
    engine::AdSdk::reset();
}

// ---- buttons ----

bool DemoCalling::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "ShowBanner") ShowBanner();
    else if (method == "HideBanner") HideBanner();
    else if (method == "ShowInterstitial") ShowInterstitial();
    else if (method == "ShowRewardBasedVideo") ShowRewardBasedVideo();
    else if (method == "CompletedMethod") CompletedMethod();
    else return false;
    return true;
}

void DemoCalling::ShowRewardBasedVideo() {
    // The callback is held by a static placement and can outlive this button's scene, so it keeps
    // a reference to check and not a plain this pointer.
    engine::Ref<DemoCalling> self(this);
    AdManager::ShowRewardBasedVideo([self] {
        if (DemoCalling* d = self.get()) d->CompletedMethod();
    });
}

void DemoCalling::CompletedMethod() { Log::info("Rewarded Complete."); }

void OfferWall::describe(engine::FieldVisitor& v) {
    FIELD(v, offerWallButton);
    FIELD(v, totalText);
}

bool OfferWall::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "OnRewardedVideoLoaded") OnRewardedVideoLoaded();
    else if (method == "RewardedVideoCompleted") RewardedVideoCompleted();
    else return false;
    return true;
}

// The offer stays hidden until OnRewardedVideoLoaded() reports a video.
void OfferWall::start() { offerWallButton->setActive(false); }

void OfferWall::update() { totalText->setText(std::to_string(counter)); }

void OfferWall::OnRewardedVideoLoaded() { offerWallButton->setActive(true); }

// Each completed video adds 5, so a total of 10 becomes 15, and the button hides until another
// video is reported. The counter is static and outlives the scene.
void OfferWall::RewardedVideoCompleted() {
    counter += 5;
    totalText->setText(std::to_string(counter));
    offerWallButton->setActive(false);
}

ENGINE_REGISTER_COMPONENT(AdManager)
ENGINE_REGISTER_COMPONENT(DemoCalling)
ENGINE_REGISTER_COMPONENT(OfferWall)

}  // namespace game
