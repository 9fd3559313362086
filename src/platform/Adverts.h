#pragma once
// The advertising SDK as the game sees it: initialise, banner views, interstitials and rewarded
// videos, ad requests with extras, and the consent settings of the mediation networks.
//
// Every event (initialisation done, loaded, failed, opening, closed, reward earned) reaches its
// handler on the main thread inside the frame loop: implementations queue them and the engine
// hands them out once per frame, after update (AdEventPump). An event of an ad object that has
// been destroyed is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace engine {

enum class AdPosition { Top, Bottom };
enum class AdSize { SmartBanner };  // as wide as the screen
enum class AdapterState { NotReady, Ready };
enum class DataUseConsent { NonBehavioral, Behavioral };
enum class AdKind { Banner, Interstitial, Rewarded };

const char* adKindName(AdKind kind);

struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    // The value of extra `key`, or null.
    const std::string* extra(const std::string& key) const;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addExtra(std::string key, std::string value);
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    std::string toString() const;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Takes the view off the screen for good; no event follows.
    virtual void destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void(const AdError&)> onAdFailedToShow;
    std::function<void(const AdReward&)> onUserEarnedReward;
    std::function<void()> onAdClosed;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

// Events waiting for the frame loop, in the order they became due.
class AdEventQueue {
public:
    // `alive` is the life token of the ad object the event belongs to (empty: none).
    void post(double due, std::weak_ptr<void> alive, std::function<void()> fn);
    // Runs the events due at `now` that were queued before this call.
    void deliver(double now);
    std::size_t pending() const { return events_.size(); }
    void clear() { events_.clear(); }

private:
    struct Event {
        double due;
        std::uint64_t order;
        bool guarded;
        std::weak_ptr<void> alive;
        std::function<void()> fn;
    };
    std::vector<Event> events_;
    std::uint64_t next_ = 0;
};

class AdSdk {
public:
    using InitStatus = std::vector<std::pair<std::string, AdapterState>>;
    virtual ~AdSdk() = default;

    virtual void initialize(std::function<void(const InitStatus&)> onComplete) = 0;
    virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) = 0;
    // Consent of the first mediation network (a GDPR flag) and of the second (data use).
    virtual void setGdprConsent(bool consent) = 0;
    virtual void setDataUseConsent(DataUseConsent consent) = 0;

    // Hands out the events due at `now` (real seconds of the engine); called by AdEventPump.
    virtual void deliverEvents(double now) = 0;

    // The SDK of the process: the installed one, else a local advert network with its default
    // settings (in headless runs, shown adverts close themselves after 3 s).
    static AdSdk& current();
    static AdSdk* installed();
    // Replaces the process's SDK (the player at start-up, tests). Ad objects of the old one
    // stay safe to use and destroy but get no more events.
    static void install(std::unique_ptr<AdSdk> sdk);
    static void reset();
};

// The frame loop's side of the SDK: once per frame, after update, due events are handed out.
class AdEventPump : public WorldService {
public:
    explicit AdEventPump(Engine& engine) : engine_(engine) {}
    void frameUpdate(float dt) override;

private:
    Engine& engine_;
};

// The SDK for tests. Every load waits for the test's word (answerLoad) unless outcomes have
// been scripted for the unit (scriptLoads); answers, opening, closing and rewards become events
// that reach the game in the next frame.
class ScriptedAdSdk : public AdSdk {
public:
    struct Request {
        AdKind kind;
        std::string unitId;
        AdRequest request;
    };

    ScriptedAdSdk();
    ~ScriptedAdSdk() override;

    void initialize(std::function<void(const InitStatus&)> onComplete) override;
    std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) override;
    void setGdprConsent(bool consent) override;
    void setDataUseConsent(DataUseConsent consent) override;
    void deliverEvents(double now) override;

    // ---- the test's word ----
    // Reports initialisation done with these adapters.
    void completeInitialization(InitStatus adapters);
    // Outcomes for the next loads of `unitId`, used one per load, in order.
    void scriptLoads(const std::string& unitId, std::vector<bool> outcomes);
    // Answers the oldest unanswered load of `unitId`; false when there is none.
    bool answerLoad(const std::string& unitId, bool success, AdError error = {3, "scripted", "No fill."});
    // The shown interstitial or rewarded video of `unitId` is dismissed.
    bool closeAd(const std::string& unitId);
    // The shown rewarded video of `unitId` pays out.
    bool earnReward(const std::string& unitId, AdReward reward = {"coins", 10.0});
    // The next show of a rewarded video of `unitId` fails.
    void failNextShow(const std::string& unitId, AdError error = {1, "scripted", "Show failed."});

    // ---- what happened ----
    int initializeCalls() const;
    const std::vector<Request>& requests() const;
    // Every call the game made, one line each: "create banner ca-1 Bottom", "load interstitial
    // ca-2", "show rewarded ca-3", "hide banner ca-1", "destroy banner ca-1", ...
    const std::vector<std::string>& calls() const;
    int count(const std::string& call) const;
    int pendingLoads(const std::string& unitId) const;
    const bool* gdprConsent() const;
    const DataUseConsent* dataUseConsent() const;
    // Shows of unit `unitId` that the SDK put on screen.
    int shown(const std::string& unitId) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The game's advert network when no real SDK is linked: adverts load after a short delay,
// fill at the set rate, and every request is recorded with its extras. A shown advert stays up
// until the window that draws it closes it (closeShowing), or, with autoCloseSeconds set, by
// itself after that long (headless runs).
class LocalAdNetwork : public AdSdk {
public:
    struct Settings {
        double loadDelaySeconds = 1.0;
        double fillRate = 1.0;          // share of loads that fill, 0..1
        double autoCloseSeconds = -1.0;  // below 0: wait for closeShowing
        std::uint32_t seed = 1;
        AdReward reward{"coins", 10.0};
    };
    struct Request {
        AdKind kind;
        std::string unitId;
        AdRequest request;
        double time;   // engine real time of the request
        bool filled;
    };
    struct Showing {
        AdKind kind;
        std::string unitId;
    };
    struct Banner {
        std::string unitId;
        AdPosition position;
    };

    LocalAdNetwork();
    explicit LocalAdNetwork(Settings settings);
    ~LocalAdNetwork() override;

    void initialize(std::function<void(const InitStatus&)> onComplete) override;
    std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) override;
    void setGdprConsent(bool consent) override;
    void setDataUseConsent(DataUseConsent consent) override;
    void deliverEvents(double now) override;

    const Settings& settings() const;
    const std::vector<Request>& requests() const;
    // The full-screen advert on display, if any.
    const Showing* showing() const;
    // Banners meant to be on screen now.
    std::vector<Banner> visibleBanners() const;
    // The window's side: the player dismisses the full-screen advert (a rewarded video that
    // was watched to its end pays out first).
    void closeShowing(bool watchedToEnd = true);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
