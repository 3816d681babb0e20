// The clips the build synthesises: present, readable, of a sensible length and level, reproducible, and
// the engine loop seamless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioClip.h"
#include "support/EngineFixture.h"

namespace truck {
namespace {

// The clips come from the build directory, so the build has to have generated them before these
// tests run.
std::filesystem::path Generated() {
  return std::filesystem::path(TRUCK_BINARY_DIR) / "generated" / "audio";
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Both bounds are inclusive and in seconds. The name is the file name without its extension and
// must also be the name the decoded clip reports.
struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
};
// Interface sounds are short; jingles and the engine's start take longer.
constexpr Expected kClips[] = {
    {"click", 0.01, 0.1},         {"coin_pick", 0.1, 0.6},
    {"purchase", 0.2, 1.0},       {"level_complete", 0.6, 2.5},
    {"coins_counting", 0.3, 1.5}, {"bip", 0.03, 0.2},
    {"beep", 0.1, 0.5},           {"hit", 0.1, 0.6},
    {"cash_deducted", 0.2, 1.0},  {"checkpoint", 0.2, 1.0},
    {"engine_start", 0.8, 2.5},   {"route_started", 0.3, 1.2},
    {"route_finished", 0.5, 2.0}, {"engine_loop", 0.5, 2.0},
    {"horn", 0.3, 1.5},           {"door", 0.3, 1.2},
    {"car_horn", 0.3, 1.2},       {"whistle", 0.5, 1.5},
};

TEST(GeneratedClipsTest, EveryClipIsAMonoWavOfSensibleLengthAndLevel) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    std::string error;
    const auto clip = AudioClip::Decode(Generated() / (std::string(e.name) + ".wav"), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), e.name);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GE(clip->length(), e.minSeconds);
    EXPECT_LE(clip->length(), e.maxSeconds);
    int peak = 0;
    for (const std::int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The peak must lie above 8191, a quarter of full scale, and below 32767. A sample of -32768
    // counts as 32768, which int can hold, and so is also reported as clipped.
    EXPECT_GT(peak, 32767 / 4) << "too quiet to hear";
    EXPECT_LT(peak, 32767) << "clipped";
  }
}

TEST(GeneratedClipsTest, OneShotClipsStartAndEndInSilence) {
  // A clip that starts or stops away from zero clicks; the engine loop is checked on its own below.
  for (const Expected& e : kClips) {
    if (std::string_view(e.name) == "engine_loop") continue;
    SCOPED_TRACE(e.name);
    std::string error;
    const auto clip = AudioClip::Decode(Generated() / (std::string(e.name) + ".wav"), error);
    ASSERT_TRUE(clip) << error;
    // 200 is about 0.6% of full scale, a step too small to be heard as a click.
    EXPECT_LE(std::abs(clip->samples().front()), 200);
    EXPECT_LE(std::abs(clip->samples().back()), 200);
  }
}

TEST(GeneratedClipsTest, EngineLoopJoinsItsEndToItsStartWithoutAClick) {
  std::string error;
  const auto clip = AudioClip::Decode(Generated() / "engine_loop.wav", error);
  ASSERT_TRUE(clip) << error;
  const auto& s = clip->samples();
  EXPECT_LE(std::abs(s.front()), 655);  // 2% of full scale
  EXPECT_LE(std::abs(s.back()), 655);
  // The step from the last sample back to the first is no bigger than steps within the clip.
  int largestStep = 0;
  // The samples are promoted to int before subtracting, so even a jump across the full 16-bit
  // range does not overflow.
  for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
  // A constant clip would pass the comparison above with 0 <= 0; this makes sure the loop really
  // contains a signal.
  EXPECT_GT(largestStep, 0);
}

TEST(GeneratedClipsTest, TheGeneratorWritesTheSameBytesEveryRun) {
  testing::TempDir out;
  // The generator writes into a fresh folder given as its argument, so the build's own clips stay
  // untouched for the comparison.
  const std::string command = std::string(TRUCK_BINARY_DIR) + "/tools/audiogen " + out.path().string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    const std::string file = std::string(e.name) + ".wav";
    EXPECT_EQ(Bytes(out.path() / file), Bytes(Generated() / file));
  }
  // The folder was empty, so the number of files is the number of clips generated. A clip added to
  // the generator fails here until it gets a row in the table.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), std::ssize(kClips))
      << "the generator makes clips this test does not know";
}

TEST(GeneratedClipsTest, ContentFindsGeneratedClipsByAssetPath) {
  // The engine fixture is a GoogleTest class whose TestBody is pure virtual. Giving it an empty
  // body lets this plain test create one as a local object, though GoogleTest does not call SetUp
  // on it.
  struct Engine : testing::EngineTest {
    void TestBody() override {}
  } fixture;
  const std::filesystem::path found = fixture.engine().resources().FindAsset("audio/engine_loop.wav");
  ASSERT_FALSE(found.empty());
  const auto clip = AudioClip::Load(found);
  ASSERT_TRUE(clip);
  // Comparing the pointers tests identity: a second decode with equal samples would fail.
  EXPECT_EQ(clip, AudioClip::Load(found)) << "loaded once, shared after";
}

}  // namespace
}  // namespace truck
