/*
 * Gives the process its data folder, whole-file reads and writes, link opening and seeded random
 * integers. File calls turn a name into a path through dataPath, which resolves the folder on
 * first need and caches it until setDataDir or reset. Links pass linkRefusal and are then logged
 * or handed to a child process, which stays in openers_ until reapOpeners or waitForOpeners
 * collects its exit status. The object is shared through app(), and its constructor sets its state
 * by calling reset.
 */
#include "platform/App.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Log.h"

// POSIX leaves the declaration of this variable to the program; spawnOpener passes it on so the
// child gets the same environment.
extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) { return std::strerror(error); }

std::string accountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so it is copied into the returned string before buffer is
    // destroyed.
    return found->pw_dir;
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

}  // namespace

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "busbot").string();
    // An empty HOME counts as unset and falls through to the password database.
    std::string base = home && *home ? std::string(home) : accountHome();
    if (base.empty()) return {};
    return (fs::path(base) / ".local" / "share" / "busbot").string();
}

std::string linkRefusal(std::string_view url) {
    if (!url.empty() && url.front() == '-') return "it starts with '-'";
    const std::size_t colon = url.find(':');
    // The colon > 0 test comes before url[0] is read, so an empty link or one like ":x" is refused
    // without touching a missing character. The first character must be a letter: "a1:x" passes,
    // "1a:x" does not.
    bool scheme = colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    for (std::size_t i = 1; scheme && i < colon; ++i) scheme = isSchemeChar(url[i]);
    if (!scheme) return "it has no scheme";
    return {};
}

App::App() { reset(); }

App::~App() = default;

void App::reset() {
    dataDirSetting_.clear();
    dataDir_.clear();
    dataDirResolved_ = false;
    quitRequested_ = false;
    headless_ = true;
    linkOpener_ = kDefaultLinkOpener;
    openedLinks_.clear();
    platform_ = kDefaultPlatform;
    identifier_ = kDefaultIdentifier;
    std::random_device rd;
    // random_device yields 32 bits per call, so two draws fill the 64-bit seed.
    seedRandom((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    preferences_.unload();
}

void App::setDataDir(const std::string& dir) {
    dataDirSetting_ = dir;
    dataDir_.clear();
    dataDirResolved_ = false;
    // The preferences live in the data folder, so what was loaded from the old folder must be
    // dropped.
    preferences_.unload();
}

const std::string& App::dataDir() {
    if (dataDirResolved_) return dataDir_;
    // Set before the work is done, so a failure is logged once and not retried until setDataDir or
    // reset clears the flag.
    dataDirResolved_ = true;
    std::string dir = dataDirSetting_;
    if (dir.empty()) dir = defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) {
        Log::error("No data folder: give --data-dir, or set XDG_DATA_HOME or HOME");
        return dataDir_;
    }
    std::error_code ec;
    fs::path path = fs::absolute(dir, ec);
    // Without a working absolute path the folder is used as it was given.
    if (ec) path = dir;
    dataDir_ = path.lexically_normal().string();
    fs::create_directories(dataDir_, ec);
    if (ec) Log::error("Could not create the data folder " + dataDir_ + ": " + ec.message());
    return dataDir_;
}

std::string App::dataPath(const std::string& name) {
    // An absolute name returns before dataDir() is called, so it neither needs nor creates the
    // data folder.
    if (fs::path(name).is_absolute()) return name;
    const std::string& dir = dataDir();
    if (dir.empty()) return {};
    return (fs::path(dir) / name).string();
}

bool App::fileExists(const std::string& name) {
    const std::string path = dataPath(name);
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::optional<std::string> App::readFile(const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string path = dataPath(name);
    if (path.empty()) return fail("no data folder");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errnoText(errno));
    struct stat st {};
    // Opening a directory for reading succeeds, so the type is checked on the open descriptor,
    // which also rules out the path changing between check and read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    std::string content;
    // The size is only a hint to save reallocations; the loop reads to end of file, so a file that
    // grew meanwhile is still read to its end.
    content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            const int e = errno;
            ::close(fd);
            return fail(errnoText(e));
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

bool App::writeFile(const std::string& name, std::string_view content, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::string path = dataPath(name);
    if (path.empty()) return fail("no data folder");
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // An error here is not reported on its own: if the folder is missing, the open below fails and
    // gives the reason.
    if (!parent.empty()) fs::create_directories(parent, ec);

    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // The process id keeps two processes writing the same name from sharing one.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errnoText(errno));
    std::size_t written = 0;
    // write may accept fewer bytes than asked, so each pass continues from where the last one
    // stopped.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(errnoText(e));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return fail(errnoText(e));
    }
    // rename replaces the target in one step, so a reader sees either the old content or the new.
    // On failure the old file stays and the temporary one is removed.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return fail(errnoText(e));
    }
    return true;
}

