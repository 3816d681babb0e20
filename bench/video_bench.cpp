// Cost of video creatives: probing a clip (container, stream and first frame), opening it for playback (the
// main thread's share), and decoding a 1280 x 720 clip to RGBA pictures at the player's widths (1280: as
// it is; 960: the default limit, scaled down).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/media/VideoPlayer.h"

namespace {

using namespace truck;

// 2 s of 1280 x 720 at 10 frames a second, H.264 in MP4, beside the tests' other ad fixtures.
constexpr int kClipFrames = 20;

VideoPlayer::Bytes WideClip() {
  const auto file =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/vast/clip-1280.mp4";
  std::ifstream in(file, std::ios::binary);
  return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
}

void BM_VideoProbe(benchmark::State& state) {
  log::SetConsoleEnabled(false);
  const auto clip = WideClip();
  for (auto _ : state) {
    VideoInfo info;
    std::string error;
    if (!VideoPlayer::Probe(clip, info, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_VideoProbe)->Unit(benchmark::kMillisecond);

// What the main thread pays to start playback; decoding starts on the player's thread.
void BM_VideoOpen(benchmark::State& state) {
  log::SetConsoleEnabled(false);
  const auto clip = WideClip();
  for (auto _ : state) {
    std::string error;
    auto player = VideoPlayer::Open(clip, error);
    if (!player) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.PauseTiming();
    player.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VideoOpen)->Unit(benchmark::kMillisecond);

// Frames decoded and scaled per second: playback always asks past the end, so the decoder never waits.
void BM_VideoDecodeFrames(benchmark::State& state) {
  log::SetConsoleEnabled(false);
  const auto clip = WideClip();
  const int maxWidth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::string error;
    const auto player = VideoPlayer::Open(clip, error, maxWidth);
    if (!player) {
      state.SkipWithError(error.c_str());
      return;
    }
    while (!player->finished()) {
      benchmark::DoNotOptimize(player->FrameAt(1e9));
      std::this_thread::yield();
    }
  }
  state.SetItemsProcessed(state.iterations() * kClipFrames);
}
BENCHMARK(BM_VideoDecodeFrames)->Arg(1280)->Arg(960)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
