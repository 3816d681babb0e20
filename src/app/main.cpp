// The truckgame executable: parses the command line, sets up the engine, starts the first scene and runs
// the frame loop, headless (fixed frame time, scripted input) or in a window.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "ads/AdServices.h"
#include "mission/Autoplay.h"
#include "platform/engine/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/DrivingInput.h"

namespace {

constexpr const char* kFirstScene = "Launch";

// The first variable that is set and not empty wins: with only HOME=/home/user the result is
// /home/user/.local/share/truckgame. With neither, the saves go below the folder the game was
// started from.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "truckgame";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "truckgame";
  return std::filesystem::current_path() / "truckgame-data";
}

// The environment variable goes before the folder fixed at build time; main calls this only when
// --asset-dir is absent, so that option goes before both.
std::filesystem::path DefaultAssetDir() {
  if (const char* env = std::getenv("TRUCKGAME_ASSETS"); env && *env) return env;
  return TRUCK_ASSET_DIR;
}

// Filled in by the command line parser. The initial values are the defaults, and several are shown
// in the help text, while an empty optional means that the option was not given.
struct Options {
  bool headless = false;
  std::string scene = kFirstScene;
  std::optional<std::uint64_t> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  std::string dataDir;
  std::string assetDir;
  std::uint64_t seed = 1;
  std::string script;
  std::string report;
  std::vector<double> screenshotAt;
  std::string screenshotDir = "screenshots";
  std::optional<std::int32_t> autoplay;
  std::string autoplayRoute;
  bool campaign = false;
  bool developer = false;
  std::vector<int> windowSize;  // width, height; empty: the window's default
};