bool App::deleteFile(const std::string& name) {
    const std::string path = dataPath(name);
    std::error_code ec;
    // fs::remove would delete an empty directory, so directories are turned away first.
    // symlink_status does not follow links, so a link to a directory is itself removed and its
    // target stays.
    if (path.empty() || fs::is_directory(fs::symlink_status(path, ec))) return false;
    return fs::remove(path, ec);
}

bool App::openLink(const std::string& url) {
    reapOpeners();
    const std::string refusal = linkRefusal(url);
    if (!refusal.empty()) {
        Log::warning("Refused to open link \"" + url + "\": " + refusal);
        return false;
    }
    if (headless_) {
        Log::info("Open link: " + url);
    } else if (!spawnOpener(url)) {
        return false;
    }
    // Reached by headless and spawned links alike; a refused link or a failed spawn is not
    // recorded.
    openedLinks_.push_back(url);
    return true;
}

bool App::spawnOpener(const std::string& url) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    // A child inherits the signal mask, so an empty one is set to keep signals blocked here from
    // staying blocked in the opener.
    posix_spawnattr_setsigmask(&attr, &none);
    // Signals this process ignores (a broken pipe, say) must not stay ignored in the opener.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and the default set take effect only when their flags are given.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::string program = linkOpener_;
    // argv needs writable char pointers, hence the local copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawnp returns the error number instead of setting errno, so rc is what gets
        // translated.
        Log::warning("Could not open link \"" + url + "\": " + linkOpener_ + ": " + errnoText(rc));
        return false;
    }
    openers_.push_back({pid, url});
    return true;
}

// A normal exit with status 0 logs nothing.
void App::finishOpener(const Opener& opener, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        Log::warning("Could not open link \"" + opener.url + "\": " + linkOpener_ + " exited with status " +
                     std::to_string(WEXITSTATUS(status)));
    else if (WIFSIGNALED(status))
        Log::warning("Could not open link \"" + opener.url + "\": " + linkOpener_ + " ended by signal " +
                     std::to_string(WTERMSIG(status)));
}

void App::reapOpeners() {
    for (std::size_t i = 0; i < openers_.size();) {
        int status = 0;
        // Waiting on each known pid, not on -1, leaves other children of the process to their own
        // owners.
        const pid_t r = ::waitpid(openers_[i].pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        // r < 0 otherwise means someone else reaped it already (SIGCHLD ignored, say).
        if (r == openers_[i].pid) finishOpener(openers_[i], status);
        // The next opener moves into slot i, so i advances only when an entry is kept.
        openers_.erase(openers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void App::waitForOpeners() {
    for (const Opener& opener : openers_) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(opener.pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == opener.pid) finishOpener(opener, status);
    }
    openers_.clear();
}

void App::seedRandom(std::uint64_t seed) {
    seed_ = seed;
    random_.seed(seed);
}

int App::randomRange(int min, int max) {
    if (max <= min) return min;
    // Widening before subtracting avoids int overflow: -2000000000 to 2000000000 spans 4000000000.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejecting the low remainder keeps every value equally likely; the engine's own arithmetic
    // (not std::uniform_int_distribution) keeps a seed's sequence the same on every library.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t x;
    do {
        x = random_();
    } while (x < threshold);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(x % span));
}

App& app() {
    // Built on the first call, and C++ makes that initialization thread-safe; the methods
    // themselves take no lock.
    static App instance;
    return instance;
}

}  // namespace engine
