// The truckgame executable: parses the command line, sets up the engine, starts the first scene and runs
// the frame loop, headless (fixed frame time, scripted input) or in a window.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/Log.h"

namespace {

constexpr const char* kFirstScene = "Launch";

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "truckgame";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "truckgame";
  return std::filesystem::current_path() / "truckgame-data";
}

std::filesystem::path DefaultAssetDir() {
  if (const char* env = std::getenv("TRUCKGAME_ASSETS"); env && *env) return env;
  return TRUCK_ASSET_DIR;
}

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
};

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
  frames->excludes(seconds);
  cli.add_option("--dt", o.dt, "Frame time in seconds of headless frames")
      ->check(CLI::Range(1e-4, 1.0))
      ->capture_default_str();
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: the user's data folder)");
  cli.add_option("--asset-dir", o.assetDir, "Folder of the game's content");
  cli.add_option("--seed", o.seed, "Seed of the random numbers")->capture_default_str();
  cli.add_option("--script", o.script, "Timed input events (JSON)")->check(CLI::ExistingFile);
  cli.add_option("--report", o.report, "Write a JSON summary here at exit");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a success; every other parse problem exits with 2 after CLI11's message.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  std::optional<truck::ScriptedInput> script;
  if (!o.script.empty()) {
    std::string error;
    script = truck::ScriptedInput::FromFile(o.script, error);
    if (!script) {
      std::cerr << "truckgame: " << error << "\n";
      return 2;
    }
  }

  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!o.headless && !hasDisplay) {
    truck::log::Info("no display found: running headless");
    o.headless = true;
  }
  if (!o.headless) {
    // The window arrives with the renderer; until then every run is headless.
    truck::log::Info("windowed play is not available in this build: running headless");
    o.headless = true;
  }

  truck::EngineOptions options;
  options.headless = o.headless;
  options.frameTime = o.dt;
  options.assetRoot = o.assetDir.empty() ? DefaultAssetDir() : std::filesystem::path(o.assetDir);
  options.extraAssetRoots.push_back(TRUCK_GENERATED_ASSET_DIR);
  options.dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
  options.seed = o.seed;
  std::error_code ec;
  if (!std::filesystem::is_directory(options.assetRoot, ec)) {
    std::cerr << "truckgame: no content folder at " << options.assetRoot << "\n";
    return 2;
  }

  truck::Engine engine(std::move(options));
  if (script) engine.SetInputSource(std::make_unique<truck::ScriptedInput>(std::move(*script)));
  if (!engine.resources().SceneExists(o.scene)) {
    std::cerr << "truckgame: no scene named '" << o.scene << "' in " << engine.resources().root() << "\n";
    return 2;
  }
  if (!engine.scenes().LoadSceneNow(o.scene)) {
    std::cerr << "truckgame: the scene '" << o.scene << "' failed to load (see the log)\n";
    return 1;
  }

  std::uint64_t limit = UINT64_MAX;
  if (o.frames) limit = *o.frames;
  if (o.seconds) limit = static_cast<std::uint64_t>(*o.seconds / o.dt + 0.5);
  const std::uint64_t run = engine.RunFrames(limit);

  std::cout << "truckgame: " << run << " frames, " << engine.clock().time() << " s of game time, scenes:";
  for (const std::string& s : engine.scenes().loadedSceneNames()) std::cout << " " << s;
  std::cout << ", " << truck::log::ErrorCount() << " errors\n";
  if (!o.report.empty() && !WriteReport(o.report, engine, run)) {
    std::cerr << "truckgame: cannot write the report to " << o.report << "\n";
    return 1;
  }
  return 0;
}
