// Sources, one-shots, looping, the master volume and muting, against both mixers: the null mixer of headless
// runs and the real SDL_mixer on SDL's dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/object/ContentLoader.h"
#include "platform/object/GameObject.h"
#include "support/EngineFixture.h"

namespace truck {
namespace {

using Backend = AudioSystem::Backend;

// A sine tone of the given length, written into dir/audio/<name>.wav.
std::filesystem::path WriteTone(const testing::TempDir& dir, const std::string& name, double seconds) {
  // Samples are 16-bit, so 8000 is about a quarter of full scale. The sample count is the length
  // times the rate, for example 2.0 s * 22050 = 44100.
  const int rate = 22050;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
  std::string error;
  const auto file = dir.path() / "audio" / (name + ".wav");
  EXPECT_TRUE(WriteWav16(file, samples, rate, 1, error)) << error;
  return file;
}

// The clips a test writes live in its own asset folder, made before the engine that reads it.
struct TestAssets {
  testing::TempDir assets_;
};

// Base classes are constructed in the order listed, so the asset folder exists when the engine
// fixture receives its path, and it is removed only after that fixture is gone. Swapping the bases
// would hand over the path of a folder not yet constructed.
class AudioTest : protected TestAssets,
                  public testing::EngineTest,
                  public ::testing::WithParamInterface<Backend> {
 protected:
  AudioTest() : EngineTest(assets_.path()) {}
  void SetUp() override {
    // The real mixer plays to SDL's silent driver, so these tests need no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver variable has to be set before this, because SDL reads it when its audio is
    // initialised.
    audio_ = &engine().AddSystem<AudioSystem>(engine(), GetParam());
    // Without this a fallback to the other mixer would go unnoticed and the same backend would be
    // tested twice.
    ASSERT_STREQ(audio_->backendName(), GetParam() == Backend::Sdl ? "SDL_mixer" : "null");
  }

  AudioSystem& audio() { return *audio_; }
  std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    return AudioClip::Load(WriteTone(assets_, name, seconds));
  }
  // Builds a source that starts silent, so that in these tests sound begins only with an explicit
  // Play or PlayOneShot.
  AudioSource& Source(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr, bool loop = false) {
    auto& s = Make(name).AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
  }
  // Lets sound play on: headless frames for the null mixer, real time as well for the device's thread.
  bool RunUntil(const std::function<bool()>& done) {
    // Gives up after 300 frames, which for the real mixer is at least 3 s of sleeping, so a sound
    // that never ends fails the test instead of hanging it. The condition is asked once before
    // each frame and once more at the end.
    for (int i = 0; i < 300; ++i) {
      if (done()) return true;
      Frames(1);
      if (GetParam() == Backend::Sdl) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  int Count(const std::function<bool(const AudioSystem::Sound&)>& match) {
    const auto playing = audio().Playing();
    return static_cast<int>(std::count_if(playing.begin(), playing.end(), match));
  }

  AudioSystem* audio_ = nullptr;
};

TEST_P(AudioTest, OneShotsOverlapEachOtherAndTheClipAndStopCutsThemAll) {
  AudioSource& source = Source("Radio", Clip("music", 2.0), true);
  const auto coin = Clip("coin", 1.0);
  source.Play();
  source.PlayOneShot(coin);
  source.PlayOneShot(coin, 0.5f);
  Frames(2);

  const auto playing = audio().Playing();
  ASSERT_EQ(playing.size(), 3u);
  EXPECT_EQ(Count([](const auto& s) { return s.oneShot && s.clip->name() == "coin"; }), 2);
  EXPECT_EQ(Count([](const auto& s) { return !s.oneShot && s.clip->name() == "music" && s.loop; }), 1);
  // Overlapping sounds need a channel each; on a shared one, the later sound would cut off the
  // earlier.
  EXPECT_NE(playing[0].channel, playing[1].channel);
  EXPECT_NE(playing[1].channel, playing[2].channel);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.playingCount(), 3);

  source.Stop();
  EXPECT_TRUE(audio().Playing().empty());
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.playingCount(), 0);
}

TEST_P(AudioTest, ChannelVolumeIsSourceVolumeTimesScaleTimesMaster) {
  AudioSource& source = Source("Horn", Clip("horn", 2.0), true);
  source.volume = 0.5f;
  source.Play();
  audio().SetMasterVolume(0.5f);                // reaches the sound already playing
  source.PlayOneShot(Clip("coin", 2.0), 0.8f);  // and new ones
  const float tolerance = 1.0f / 128;           // SDL_mixer's volume steps
  const auto volumeOf = [&](bool oneShot) {
    for (const auto& s : audio().Playing())
      if (s.oneShot == oneShot) return s.volume;
    // No volume is negative, so a sound that is missing altogether fails the comparison rather
    // than passing as silent.
    return -1.0f;
  };
  // The clip has 0.5 source * 0.5 master = 0.25, and the one-shot 0.5 source * 0.8 scale * 0.5
  // master = 0.2.
  EXPECT_NEAR(volumeOf(false), 0.25f, tolerance);
  EXPECT_NEAR(volumeOf(true), 0.2f, tolerance);

  source.volume = 1.0f;  // a field change reaches the channels by the end of the frame
  Frames(1);
  // With the source at 1.0 the clip becomes 1.0 * 0.5 = 0.5. The one-shot keeps the scale it was
  // started with: 1.0 * 0.8 * 0.5 = 0.4.
  EXPECT_NEAR(volumeOf(false), 0.5f, tolerance);
  EXPECT_NEAR(volumeOf(true), 0.4f, tolerance);

  // The master volume is clamped to 1, so the clip plays at 1.0 and not at 3.0.
  audio().SetMasterVolume(3.0f);
  EXPECT_EQ(audio().masterVolume(), 1.0f);
  EXPECT_NEAR(volumeOf(false), 1.0f, tolerance);
  audio().SetMasterVolume(0.0f);
  EXPECT_NEAR(volumeOf(false), 0.0f, tolerance);
  EXPECT_NEAR(volumeOf(true), 0.0f, tolerance);
}

TEST_P(AudioTest, MutingSilencesPlayingAndNewSoundsAndUnmutingRestoresTheMasterVolume) {
  AudioSource& source = Source("Radio", Clip("music", 2.0), true);
  source.Play();
  audio().SetMasterVolume(0.5f);
  const float tolerance = 1.0f / 128;

  audio().SetMuted(true);
  source.PlayOneShot(Clip("coin", 2.0));  // started while muted
  ASSERT_EQ(audio().Playing().size(), 2u);
  for (const auto& sound : audio().Playing()) EXPECT_NEAR(sound.volume, 0.0f, tolerance);
  // Muting is kept apart from the master volume. If it worked by setting that volume to 0, this
  // call would make the sounds audible again.
  audio().SetMasterVolume(0.8f);  // the player's setting still changes, unheard
  Frames(1);
  for (const auto& sound : audio().Playing()) EXPECT_NEAR(sound.volume, 0.0f, tolerance);
  EXPECT_EQ(audio().masterVolume(), 0.8f);

  audio().SetMuted(false);
  EXPECT_FALSE(audio().muted());
  // The sounds come back at the 0.8 chosen during the mute, not at the 0.5 that applied when it
  // began.
  for (const auto& sound : audio().Playing()) EXPECT_NEAR(sound.volume, 0.8f, tolerance);
}

TEST_P(AudioTest, LoopingClipPlaysOnPastItsLengthWhileAPlainOneEnds) {
  const auto beep = Clip("beep", 0.1);
  AudioSource& looping = Source("Engine", beep, true);
  AudioSource& once = Source("Bip", beep, false);
  looping.Play();
  once.Play();
  ASSERT_TRUE(once.isPlaying());
  // Asserted, because the looping source is only worth checking once the plain one, started from
  // the same clip, has ended.
  ASSERT_TRUE(RunUntil([&] { return !once.isPlaying(); })) << "a 0.1 s clip never ended";
  // Several lengths more, so the loop has wrapped more than once.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunUntil([&, n = 0]() mutable { return ++n > 12; }));
  // Each wait above ends on its 13th question, after 12 frames. At 60 frames a second that is 0.2
  // s, so the three waits cover 0.6 s, or six lengths of the 0.1 s clip. The real mixer sleeps at
  // least 0.36 s meanwhile.
  EXPECT_TRUE(looping.isPlaying());
  ASSERT_EQ(audio().Playing().size(), 1u);
  const double remaining = audio().Playing()[0].remaining;
  EXPECT_GT(remaining, 0.0);
  // The time remaining counts within the current pass of the loop, so it never exceeds one clip
  // length; the small margin absorbs rounding.
  EXPECT_LE(remaining, beep->length() + 1e-9);
}

TEST_P(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
  AudioSource& radio = Source("Radio", Clip("music", 2.0), true);
  AudioSource& horn = Source("Horn", Clip("horn", 2.0), true);
  radio.Play();
  horn.Play();
  // The same clip plays as loop and as one-shot, so destroying the source has to silence two
  // channels, not just one.
  horn.PlayOneShot(horn.clip);
  ASSERT_EQ(audio().Playing().size(), 3u);

  radio.gameObject().SetActive(false);
  EXPECT_FALSE(radio.isPlaying());
  {
    LogCapture log;
    radio.Play();  // an inactive source stays silent and says why
    EXPECT_TRUE(log.ContainsError("Radio"));
  }
  Destroy(&horn.gameObject());
  // The destruction is given a frame to take effect before the channels are counted. An empty list
  // also confirms that the refused Play on the radio started nothing.
  Frames(1);
  EXPECT_TRUE(audio().Playing().empty());
}

TEST_P(AudioTest, PlayOnAwakePlaysWhenTheSourceIsEnabled) {
  auto& object = Make("Ambience");
  // The object is inactive while the component is set up. On an active one the source would be
  // enabled as it was added, before it had a clip to play.
  object.SetActive(false);
  auto* source = &object.AddComponent<AudioSource>();
  source->clip = Clip("wind", 2.0);
  source->loop = true;
  EXPECT_FALSE(source->isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(source->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Mixers, AudioTest, ::testing::Values(Backend::Null, Backend::Sdl),
                         [](const auto& info) {
                           return info.param == Backend::Sdl ? "SdlMixer" : "NullMixer";
                         });

// ---- content and the device ----

class AudioContentTest : protected TestAssets, public testing::EngineTest {
 protected:
  AudioContentTest() : EngineTest(assets_.path()) {}
};

TEST_F(AudioContentTest, ClipFieldsNameAnAssetPathAndBadOnesAreErrorsNamingIt) {
  WriteTone(assets_, "door", 0.3);
  // This file exists but holds no audio, which separates the error for an undecodable clip from
  // the one for a missing file.
  assets_.Write("audio/notes.wav", "this is not a sound");
  struct Case {
    Json clip;
    std::string error;  // empty: loads
  };
  // A null clip is valid content and means a source without a clip, whereas a number is a type
  // error.
  const Case cases[] = {
      {"audio/door.wav", ""},
      {"audio/click.wav", ""},  // generated by the build, found in the generated folder
      {nullptr, ""},
      {"audio/missing.wav", "no audio clip at 'audio/missing.wav'"},
      {"audio/notes.wav", "audio clip 'audio/notes.wav' cannot be loaded"},
      {42, "expected an audio clip path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip.dump());
    const Json objects = Json::parse(R"([{"name": "Speaker", "children": [{"name": "Cone", "components": [
        {"type": "AudioSource", "loop": true, "volume": 0.5}]}]}])");
    Json withClip = objects;
    // The source sits on a child object so that the error has to give the path Speaker/Cone and
    // not just the object's own name.
    withClip[0]["children"][0]["components"][0]["clip"] = c.clip;
    LogCapture log;
    ContentLoader loader(world(), engine().resources());
    const bool built = loader.BuildObjects(*world().activeScene(), withClip, "scenes/Garage.json");
    if (c.error.empty()) {
      EXPECT_TRUE(built);
      EXPECT_TRUE(log.Errors().empty());
    } else {
      EXPECT_FALSE(built);
      // One bad field must give exactly one error, with no follow-up messages from later steps of
      // the build.
      ASSERT_EQ(log.Errors().size(), 1u);
      EXPECT_TRUE(log.ContainsError(c.error)) << log.Errors()[0];
      EXPECT_TRUE(log.ContainsError("scenes/Garage.json")) << log.Errors()[0];
      EXPECT_TRUE(log.ContainsError("Speaker/Cone")) << log.Errors()[0];
    }
  }
  // Both sources naming the same file share one clip.
  EXPECT_EQ(AudioClip::Load(assets_.path() / "audio/door.wav"),
            AudioClip::Load(assets_.path() / "audio/../audio/door.wav"));
}

TEST_F(AudioContentTest, WithoutAWorkingDriverTheDeviceFallsBackToTheDummyOneAndSaysSoOnce) {
  // A driver that does not exist fails the way a machine without a sound card does.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Capturing starts before the system is added, because the fallback is reported while the device
  // is being opened.
  LogCapture log;
  auto& audio = engine().AddSystem<AudioSystem>(engine(), AudioSystem::Backend::Sdl);
  EXPECT_STREQ(audio.backendName(), "SDL_mixer");
  // Running without sound is a normal condition, so the fallback is logged as something less than
  // an error.
  EXPECT_TRUE(log.Errors().empty());
  const auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const LogLine& l) { return l.text.find("dummy driver") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace truck
