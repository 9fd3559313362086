#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/Preferences.h"

namespace engine {

// The data folder when none is given on the command line: $XDG_DATA_HOME/busbot (an absolute
// XDG_DATA_HOME only), else $HOME/.local/share/busbot, else the account's home folder from the
// password database. Empty when none of them is known. The arguments are the variables' values
// (null for unset), so tests can try every order.
std::string defaultDataDir(const char* xdgDataHome, const char* home);

// Why a link may not be handed to the opener; empty when it may. A link needs a scheme
// ("https:", "market:", ...) and must not start with '-', which the opener would read as an option.
std::string linkRefusal(std::string_view url);

// Services of the running application: the data folder and its files, quit, links, the running
// platform, the application identifier, random integers and the preference store. One per
// process, reached with engine::app(); the runner configures it from the command line, tests
// reset it and point it at a temporary folder (tests/support/TempApp.h).
class App {
public:
    static constexpr const char* kDefaultPlatform = "Linux";
    static constexpr const char* kDefaultIdentifier = "com.busbot.game";
    static constexpr const char* kDefaultLinkOpener = "xdg-open";

    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Back to the state of a fresh process: no data folder chosen, no quit, no links, default
    // platform and identifier, headless, a new random seed, preferences not loaded.
    void reset();

    // ---- the persistent data folder ----
    // An explicit folder (--data-dir); empty means the default. Takes effect on the next use.
    void setDataDir(const std::string& dir);
    // The folder, created on first use. A folder that cannot be made is logged once as an
    // error; the file operations below then fail.
    const std::string& dataDir();
    // A relative name is a name inside the data folder; an absolute path stays as it is.
    std::string dataPath(const std::string& name);

    // ---- whole files (relative names inside the data folder, or full paths) ----
    bool fileExists(const std::string& name);
    // The whole content, or nothing for a missing or unreadable file (`error` says why).
    std::optional<std::string> readFile(const std::string& name, std::string* error = nullptr);
    // Replaces the whole file. The new content goes to a temporary file beside it that is then
    // renamed over the old one, so a crash mid-write never leaves a half-written file.
    bool writeFile(const std::string& name, std::string_view content, std::string* error = nullptr);
    // True when a file was there and is now gone.
    bool deleteFile(const std::string& name);

    // ---- quit ----
    // Asks the runner or player to end its loop after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- links ----
    // Headless runs (the default until the player turns it off) log "Open link: <url>" instead of
    // opening the link. Otherwise the link goes to the opener as its only argument, never through
    // a shell. A refused link logs a warning and returns false.
    bool openLink(const std::string& url);
    // Every link accepted by openLink since the last reset, in order.
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    bool headless() const { return headless_; }
    void setHeadless(bool headless) { headless_ = headless; }
    // The program that opens links (searched on PATH).
    void setLinkOpener(const std::string& program) { linkOpener_ = program; }
    const std::string& linkOpener() const { return linkOpener_; }
    // Reaps finished openers without waiting (no zombies); the frame loop calls it every frame,
    // openLink too. An opener that failed is logged as a warning.
    void reapOpeners();
    // Waits for every running opener (tests, shutdown).
    void waitForOpeners();
    std::size_t runningOpeners() const { return openers_.size(); }

    // ---- running platform and application identifier ----
    const std::string& platform() const { return platform_; }
    void setPlatform(const std::string& platform) { platform_ = platform; }
    const std::string& applicationIdentifier() const { return identifier_; }
    void setApplicationIdentifier(const std::string& id) { identifier_ = id; }

    // ---- random integers ----
    void seedRandom(std::uint64_t seed);
    std::uint64_t randomSeed() const { return seed_; }
    // Uniform in [min, max); min itself when max <= min.
    int randomRange(int min, int max);

    // ---- preferences (kept in "preferences.json" in the data folder) ----
    Preferences& preferences() { return preferences_; }

private:
    struct Opener {
        pid_t pid;
        std::string url;
    };
    bool spawnOpener(const std::string& url);
    void finishOpener(const Opener& opener, int status);

    std::string dataDirSetting_;
    std::string dataDir_;
    bool dataDirResolved_ = false;
    bool quitRequested_ = false;
    bool headless_ = true;
    std::string linkOpener_ = kDefaultLinkOpener;
    std::vector<std::string> openedLinks_;
    std::vector<Opener> openers_;
    std::string platform_ = kDefaultPlatform;
    std::string identifier_ = kDefaultIdentifier;
    std::uint64_t seed_ = 0;
    std::mt19937_64 random_;
    Preferences preferences_;
};

// The application of this process.
App& app();

}  // namespace engine
