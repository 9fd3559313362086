/*
 * Turns the argument list into a RunOptions in one pass, then checks the combinations that only
 * make sense once every flag is known. The first problem stops the parse and leaves its message in
 * the result, and that message alone marks the result as failed; options read before it stay
 * filled in. Each flag either takes no value or fetches one through a shared helper, which may
 * also consume the following argument.
 */
#include "app/Options.h"

#include <charconv>

namespace busbot {

namespace {

// Succeeds only when the whole text is one number that fits T: "12x" leaves characters over, and a
// number too large for T sets ec.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    // from_chars would read "-5" into a signed type, so signs are turned away first and frames
    // can't become negative.
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    RunOptions& o = result.options;
    // Returns a copy of the result, so a caller can set the message and leave in one statement.
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Works on a copy, which is cut at the '='; args[i] stays whole for the messages about
        // unknown arguments.
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (flag.rfind("--", 0) == 0) {
            // Splits at the first '=' only, so --scene=a=b gives the value "a=b". Short flags are
            // not split: "-h=1" is an unknown flag.
            const std::size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag.resize(eq);
            }
        }
        // The flag's value: after '=' or the next argument; never empty.
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // Moving i on keeps the loop from reading the value again as an argument. A value
                // with one dash is taken here, so "--frames -5" fails later as a bad number, while
                // "--scene --headless" fails as a missing value.
                out = args[++i];
            } else {
                result.error = flag + " needs a value";
                return false;
            }
            // Catches "--scene=" as well as an empty next argument. An empty text means the
            // default, so accepting it would silently ignore the flag.
            if (out.empty()) {
                result.error = flag + " needs a value";
                return false;
            }
            return true;
        };
        // Refuses forms such as --headless=1. The message is already set when this returns false,
        // so the caller just returns the result.
        auto takesNoValue = [&] {
            if (inlineValue) result.error = flag + " takes no value";
            return !inlineValue;
        };

        std::string v;
        if (flag == "--headless") {
            if (!takesNoValue()) return result;
            o.headless = true;
        } else if (flag == "-h" || flag == "--help") {
            if (!takesNoValue()) return result;
            o.help = true;
        } else if (flag == "--has-player") {
            if (!takesNoValue()) return result;
            o.hasPlayer = true;
        } else if (flag == "--notifications") {
            if (!takesNoValue()) return result;
            o.notifications = true;
        } else if (flag == "--scene") {
            // A repeated flag overwrites the earlier value, so the last one wins.
            if (!value(o.scene)) return result;
        } else if (flag == "--scene-file") {
            if (!value(o.sceneFile)) return result;
        } else if (flag == "--frames") {
            if (!value(v)) return result;
            if (!parseNumber(v, o.frames)) return fail("--frames: '" + v + "' is not a whole number of frames (0 or more)");
            o.framesGiven = true;
        } else if (flag == "--screenshot") {
            if (!value(o.screenshot)) return result;
        } else if (flag == "--data-dir") {
            if (!value(o.dataDir)) return result;
        } else if (flag == "--seed") {
            // Parsed into a local first, so o.seed holds a value only after a good number; an
            // empty o.seed means no seed was asked for.
            std::uint64_t seed = 0;
            if (!value(v)) return result;
            if (!parseNumber(v, seed)) return fail("--seed: '" + v + "' is not a whole number (0 or more)");
            o.seed = seed;
        } else if (flag == "--log-level") {
            if (!value(v)) return result;
            if (v == "info") o.logLevel = engine::LogLevel::Info;
            else if (v == "warning") o.logLevel = engine::LogLevel::Warning;
            else if (v == "error") o.logLevel = engine::LogLevel::Error;
            else return fail("--log-level: '" + v + "' is not one of info, warning, error");
        } else if (flag == "--platform") {
            if (!value(o.platform)) return result;
        } else if (flag == "--app-id") {
            if (!value(o.applicationIdentifier)) return result;
        } else if (flag == "--assets") {
            if (!value(o.assetsDir)) return result;
        } else if (flag.rfind("-", 0) == 0) {
            // Also reached by a lone "-". An empty argument has no dash and is reported as
            // unexpected below.
            return fail("unknown flag '" + args[i] + "'");
        } else {
            return fail("unexpected argument '" + args[i] + "'");
        }
    }
    // Checked after the loop so the order of the flags doesn't matter. It applies to every command
    // line, so --help together with both scene flags is still an error.
    if (!o.scene.empty() && !o.sceneFile.empty()) return fail("give --scene or --scene-file, not both");
    if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs the window; leave out --headless");
    return result;
}

// The defaults are written out by hand here: a change to kDefaultFrames or to a fallback elsewhere
// needs the same change in this text.
std::string usageText() {
    return "usage: busbot [--headless] [--scene NAME | --scene-file PATH] [--frames N] [--data-dir DIR]\n"
           "              [--seed N] [--log-level info|warning|error] [--platform NAME] [--app-id ID]\n"
           "              [--assets DIR] [--screenshot PATH]\n"
           "       busbot --notifications [--data-dir DIR]\n"
           "\n"
           "  --headless          run without a window, logging to stderr (default: in a window, when the player is built)\n"
           "  --scene NAME        start from this scene of the build (default: the first scene of the build)\n"
           "  --scene-file PATH   start from this scene file; it takes the place of the build scene of the same name\n"
           "  --frames N          run N frames, then exit (headless: frames of 1/60 s, default 600;\n"
           "                      in a window: frames of real time, default until the window closes)\n"
           "  --data-dir DIR      the persistent data folder (default: $XDG_DATA_HOME/busbot, else ~/.local/share/busbot)\n"
           "  --seed N            seed of the random integers (default: a new seed every run)\n"
           "  --log-level LEVEL   lowest level of the log lines written (default: info)\n"
           "  --platform NAME     the running platform the game sees (default: Linux; the phone game reports Android)\n"
           "  --app-id ID         the application identifier (default: com.busbot.game)\n"
           "  --assets DIR        the assets folder (default: $BUSBOT_ASSETS, else assets/ of the source tree)\n"
           "  --screenshot PATH   in a window: write the last frame to PATH (.png or .bmp) on the way out\n"
           "  --notifications     list the pending reminder notifications (due time UTC, title, text) and exit\n"
           "  --has-player        exit 0 when the windowed player is built, 1 when not (for scripts)\n"
           "  -h, --help          show this text\n";
}

}  // namespace busbot
