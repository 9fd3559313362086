/*
 * Carries advert events to the game's handlers through the frame loop, and implements two
 * stand-alone SDKs: one answered by test code, one that imitates a network with delays and a fill
 * rate. A load or show on an ad object goes to a State it shares with its SDK, which queues an
 * event; the pump later asks the installed SDK to run what is due. Ad objects own the State
 * jointly, so they can outlive the SDK, while the queue holds only weak life tokens of them.
 * Interstitials and rewarded videos need a successful load before each show, which uses it up.
 */
#include "platform/Adverts.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <random>

#include "platform/App.h"
#include "platform/Log.h"

namespace engine {

namespace {
// Events are stamped with the same unscaled clock that the pump passes to deliverEvents, and the
// two must stay the same. Without an engine the time is 0, so an undelayed event posted then is
// already due once an engine runs.
double engineNow() {
    Engine* e = Engine::tryCurrent();
    return e ? e->unscaledTime() : 0.0;
}

// Runs on each current() and install(), so an engine created after the SDK still gets its pump the
// next time the game asks for the SDK.
void ensurePump() {
    if (Engine* e = Engine::tryCurrent())
        if (!e->findService<AdEventPump>()) e->service<AdEventPump>();
}

// Compares the control blocks, not the pointers, so it still tells tokens apart after their
// objects are gone, when lock() would give null for both. Two empty tokens count as the same
// owner, which AdEventQueue::post relies on.
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

const char* positionName(AdPosition p) { return p == AdPosition::Top ? "Top" : "Bottom"; }

// Extras a=1 and b=2 give "a=1, b=2"; a request without extras gives "none".
std::string extrasText(const AdRequest& r) {
    std::string s;
    for (const auto& [k, v] : r.extras) {
        if (!s.empty()) s += ", ";
        s += k + "=" + v;
    }
    return s.empty() ? std::string("none") : s;
}

std::unique_ptr<AdSdk>& sdkSlot() {
    static std::unique_ptr<AdSdk> slot;
    return slot;
}
}  // namespace

const char* adKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    }
    // Reached only with a value outside the enum. The switch has no default, so a compiler can
    // warn when a new kind is added without a name.
    return "?";
}

// The first match wins when a key was added twice. The pointer leads into extras, so it holds only
// until that vector changes or the request goes away.
const std::string* AdRequest::extra(const std::string& key) const {
    for (const auto& [k, v] : extras)
        if (k == key) return &v;
    return nullptr;
}

// Appends without looking for the key, so duplicates stay in the request in the order they were
// added.
AdRequestBuilder& AdRequestBuilder::addExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::string AdError::toString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

void AdEventQueue::post(double due, std::weak_ptr<void> alive, std::function<void()> fn) {
    // An empty token and an expired one both report expired(), so the difference between "no
    // owner" and "owner gone" has to be recorded here, before alive is moved away. Without the
    // flag, the initialisation events, which have no owner, would be dropped.
    const bool guarded = !sameOwner(alive, std::weak_ptr<void>{});
    events_.push_back(Event{due, next_++, guarded, std::move(alive), std::move(fn)});
}

void AdEventQueue::deliver(double now) {
    // Due events leave the queue before the first handler runs. A handler may therefore post new
    // events without disturbing this loop, and those wait for the next call even if they are due
    // at once.
    std::vector<Event> due;
    for (auto it = events_.begin(); it != events_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = events_.erase(it);
        } else {
            ++it;
        }
    }
    // Earlier due times go first, and equal times keep the order of posting. Events (5.0, order
    // 7), (4.0, order 9) and (5.0, order 8) run as 9, 7, 8. The reward-before-closed order of
    // LocalAdNetwork depends on this tie rule.
    std::stable_sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    for (Event& e : due) {
        // Checked just before each call and not while collecting, because an earlier handler of
        // the same batch may have destroyed this event's ad object.
        if (e.guarded && e.alive.expired()) continue;
        try {
            e.fn();
        } catch (const std::exception& ex) {
            // A handler that throws a standard exception is reported, and the remaining events
            // still run.
            Engine::reportError(nullptr, "advert event", ex);
        }
    }
}

