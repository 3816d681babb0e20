#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <thread>

#include "platform/media/VideoPlayer.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using namespace std::chrono_literals;

// The clip: 2 s of 160 x 90 at 10 frames a second, H.264 in MP4.
constexpr int kClipFrames = 20;
constexpr double kClipFrameRate = 10;

VideoPlayer::Bytes ReadFixture(const std::string& name) {
  std::ifstream in(SourceDir() / "tests/fixtures/vast" / name, std::ios::binary);
  return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
}

// Polls until the condition holds; false if it never does within a generous bound.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 5000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return condition();
}

TEST(VideoPlayer, ProbeReadsTheClipsLengthAndSize) {
  VideoInfo info;
  std::string error;
  ASSERT_TRUE(VideoPlayer::Probe(ReadFixture("clip.mp4"), info, error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(info.width, 160);
  EXPECT_EQ(info.height, 90);
  EXPECT_NEAR(info.duration, 2.0, 0.05);
}

// Playback between frame times: at t the frames due are those at 0, 0.1, ... <= t. Each call may hand out
// only those, and once the decoder has caught up it hands out the newest of them.
TEST(VideoPlayer, FramesAdvanceWithPlaybackAndNeverRunAhead) {
  struct Case {
    int maxWidth, width, height;
  };
  for (const Case c : {Case{960, 160, 90}, Case{80, 80, 45}}) {
    SCOPED_TRACE(c.maxWidth);
    std::string error;
    const auto player = VideoPlayer::Open(ReadFixture("clip.mp4"), error, c.maxWidth);
    ASSERT_NE(player, nullptr) << error;
    EXPECT_EQ(player->info().width, 160);
    EXPECT_FALSE(player->finished());

    std::set<std::uint64_t> seen;
    PicturePtr last;
    for (int step = 0; step <= kClipFrames + 5; ++step) {
      const double seconds = step == 0 ? 0.0 : (step - 0.5) / kClipFrameRate;
      const auto due = static_cast<std::size_t>(std::min(step == 0 ? 1 : step, kClipFrames));
      const bool caughtUp = Eventually([&] {
        const PicturePtr frame = player->FrameAt(seconds);
        if (frame) {
          seen.insert(frame->id());
          last = frame;
        }
        EXPECT_LE(seen.size(), due) << "a frame handed out before its time at " << seconds << " s";
        return seen.size() == due;
      });
      ASSERT_TRUE(caughtUp) << "at " << seconds << " s";
      ASSERT_EQ(last->width(), c.width);
      ASSERT_EQ(last->height(), c.height);
      EXPECT_EQ(last->pixels().size(), static_cast<std::size_t>(c.width * c.height * 4));
      // The same picture until a later frame is due.
      EXPECT_EQ(player->FrameAt(seconds), last);
    }
    EXPECT_TRUE(Eventually([&] { return player->finished(); }));
    EXPECT_EQ(player->FrameAt(100), last);
  }
}

TEST(VideoPlayer, StopsPromptlyWhenDestroyedMidway) {
  std::string error;
  auto player = VideoPlayer::Open(ReadFixture("clip.mp4"), error);
  ASSERT_NE(player, nullptr) << error;
  ASSERT_TRUE(Eventually([&] { return player->FrameAt(0.05) != nullptr; }));
  // The decoder is waiting for room ahead of playback; destruction must wake and join it.
  player.reset();
}

TEST(VideoPlayer, BytesThatAreNoVideoAreRefused) {
  const auto clip = ReadFixture("clip.mp4");
  const auto bytes = [](std::vector<std::uint8_t> v) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(v));
  };
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(4096);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  struct Case {
    const char* name;
    VideoPlayer::Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"no bytes", nullptr},
      {"empty", bytes({})},
      {"noise", bytes(noise)},
      {"the first 100 bytes of the clip", bytes({clip->begin(), clip->begin() + 100})},
      {"a picture", ReadFixture("picture.png")},
      {"a VAST document", ReadFixture("inline-video.xml")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoInfo info;
    std::string error;
    EXPECT_FALSE(VideoPlayer::Probe(c.bytes, info, error));
    EXPECT_NE(error, "");
    EXPECT_EQ(VideoPlayer::Open(c.bytes, error), nullptr);
    EXPECT_NE(error, "");
  }
}

// Cut or overwritten anywhere, the clip either probes or is refused; a player made of it plays to its end.
TEST(VideoPlayer, DamagedClipsNeverCrashOrHang) {
  const auto clip = ReadFixture("clip.mp4");
  std::mt19937 random(11);
  int refused = 0;
  for (int percent = 5; percent < 100; percent += 10) {
    const std::size_t at = clip->size() * static_cast<std::size_t>(percent) / 100;
    std::vector<std::uint8_t> cut(clip->begin(), clip->begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<std::uint8_t> overwritten = *clip;
    for (std::size_t i = at; i < std::min(at + 256, overwritten.size()); ++i)
      overwritten[i] = static_cast<std::uint8_t>(random());
    for (auto damaged : {std::move(cut), std::move(overwritten)}) {
      SCOPED_TRACE(::testing::Message() << percent << "%, " << damaged.size() << " bytes");
      const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(damaged));
      VideoInfo info;
      std::string error;
      if (!VideoPlayer::Probe(bytes, info, error)) {
        EXPECT_NE(error, "");
        ++refused;
      }
      if (auto player = VideoPlayer::Open(bytes, error)) {
        EXPECT_TRUE(Eventually([&] {
          player->FrameAt(100);
          return player->finished();
        }));
      }
    }
  }
  // Cutting off the frames at least is noticed.
  EXPECT_GT(refused, 0);
}

TEST(VideoPlayer, PlaysTheContainerTypesAdServersDeliver) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"video/mp4", true},
      {"VIDEO/MP4", true},
      {"video/webm; codecs=\"vp8\"", true},
      {"video/quicktime", true},
      {"application/x-mpegURL", false},
      {"application/javascript", false},
      {"image/png", false},
      {"", false},
  };
  for (const auto& [type, plays] : cases) EXPECT_EQ(VideoPlayer::PlaysType(type), plays) << type;
}

}  // namespace
}  // namespace truck::testing
