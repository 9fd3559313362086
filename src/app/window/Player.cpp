/*
 * Carries the game from scene load to exit code. Setup runs in a fixed order: the scene, SDL, the
 * window, the GL context, then the renderer and sound, and a failure before the sound stage ends
 * the run with an error code. Each turn of the loop then feeds input to the engine, steps it,
 * updates the sound, draws and presents. The Window object is declared before the renderer and the
 * sound, so C++ destroys those two first, while the context and SDL still exist.
 */
#include "app/window/Player.h"

#include <algorithm>
#include <memory>

#include <GLES2/gl2.h>
#include <SDL.h>

#include "app/Runner.h"
#include "app/player/MiniMapOverlay.h"
#include "app/player/SceneShapes.h"
#include "app/player/ScreenUI.h"
#include "app/window/AudioOut.h"
#include "app/window/InputPump.h"
#include "app/window/Renderer.h"
#include "platform/App.h"
#include "platform/Log.h"

namespace busbot {

namespace {

// A stall (a breakpoint, a dragged window) advances the game by at most this much.
constexpr float kMaxFrameSeconds = 0.1f;
// The first frame has no earlier frame to measure from, so it gets a nominal step of a sixtieth of
// a second.
constexpr float kFirstFrameSeconds = 1.0f / 60.0f;

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// SDL's window and GL context, released in the right order on every way out.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set only when the audio subsystem started; it gates both opening the sound output and
    // shutting the subsystem down.
    bool audio = false;
    // Each step checks what was actually reached, so a return halfway through setup releases just
    // that much. The context goes before its window, and SDL itself last.
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_Quit();
    }
    // Size in pixels, for the viewport and the screenshot. On a high-DPI display it can exceed
    // size(): a 1280x720 window at scale 2 gives 2560x1440.
    glm::ivec2 drawable() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {w, h};
    }
    glm::vec2 size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
};

}  // namespace

// Without a frame limit on the command line, frames keeps its default of -1 and the run is
// unlimited.
int runWindowed(const RunOptions& o, engine::Engine& engine, const std::string& startScene) {
    PlayerSettings s;
    if (o.framesGiven) s.frames = o.frames;
    s.screenshot = o.screenshot;
    return runPlayer(engine, startScene, s);
}

int runPlayer(engine::Engine& eng, const std::string& startScene, const PlayerSettings& settings) {
    // Comes before any SDL call, so a scene that fails to load ends the run without a window
    // appearing.
    if (!loadStartScene(eng, startScene)) return kExitStart;

    // Touches are routed by the UI themselves; no mouse events made up from them, or the reverse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::error(sdlError("Player: SDL could not start"));
        return kExitFailed;
    }
    // SDL is running from here on, and this object's destructor shuts it down on every return
    // below.
    Window w;
    // Started apart from the other subsystems so that a machine without sound still gets the game.
    w.audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!w.audio) engine::Log::warning(sdlError("Audio: SDL audio could not start; the game runs silent"));

    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w.window = SDL_CreateWindow("Busbot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        engine::Log::error(sdlError("Player: no window"));
        return kExitFailed;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        engine::Log::error(sdlError("Player: no OpenGL ES 2 context"));
        return kExitFailed;
    }
    SDL_GL_SetSwapInterval(1);
    engine::Log::info(std::string("Player: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    auto renderer = std::make_unique<Renderer>();
    std::string error;
    if (!renderer->init(&error)) {
        engine::Log::error("Player: " + error);
        return kExitFailed;
    }
    AudioOut audio;
    if (w.audio) audio.open();
    InputPump input;
    PointerRouter router;
    engine::App& app = engine::app();

    // Without vsync the loop would spin; it waits out the rest of a display refresh instead.
    SDL_DisplayMode mode{};
    // Falls back to 60 when the display mode can't be read or reports its rate as 0, which also
    // keeps the division below from dividing by zero.
    const int refresh = SDL_GetWindowDisplayMode(w.window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 ticksPerFrame = ticksPerSecond / static_cast<Uint64>(refresh);

    auto drawFrame = [&] {
        // The mini-map goes under the rest of the UI, so popups and menus cover it.
        std::vector<UIQuad> quads = buildMiniMapQuads(eng);
        std::vector<UIQuad> ui = buildUIQuads(eng, router);
        quads.insert(quads.end(), ui.begin(), ui.end());
        renderer->draw(eng, sceneShapes(eng), quads, w.drawable());
    };

    int frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    try {
        // A negative limit never stops the loop; a limit of 0 skips it altogether.
        while (settings.frames < 0 || frames < settings.frames) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) input.handle(e, eng, router, w.size());
            // A quit from the window leaves before another step is run, while a quit from the
            // game, tested at the end of the loop, lets its last frame be presented first.
            if (input.quitRequested()) break;

            const Uint64 now = SDL_GetPerformanceCounter();
            const float real = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(ticksPerSecond));
            last = now;
            // The clamp turns a stall of 2 seconds into a step of 0.1, so the game falls behind
            // real time rather than jumping ahead.
            eng.frame(frames == 0 ? kFirstFrameSeconds : std::clamp(real, 0.0f, kMaxFrameSeconds));
            ++frames;
            app.reapOpeners();
            audio.update(eng);
            drawFrame();
            SDL_GL_SwapWindow(w.window);
            if (app.quitRequested()) break;

            const Uint64 spent = SDL_GetPerformanceCounter() - now;
            // At 60 Hz with a billion ticks per second a frame has 16,666,666 ticks; if 10,000,000
            // are spent, the rest comes to 6 ms, rounded down. When the swap already waited for
            // vsync, little or nothing is left.
            if (spent < ticksPerFrame) SDL_Delay(static_cast<Uint32>((ticksPerFrame - spent) * 1000 / ticksPerSecond));
        }
    } catch (const std::exception& e) {
        engine::Log::error("Player stopped at frame " + std::to_string(frames + 1) + ": " + e.what());
        return kExitFailed;
    }

    int code = kExitOk;
    if (!settings.screenshot.empty()) {
        // What the last frame showed, drawn once more into the back buffer and read back.
        drawFrame();
        // The pixels must be read before any swap, because the back buffer's content is undefined
        // after one.
        if (!writeImage(settings.screenshot, renderer->readPixels(w.drawable()), &error)) {
            engine::Log::error("Screenshot: " + error);
            code = kExitFailed;
        } else {
            engine::Log::info("Screenshot: " + settings.screenshot);
        }
    }
    engine::Log::info("Player finished after " + std::to_string(frames) + " frames in scene '" + eng.activeSceneName() +
                      "'" + (app.quitRequested() ? " (the game quit)" : ""));
    // Frees the GL objects while the context is still current.
    renderer.reset();
    return code;
}

}  // namespace busbot