// Null when there is no SDK yet; unlike current(), it creates nothing.
AdSdk* AdSdk::installed() { return sdkSlot().get(); }

AdSdk& AdSdk::current() {
    if (!sdkSlot()) {
        // Without a window nobody closes a shown advert, so headless runs close it themselves.
        LocalAdNetwork::Settings settings;
        if (app().headless()) settings.autoCloseSeconds = 3.0;
        sdkSlot() = std::make_unique<LocalAdNetwork>(settings);
    }
    ensurePump();
    return *sdkSlot();
}

// The old SDK is destroyed by the assignment. Installing null empties the slot, so the next
// current() builds a local network.
void AdSdk::install(std::unique_ptr<AdSdk> sdk) {
    sdkSlot() = std::move(sdk);
    ensurePump();
}

void AdSdk::reset() { sdkSlot().reset(); }

void AdEventPump::frameUpdate(float) {
    // Uses installed() so that a frame in a game without adverts does not create an SDK as a side
    // effect.
    if (AdSdk* sdk = AdSdk::installed()) sdk->deliverEvents(engine_.unscaledTime());
}

// ---------------------------------------------------------------------------------------------
// Scripted SDK

struct ScriptedAdSdk::State {
    AdEventQueue queue;
    int initCalls = 0;
    std::function<void(const InitStatus&)> onInit;
    std::vector<Request> requests;
    std::vector<std::string> calls;
    // Outcomes not used yet, by unit; each load of the unit takes one from the front.
    std::map<std::string, std::deque<bool>> scripts;
    struct Pending {
        std::string unit;
        std::weak_ptr<void> alive;
        std::function<void(bool, const AdError&)> answer;
    };
    // Loads waiting for answerLoad, oldest first. The weak token lets an entry outlive its ad
    // object without keeping the object's life token alive.
    std::vector<Pending> pending;
    struct Open {
        std::string unit;
        AdKind kind;
        std::weak_ptr<void> alive;
        std::function<void()> close;
        std::function<void(const AdReward&)> reward;
    };
    // Full-screen adverts shown and not yet closed. The reward function is null for interstitials,
    // which is how earnReward passes over them.
    std::vector<Open> open;
    std::map<std::string, std::deque<AdError>> showFailures;
    std::map<std::string, int> shown;
    std::optional<bool> gdpr;
    std::optional<DataUseConsent> dataUse;

    void call(AdKind kind, const char* what, const std::string& unit, const char* tail = nullptr) {
        std::string line = std::string(what) + " " + adKindName(kind) + " " + unit;
        if (tail) line += std::string(" ") + tail;
        calls.push_back(std::move(line));
    }

    // Takes one of two routes. After scriptLoads(unit, {false, true}) the first load fails with
    // code 3, the second succeeds, and the third finds the script empty and waits in pending for
    // answerLoad. A scripted answer is still queued, so the handler never runs inside loadAd
    // itself.
    void startLoad(AdKind kind, const std::string& unit, const AdRequest& request, std::weak_ptr<void> alive,
                   std::function<void(bool, const AdError&)> answer) {
        call(kind, "load", unit);
        requests.push_back(Request{kind, unit, request});
        auto& script = scripts[unit];
        if (!script.empty()) {
            const bool ok = script.front();
            script.pop_front();
            queue.post(engineNow(), alive, [answer, ok] { answer(ok, AdError{3, "scripted", "No fill."}); });
        } else {
            pending.push_back(Pending{unit, std::move(alive), std::move(answer)});
        }
    }
};