// Replaces the file's former content. A file that cannot be opened leaves the stream failed, which
// is what the false result reports.
bool WriteReport(const std::string& file, truck::Engine& engine, std::uint64_t frames) {
  nlohmann::json report;
  report["frames"] = frames;
  report["gameTime"] = engine.clock().time();
  report["unscaledTime"] = engine.clock().unscaledTime();
  report["scenes"] = engine.scenes().loadedSceneNames();
  report["errors"] = truck::log::ErrorCount();
  report["quit"] = engine.quitRequested();
  std::ofstream out(file);
  out << report.dump(2) << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"Truck mission game"};
  cli.add_flag("--headless", o.headless, "Run without a window: fixed frame time, no sound or pixels");
  cli.add_option("--scene", o.scene, "Scene to start in")->capture_default_str();
  auto* frames =
      cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::Range(1.0, 1e12));
  auto* seconds = cli.add_option("--seconds", o.seconds, "Stop after this many seconds of frames")
                      ->check(CLI::Range(1e-3, 1e9));
  // At most one of the two limits can be given, so the loop setup below never has to choose
  // between them.
  frames->excludes(seconds);
  cli.add_option("--dt", o.dt, "Frame time in seconds of headless frames")
      ->check(CLI::Range(1e-4, 1.0))
      ->capture_default_str();
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: the user's data folder)");
  cli.add_option("--asset-dir", o.assetDir, "Folder of the game's content");
  cli.add_option("--seed", o.seed, "Seed of the random numbers")->capture_default_str();
  cli.add_option("--script", o.script, "Timed input events (JSON)")->check(CLI::ExistingFile);
  cli.add_option("--report", o.report, "Write a JSON summary here at exit");
  cli.add_option("--screenshot-at", o.screenshotAt, "Windowed: save a PNG of the frame at these seconds")
      ->delimiter(',')
      ->check(CLI::Range(0.0, 1e9));
  cli.add_option("--screenshot-dir", o.screenshotDir, "Folder of the numbered screenshots")
      ->capture_default_str();
  auto* autoplay =
      cli.add_option("--autoplay", o.autoplay, "Play this level (1-30) by itself, print the outcome and quit")
          ->check(CLI::Range(1, 30));
  cli.add_option("--autoplay-route", o.autoplayRoute, "With --autoplay: drive this route file instead")
      ->check(CLI::ExistingFile)
      ->needs(autoplay);
  cli.add_flag("--autoplay-campaign", o.campaign,
               "Play the levels in order in one save from the first one, print the first level that cannot "
               "be won or played and quit")
      ->excludes(autoplay);
  // The 'x' splits one argument into two values, so 1280x720 arrives as width 1280 and height 720.
  cli.add_option("--window-size", o.windowSize, "Windowed: the window's width and height in pixels")
      ->expected(2)
      ->delimiter('x')
      ->check(CLI::Range(320, 16384));
  cli.add_flag("--developer", o.developer,
               "Developer shortcuts: L starts the level's cut scene, N puts the truck on the end point, Tab "
               "switches between normal and fast time");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a success; every other parse problem exits with 2 after CLI11's message.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  // Read before the window and the engine are made, so a bad script ends the run early with the
  // usage code 2.
  std::optional<truck::ScriptedInput> script;
  if (!o.script.empty()) {
    std::string error;
    script = truck::ScriptedInput::FromFile(o.script, error);
    if (!script) {
      std::cerr << "truckgame: " << error << "\n";
      return 2;
    }
  }

  // Either variable is enough, X11 or Wayland; only its presence is tested, not whether a display
  // answers. Window::Create below covers a display that does not.
  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!o.headless && !hasDisplay) {
    truck::log::Info("no display found: running headless");
    o.headless = true;
  }
  // A window when there is a display; a run that cannot open one goes on headless.
  std::unique_ptr<truck::Window> window;
  if (!o.headless) {
    truck::WindowSettings settings;
    settings.title = "Truck Missions";
    if (o.windowSize.size() == 2) {
      settings.width = o.windowSize[0];
      settings.height = o.windowSize[1];
    }
    // Failure changes o.headless as well as leaving window null, because the engine options below
    // are taken from that flag.
    window = truck::Window::Create(settings);
    if (!window) {
      truck::log::Info("no window could be opened: running headless");
      o.headless = true;
    }
  }

  truck::EngineOptions options;
  options.headless = o.headless;
  options.frameTime = o.dt;
  options.assetRoot = o.assetDir.empty() ? DefaultAssetDir() : std::filesystem::path(o.assetDir);
  options.extraAssetRoots.push_back(TRUCK_GENERATED_ASSET_DIR);
  options.dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
  options.seed = o.seed;
  // The error_code overload answers false instead of throwing when the path cannot be examined, so
  // that case ends in the same message as a missing folder.
  std::error_code ec;
  if (!std::filesystem::is_directory(options.assetRoot, ec)) {
    std::cerr << "truckgame: no content folder at " << options.assetRoot << "\n";
    return 2;
  }

  // The options are moved away here, so later code asks the engine for the content root. The
  // window is declared earlier and therefore destroyed after the engine, whose renderer is given a
  // reference to it.
  truck::Engine engine(std::move(options));
  engine.app().SetDeveloperMode(o.developer);
  // The UI draws after the 3D frame, so it is added after the renderer; headless it still routes
  // scripted clicks.
  if (window) engine.AddSystem<truck::RenderSystem>(engine, *window);
  engine.AddSystem<truck::UiSystem>(engine);
  // The ad networks' waterfalls and the ad settings, before the first scene's ad components wake.
  truck::InstallAdServices(engine, truck::AdSettings::LoadAsset(engine.resources()));
  // A script takes the place of keyboard and mouse even in a window. Headless without a script, no
  // input source is set here.
  if (script)
    engine.SetInputSource(std::make_unique<truck::ScriptedInput>(std::move(*script)));
  else if (window)
    engine.SetInputSource(std::make_unique<truck::SdlInput>());
  if (window && truck::SdlInput::Current()) {
    // The autoplay driver holds the analog controls itself; a pad would fight it.
    if (!o.autoplay && !o.campaign)
      truck::DrivingInput::SetAnalogSource([] {
        return truck::DrivingInput::Analog{truck::SdlInput::Throttle(), truck::SdlInput::Brake(),
                                           truck::SdlInput::Steering()};
      });
    // The listener holds the window pointer by reference, so that variable must live as long as
    // events are delivered. Key repeats are skipped, or holding F11 would switch fullscreen on and
    // off continually.
    truck::SdlInput::Current()->AddEventListener([&window](const SDL_Event& e) {
      window->HandleEvent(e);
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
        window->SetFullscreen(!window->fullscreen());
    });
  }
  // Checked apart from loading so that a mistyped name exits with 2, like other bad arguments,
  // while a scene that exists but fails to load exits with 1.
  if (!engine.resources().SceneExists(o.scene)) {
    std::cerr << "truckgame: no scene named '" << o.scene << "' in " << engine.resources().root() << "\n";
    return 2;
  }
  if (!engine.scenes().LoadSceneNow(o.scene)) {
    std::cerr << "truckgame: the scene '" << o.scene << "' failed to load (see the log)\n";
    return 1;
  }
  if (o.campaign && !truck::Autoplay::InstallCampaign()) {
    std::cerr << "truckgame: the autoplay driver could not be made (see the log)\n";
    return 1;
  }
  // Levels are counted from 1 on the command line and from 0 inside: --autoplay 1 passes 0 and 30
  // passes 29. The route is an empty string unless --autoplay-route was given.
  if (o.autoplay && !truck::Autoplay::Install(*o.autoplay - 1, o.autoplayRoute)) {
    std::cerr << "truckgame: the autoplay driver could not be made (see the log)\n";
    return 1;
  }

  // Without an option the limit is so high that it is never reached in practice.
  std::uint64_t limit = UINT64_MAX;
  if (o.frames) limit = *o.frames;
  // Adding 0.5 before the cut rounds to the nearest frame: 2 seconds at 1/60 is 120 frames, even
  // if the division lands just below 120. Windowed frames vary in length, so there the loop
  // compares the clock instead.
  if (o.seconds && !window) limit = static_cast<std::uint64_t>(*o.seconds / o.dt + 0.5);
  std::uint64_t run = 0;
  // Sorting lets nextShot walk the list once: 5,2 becomes 2,5, and without it the 2 would wait
  // behind the 5.
  std::sort(o.screenshotAt.begin(), o.screenshotAt.end());
  std::size_t nextShot = 0;
  if (window) {
    // Windowed frames take the real time they took, capped so a stall does not leap the game ahead.
    auto last = std::chrono::steady_clock::now();
    // Windowed, --seconds counts real seconds; --frames counts frames.
    const double until = o.seconds ? *o.seconds : 1e300;
    // Whichever comes first ends the run: the frame limit, the time limit or a quit request.
    while (run < limit && engine.clock().unscaledTime() < until && !engine.quitRequested()) {
      const auto now = std::chrono::steady_clock::now();
      // After a stall of 3 seconds the game moves on by 0.1 seconds only. The unscaled clock is
      // fed from this value, so screenshot times and --seconds also fall behind real time then.
      const double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
      last = now;
      // A loop rather than a single test, because one long frame can pass several requested times;
      // each of them still gets its own save.
      while (nextShot < o.screenshotAt.size() && engine.clock().unscaledTime() >= o.screenshotAt[nextShot]) {
        engine.GetSystem<truck::RenderSystem>()->SaveScreenshot(o.screenshotDir);
        ++nextShot;
      }
      // Two clock readings can be equal, which would give a frame of no length; such a frame
      // counts as 1/60 second.
      engine.Frame(dt > 0 ? dt : 1.0 / 60.0);
      ++run;
    }
  } else {
    // RunFrames gives back the number of frames it ran, which the summary and the report use.
    run = engine.RunFrames(limit);
  }

  std::cout << "truckgame: " << run << " frames, " << engine.clock().time() << " s of game time, scenes:";
  for (const std::string& s : engine.scenes().loadedSceneNames()) std::cout << " " << s;
  std::cout << ", " << truck::log::ErrorCount() << " errors\n";
  // An unwritten report makes the run exit with 1, whatever code the game itself asked for.
  if (!o.report.empty() && !WriteReport(o.report, engine, run)) {
    std::cerr << "truckgame: cannot write the report to " << o.report << "\n";
    return 1;
  }
  return engine.app().exitCode();
}