namespace {

class ScriptedBanner final : public BannerView {
public:
    ScriptedBanner(std::shared_ptr<ScriptedAdSdk::State> s, std::string unit) : s_(std::move(s)), unit_(std::move(unit)) {}
    void loadAd(const AdRequest& request) override {
        if (!life_) return;
        // The callback holds a plain this, which stays valid only because life_ goes along as the
        // token: once destroy() or the destructor releases it, the queue drops the event. The
        // other ad classes here use the same pairing.
        s_->startLoad(AdKind::Banner, unit_, request, life_, [this](bool ok, const AdError& e) {
            if (ok) {
                if (onAdLoaded) onAdLoaded();
            } else if (onAdFailedToLoad) {
                onAdFailedToLoad(e);
            }
        });
    }
    void show() override {
        if (!life_) return;
        s_->call(AdKind::Banner, "show", unit_);
        // Banners count each show while alive, whether or not a load has succeeded; the
        // full-screen kinds count only shows that had a loaded advert.
        s_->shown[unit_] += 1;
    }
    void hide() override {
        if (life_) s_->call(AdKind::Banner, "hide", unit_);
    }
    void destroy() override {
        if (!life_) return;
        s_->call(AdKind::Banner, "destroy", unit_);
        life_.reset();
    }

private:
    std::shared_ptr<ScriptedAdSdk::State> s_;
    std::string unit_;
    // The char's value means nothing. Owning it marks the object as alive, and a null life_ also
    // marks it as destroyed for the methods that check it.
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

class ScriptedInterstitial final : public InterstitialAd {
public:
    ScriptedInterstitial(std::shared_ptr<ScriptedAdSdk::State> s, std::string unit) : s_(std::move(s)), unit_(std::move(unit)) {}
    void loadAd(const AdRequest& request) override {
        if (!life_) return;
        s_->startLoad(AdKind::Interstitial, unit_, request, life_, [this](bool ok, const AdError& e) {
            if (ok) {
                loaded_ = true;
                if (onAdLoaded) onAdLoaded();
            } else if (onAdFailedToLoad) {
                onAdFailedToLoad(e);
            }
        });
    }
    bool isLoaded() const override { return life_ && loaded_; }
    void show() override {
        if (!life_) return;
        s_->call(AdKind::Interstitial, "show", unit_);
        // The call is recorded before this check, so calls() lists attempts with nothing loaded
        // too, while shown() leaves them out.
        if (!loaded_) return;
        loaded_ = false;
        s_->shown[unit_] += 1;
        s_->queue.post(engineNow(), life_, [this] {
            if (onAdOpening) onAdOpening();
        });
        // Closing is only prepared here; the function runs when closeAd moves it into the queue.
        s_->open.push_back({unit_, AdKind::Interstitial, life_, [this] {
                                if (onAdClosed) onAdClosed();
                            },
                            nullptr});
    }
    void destroy() override {
        if (!life_) return;
        s_->call(AdKind::Interstitial, "destroy", unit_);
        life_.reset();
        loaded_ = false;
    }

private:
    std::shared_ptr<ScriptedAdSdk::State> s_;
    std::string unit_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    bool loaded_ = false;
};

class ScriptedRewarded final : public RewardedAd {
public:
    ScriptedRewarded(std::shared_ptr<ScriptedAdSdk::State> s, std::string unit) : s_(std::move(s)), unit_(std::move(unit)) {}
    void loadAd(const AdRequest& request) override {
        // No check of life_ is needed, since a rewarded video has no destroy() and its token lasts
        // exactly as long as the object.
        s_->startLoad(AdKind::Rewarded, unit_, request, life_, [this](bool ok, const AdError& e) {
            if (ok) {
                loaded_ = true;
                if (onAdLoaded) onAdLoaded();
            } else if (onAdFailedToLoad) {
                onAdFailedToLoad(e);
            }
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        s_->call(AdKind::Rewarded, "show", unit_);
        if (!loaded_) return;
        loaded_ = false;
        // A scripted failure is spent only by a show that had a loaded video. It uses up the load
        // as well, is not counted in shown, and leaves no open entry, so closeAd and earnReward do
        // not find this show.
        auto& failures = s_->showFailures[unit_];
        if (!failures.empty()) {
            AdError e = failures.front();
            failures.pop_front();
            s_->queue.post(engineNow(), life_, [this, e] {
                if (onAdFailedToShow) onAdFailedToShow(e);
            });
            return;
        }
        s_->shown[unit_] += 1;
        s_->open.push_back({unit_, AdKind::Rewarded, life_,
                            [this] {
                                if (onAdClosed) onAdClosed();
                            },
                            [this](const AdReward& r) {
                                if (onUserEarnedReward) onUserEarnedReward(r);
                            }});
    }

private:
    std::shared_ptr<ScriptedAdSdk::State> s_;
    std::string unit_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    bool loaded_ = false;
};

}  // namespace

ScriptedAdSdk::ScriptedAdSdk() : state_(std::make_shared<State>()) {}
ScriptedAdSdk::~ScriptedAdSdk() = default;

// Only keeps the callback; nothing is reported until completeInitialization. A second call
// replaces the first callback.
void ScriptedAdSdk::initialize(std::function<void(const InitStatus&)> onComplete) {
    state_->initCalls += 1;
    state_->calls.push_back("initialize");
    state_->onInit = std::move(onComplete);
}

std::unique_ptr<BannerView> ScriptedAdSdk::createBanner(const std::string& unitId, AdSize, AdPosition position) {
    state_->call(AdKind::Banner, "create", unitId, positionName(position));
    return std::make_unique<ScriptedBanner>(state_, unitId);
}

std::unique_ptr<InterstitialAd> ScriptedAdSdk::createInterstitial(const std::string& unitId) {
    state_->call(AdKind::Interstitial, "create", unitId);
    return std::make_unique<ScriptedInterstitial>(state_, unitId);
}

std::unique_ptr<RewardedAd> ScriptedAdSdk::createRewarded(const std::string& unitId) {
    state_->call(AdKind::Rewarded, "create", unitId);
    return std::make_unique<ScriptedRewarded>(state_, unitId);
}

void ScriptedAdSdk::setGdprConsent(bool consent) { state_->gdpr = consent; }
void ScriptedAdSdk::setDataUseConsent(DataUseConsent consent) { state_->dataUse = consent; }
void ScriptedAdSdk::deliverEvents(double now) { state_->queue.deliver(now); }

void ScriptedAdSdk::completeInitialization(InitStatus adapters) {
    // Copied and not moved, so the callback stays in place and a later completion can report
    // again, for instance with other adapter states. The empty token below makes the event
    // independent of any ad object.
    auto done = state_->onInit;
    if (!done) return;
    state_->queue.post(engineNow(), {}, [done, adapters = std::move(adapters)] { done(adapters); });
}

// New outcomes line up behind those not used yet.
void ScriptedAdSdk::scriptLoads(const std::string& unitId, std::vector<bool> outcomes) {
    auto& script = state_->scripts[unitId];
    script.insert(script.end(), outcomes.begin(), outcomes.end());
}

bool ScriptedAdSdk::answerLoad(const std::string& unitId, bool success, AdError error) {
    auto& pending = state_->pending;
    // Loads of ad objects destroyed since can no longer be answered.
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const auto& p) { return p.alive.expired(); }),
                  pending.end());
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->unit != unitId) continue;
        // The answer and the token are taken out first, because erase invalidates the iterator.
        // True means that the answer is queued; the handler runs at a later delivery.
        auto answer = std::move(it->answer);
        std::weak_ptr<void> alive = it->alive;
        pending.erase(it);
        state_->queue.post(engineNow(), alive, [answer, success, error] { answer(success, error); });
        return true;
    }
    return false;
}

bool ScriptedAdSdk::closeAd(const std::string& unitId) {
    auto& open = state_->open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        // Entries of ad objects already gone are passed over, so a newer advert of the same unit
        // can still be found.
        if (it->unit != unitId || it->alive.expired()) continue;
        auto close = std::move(it->close);
        std::weak_ptr<void> alive = it->alive;
        open.erase(it);
        state_->queue.post(engineNow(), alive, std::move(close));
        return true;
    }
    return false;
}

// The entry stays open after paying, so the advert can still be closed. Call this before closeAd,
// which removes the entry; if both are called in one frame, the reward is also delivered first.
bool ScriptedAdSdk::earnReward(const std::string& unitId, AdReward reward) {
    for (auto& o : state_->open) {
        if (o.unit != unitId || !o.reward || o.alive.expired()) continue;
        auto pay = o.reward;
        state_->queue.post(engineNow(), o.alive, [pay, reward] { pay(reward); });
        return true;
    }
    return false;
}

void ScriptedAdSdk::failNextShow(const std::string& unitId, AdError error) {
    state_->showFailures[unitId].push_back(std::move(error));
}

int ScriptedAdSdk::initializeCalls() const { return state_->initCalls; }
const std::vector<ScriptedAdSdk::Request>& ScriptedAdSdk::requests() const { return state_->requests; }
const std::vector<std::string>& ScriptedAdSdk::calls() const { return state_->calls; }
// Compares whole lines: "show banner" alone does not match "show banner ca-1".
int ScriptedAdSdk::count(const std::string& call) const {
    return static_cast<int>(std::count(state_->calls.begin(), state_->calls.end(), call));
}
// Expired entries are skipped here because answerLoad is what removes them, and it may not have
// run since.
int ScriptedAdSdk::pendingLoads(const std::string& unitId) const {
    int n = 0;
    for (const auto& p : state_->pending)
        if (p.unit == unitId && !p.alive.expired()) ++n;
    return n;
}
// Null means that consent was never set, which a plain bool could not tell from a refusal.
const bool* ScriptedAdSdk::gdprConsent() const { return state_->gdpr ? &*state_->gdpr : nullptr; }
const DataUseConsent* ScriptedAdSdk::dataUseConsent() const { return state_->dataUse ? &*state_->dataUse : nullptr; }
int ScriptedAdSdk::shown(const std::string& unitId) const {
    auto it = state_->shown.find(unitId);
    return it == state_->shown.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------------
// Local advert network

struct LocalAdNetwork::State {
    Settings settings;
    AdEventQueue queue;
    std::mt19937 random;
    std::vector<Request> requests;
    struct Live {
        AdKind kind;
        std::string unit;
        std::weak_ptr<void> alive;
        std::function<void()> close;
        std::function<void(const AdReward&)> reward;
    };
    // One full-screen advert at a time across all units; show() of both full-screen classes looks
    // here first.
    std::optional<Live> showing;
    // The public view of showing, kept separately so that showing() can return a pointer to it.
    // Its content counts only while showing is filled.
    Showing showingInfo{};
    struct BannerSlot {
        std::string unit;
        AdPosition position;
        std::weak_ptr<void> alive;
        // Points at the banner's own visible_ member, so the slot must be gone before the banner
        // is. The address also identifies the slot in forget().
        const bool* visible;
    };
    std::vector<BannerSlot> banners;
    std::optional<bool> gdpr;
    std::optional<DataUseConsent> dataUse;

    // The seed is read from the member, since s has been moved from by then. This needs settings
    // to be declared before random.
    explicit State(Settings s) : settings(std::move(s)), random(settings.seed) {}

    void load(AdKind kind, const std::string& unit, const AdRequest& request, std::weak_ptr<void> alive,
              std::function<void(bool, const AdError&)> answer) {
        std::uniform_real_distribution<double> roll(0.0, 1.0);
        // The outcome is settled at the request and merely delivered later. With a rate of 0.7 a
        // roll of 0.65 fills and one of 0.7 does not. Rates of 1 or more and of 0 or less draw no
        // number, so they do not advance the random sequence.
        const bool filled = settings.fillRate >= 1.0 || (settings.fillRate > 0.0 && roll(random) < settings.fillRate);
        const double now = engineNow();
        requests.push_back(Request{kind, unit, request, now, filled});
        Log::info(std::string("Advert request: ") + adKindName(kind) + " " + unit + " (extras: " + extrasText(request) +
                  ")");
        // With the default delay, a load requested at 12.0 s is answered in the first delivery at
        // or after 13.0 s.
        queue.post(now + settings.loadDelaySeconds, std::move(alive), [answer, filled] {
            answer(filled, AdError{3, "local", "No fill."});
        });
    }

    void open(Live live) {
        showing = std::move(live);
        showingInfo = Showing{showing->kind, showing->unit};
        if (settings.autoCloseSeconds >= 0.0) {
            std::weak_ptr<void> token = showing->alive;
            // An advert opened at 20.0 s with a 3 s limit closes at the first delivery from 23.0 s
            // on; the reward and closed events posted then go out one delivery later. The token is
            // compared so that this timer does not close an advert of another ad object. Closing
            // itself counts as watched, so a rewarded video pays.
            queue.post(engineNow() + settings.autoCloseSeconds, token, [this, token] {
                if (showing && sameOwner(showing->alive, token)) close(true);
            });
        }
    }

    void close(bool watched) {
        if (!showing) return;
        Live live = std::move(*showing);
        // The slot is freed before the events are queued, so the closed handler can show the next
        // advert at once.
        showing.reset();
        const double now = engineNow();
        if (watched && live.reward) {
            auto pay = live.reward;
            AdReward r = settings.reward;
            queue.post(now, live.alive, [pay, r] { pay(r); });
        }
        // Posted after the reward with the same due time, so onUserEarnedReward comes before
        // onAdClosed.
        queue.post(now, live.alive, std::move(live.close));
    }
};

namespace {

class LocalBanner final : public BannerView {
public:
    LocalBanner(std::shared_ptr<LocalAdNetwork::State> s, std::string unit, AdPosition position)
        : s_(std::move(s)), unit_(std::move(unit)) {
        s_->banners.push_back({unit_, position, life_, &visible_});
    }
    // The slot holds a pointer into this object, so it has to go even when destroy() was not
    // called. A second forget() finds nothing and does no harm.
    ~LocalBanner() override { forget(); }
    void loadAd(const AdRequest& request) override {
        if (!life_) return;
        s_->load(AdKind::Banner, unit_, request, life_, [this](bool ok, const AdError& e) {
            loaded_ = ok;
            if (ok) {
                if (onAdLoaded) onAdLoaded();
            } else if (onAdFailedToLoad) {
                onAdFailedToLoad(e);
            }
        });
    }
    // Only flips the flag that visibleBanners() reads through the slot. After destroy() the slot
    // is gone, so a late show has no effect on screen.
    void show() override { visible_ = true; }
    void hide() override { visible_ = false; }
    void destroy() override {
        forget();
        life_.reset();
        visible_ = false;
    }
    bool loaded() const { return loaded_; }

private:
    void forget() {
        auto& b = s_->banners;
        b.erase(std::remove_if(b.begin(), b.end(), [this](const auto& slot) { return slot.visible == &visible_; }), b.end());
    }
    std::shared_ptr<LocalAdNetwork::State> s_;
    std::string unit_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    bool visible_ = false;
    bool loaded_ = false;
};

class LocalInterstitial final : public InterstitialAd {
public:
    LocalInterstitial(std::shared_ptr<LocalAdNetwork::State> s, std::string unit) : s_(std::move(s)), unit_(std::move(unit)) {}
    void loadAd(const AdRequest& request) override {
        if (!life_) return;
        s_->load(AdKind::Interstitial, unit_, request, life_, [this](bool ok, const AdError& e) {
            // A failed reload clears an advert loaded earlier, whereas the scripted classes leave
            // their flag set after a failure.
            loaded_ = ok;
            if (ok) {
                if (onAdLoaded) onAdLoaded();
            } else if (onAdFailedToLoad) {
                onAdFailedToLoad(e);
            }
        });
    }
    bool isLoaded() const override { return life_ && loaded_; }
    void show() override {
        // While another advert is up, the call does nothing and the loaded advert is kept for a
        // later try. A rewarded video in the same position loses its load and reports a failure.
        if (!life_ || !loaded_ || s_->showing) return;
        loaded_ = false;
        // Queued before open(), so the opening event stays ahead of the closing timer even with a
        // limit of 0 s.
        s_->queue.post(engineNow(), life_, [this] {
            if (onAdOpening) onAdOpening();
        });
        s_->open({AdKind::Interstitial, unit_, life_, [this] {
                      if (onAdClosed) onAdClosed();
                  },
                  nullptr});
    }
    void destroy() override {
        life_.reset();
        loaded_ = false;
    }

private:
    std::shared_ptr<LocalAdNetwork::State> s_;
    std::string unit_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    bool loaded_ = false;
};

class LocalRewarded final : public RewardedAd {
public:
    LocalRewarded(std::shared_ptr<LocalAdNetwork::State> s, std::string unit) : s_(std::move(s)), unit_(std::move(unit)) {}
    void loadAd(const AdRequest& request) override {
        s_->load(AdKind::Rewarded, unit_, request, life_, [this](bool ok, const AdError& e) {
            loaded_ = ok;
            if (ok) {
                if (onAdLoaded) onAdLoaded();
            } else if (onAdFailedToLoad) {
                onAdFailedToLoad(e);
            }
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!loaded_) return;
        // Spent before the check for another advert, so the game must load again after
        // onAdFailedToShow too.
        loaded_ = false;
        if (s_->showing) {
            s_->queue.post(engineNow(), life_, [this] {
                if (onAdFailedToShow) onAdFailedToShow(AdError{2, "local", "Another advert is on screen."});
            });
            return;
        }
        s_->open({AdKind::Rewarded, unit_, life_,
                  [this] {
                      if (onAdClosed) onAdClosed();
                  },
                  [this](const AdReward& r) {
                      if (onUserEarnedReward) onUserEarnedReward(r);
                  }});
    }

private:
    std::shared_ptr<LocalAdNetwork::State> s_;
    std::string unit_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    bool loaded_ = false;
};

}  // namespace

LocalAdNetwork::LocalAdNetwork() : LocalAdNetwork(Settings{}) {}
LocalAdNetwork::LocalAdNetwork(Settings settings) : state_(std::make_shared<State>(std::move(settings))) {}
LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::initialize(std::function<void(const InitStatus&)> onComplete) {
    // The report waits as long as a load does and belongs to no ad object, hence the empty token.
    state_->queue.post(engineNow() + state_->settings.loadDelaySeconds, {}, [onComplete] {
        if (onComplete) onComplete(InitStatus{{"LocalAdNetwork", AdapterState::Ready}});
    });
}

std::unique_ptr<BannerView> LocalAdNetwork::createBanner(const std::string& unitId, AdSize, AdPosition position) {
    return std::make_unique<LocalBanner>(state_, unitId, position);
}

std::unique_ptr<InterstitialAd> LocalAdNetwork::createInterstitial(const std::string& unitId) {
    return std::make_unique<LocalInterstitial>(state_, unitId);
}

std::unique_ptr<RewardedAd> LocalAdNetwork::createRewarded(const std::string& unitId) {
    return std::make_unique<LocalRewarded>(state_, unitId);
}

void LocalAdNetwork::setGdprConsent(bool consent) { state_->gdpr = consent; }
void LocalAdNetwork::setDataUseConsent(DataUseConsent consent) { state_->dataUse = consent; }
void LocalAdNetwork::deliverEvents(double now) { state_->queue.deliver(now); }

const LocalAdNetwork::Settings& LocalAdNetwork::settings() const { return state_->settings; }
const std::vector<LocalAdNetwork::Request>& LocalAdNetwork::requests() const { return state_->requests; }

const LocalAdNetwork::Showing* LocalAdNetwork::showing() const {
    // An advert whose object has been destroyed no longer counts as on display. The returned
    // pointer leads into the shared state, and the next advert opened overwrites what it shows.
    if (!state_->showing || state_->showing->alive.expired()) return nullptr;
    return &state_->showingInfo;
}

// The result of the load plays no part: a banner is listed from show() until hide() or destroy().
// The token is tested before the pointer to the flag is followed.
std::vector<LocalAdNetwork::Banner> LocalAdNetwork::visibleBanners() const {
    std::vector<Banner> out;
    for (const auto& b : state_->banners)
        if (!b.alive.expired() && *b.visible) out.push_back({b.unit, b.position});
    return out;
}

void LocalAdNetwork::closeShowing(bool watchedToEnd) { state_->close(watchedToEnd); }

}  // namespace engine
