// Synthesises the game's sound clips from code, so a fresh checkout has its sounds without downloading
// anything: 16-bit mono WAV files at 22050 Hz, the same bytes on every run (fixed seeds, own noise).
//
//   audiogen <output folder>      writes <output folder>/<name>.wav for every clip below
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

Buffer Silence(double seconds) {
  return Buffer(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0);
}

// Deterministic white noise in -1..1 (xorshift), identical on every compiler and library.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Partials of a timbre: (multiple of the fundamental, relative amplitude).
using Timbre = std::vector<std::pair<double, double>>;
const Timbre kSine = {{1, 1}};
const Timbre kSquare = {{1, 1}, {3, 1.0 / 3}, {5, 1.0 / 5}, {7, 1.0 / 7}, {9, 1.0 / 9}};  // band-limited
const Timbre kBell = {{1, 1}, {2.01, 0.45}, {3.0, 0.25}, {4.2, 0.12}, {5.4, 0.06}};
const Timbre kChime = {{1, 1}, {2, 0.3}, {3, 0.12}};

struct Tone {
  double start = 0;     // seconds into the clip
  double length = 0.1;  // seconds
  double freq = 440;    // Hz at the start
  double freqEnd = 0;   // Hz at the end (a glide); 0 keeps freq
  double amp = 0.5;
  double attack = 0.004;  // seconds of linear rise
  double decay = 0;       // exponential time constant in seconds; 0 holds the level
  const Timbre* timbre = &kSine;
};

void Add(Buffer& b, const Tone& t) {
  const auto first = static_cast<std::size_t>(std::lround(t.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(t.length * kRate));
  const double end = t.freqEnd > 0 ? t.freqEnd : t.freq;
  double phase = 0;
  for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double f = t.freq + (end - t.freq) * (time / t.length);
    double env = t.attack > 0 ? std::min(1.0, time / t.attack) : 1.0;
    if (t.decay > 0) env *= std::exp(-time / t.decay);
    // A short release so a tone cut at its length does not click.
    env *= std::min(1.0, (t.length - time) / 0.003);
    double v = 0;
    for (const auto& [mult, a] : *t.timbre) v += a * std::sin(phase * mult);
    b[first + i] += t.amp * env * v;
    phase += kTau * f / kRate;
  }
}

struct Burst {
  double start = 0, length = 0.05, amp = 0.5, decay = 0.02;
  double smooth = 0.0;  // one-pole low-pass: 0 bright hiss .. 0.95 dull rumble
  std::uint32_t seed = 1;
};

void Add(Buffer& b, const Burst& n) {
  Noise noise(n.seed);
  const auto first = static_cast<std::size_t>(std::lround(n.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(n.length * kRate));
  double low = 0;
  for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
    const double time = static_cast<double>(i) / kRate;
    low = n.smooth * low + (1 - n.smooth) * noise.Next();
    const double env =
        std::min(1.0, time / 0.001) * std::exp(-time / n.decay) * std::min(1.0, (n.length - time) / 0.003);
    b[first + i] += n.amp * env * low;
  }
}

// Fades the ends to silence and scales the loudest sample to peak.
void Finish(Buffer& b, double peak, double fadeIn = 0.002, double fadeOut = 0.01) {
  const double in = fadeIn * kRate, out = fadeOut * kRate;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double fromEnd = static_cast<double>(b.size() - 1 - i);
    b[i] *= std::min({1.0, static_cast<double>(i) / in, fromEnd / out});
  }
  double max = 0;
  for (double v : b) max = std::max(max, std::abs(v));
  if (max > 0)
    for (double& v : b) v *= peak / max;
}

// ---- the clips ----

Buffer Click() {
  Buffer b = Silence(0.035);
  Add(b, Burst{.length = 0.035, .amp = 0.6, .decay = 0.004, .seed = 11});
  Add(b, Tone{.length = 0.035, .freq = 2200, .amp = 0.5, .attack = 0.0005, .decay = 0.006});
  Finish(b, 0.7, 0.0005, 0.004);
  return b;
}

Buffer CoinPick() {
  Buffer b = Silence(0.35);
  Add(b, Tone{.length = 0.07, .freq = 988, .amp = 0.5, .decay = 0.2, .timbre = &kChime});
  Add(b, Tone{.start = 0.07, .length = 0.28, .freq = 1319, .amp = 0.5, .decay = 0.09, .timbre = &kChime});
  Finish(b, 0.8);
  return b;
}

Buffer Purchase() {
  // A register drawer's rattle, then its bell.
  Buffer b = Silence(0.7);
  Add(b, Burst{.length = 0.08, .amp = 0.5, .decay = 0.03, .smooth = 0.5, .seed = 21});
  Add(b, Burst{.start = 0.05, .length = 0.06, .amp = 0.4, .decay = 0.02, .smooth = 0.3, .seed = 22});
  Add(b, Tone{.start = 0.1, .length = 0.6, .freq = 2093, .amp = 0.45, .decay = 0.18, .timbre = &kBell});
  Add(b, Tone{.start = 0.1, .length = 0.6, .freq = 2637, .amp = 0.3, .decay = 0.15, .timbre = &kBell});
  Finish(b, 0.8);
  return b;
}

Buffer LevelComplete() {
  // A rising major arpeggio that lands on a held chord.
  Buffer b = Silence(1.4);
  const double notes[] = {523.25, 659.25, 783.99};
  for (int i = 0; i < 3; ++i)
    Add(b, Tone{.start = 0.13 * i,
                .length = 0.25,
                .freq = notes[i],
                .amp = 0.4,
                .decay = 0.2,
                .timbre = &kChime});
  for (double f : {1046.5, 783.99, 659.25, 523.25})
    Add(b, Tone{.start = 0.39,
                .length = 1.0,
                .freq = f,
                .amp = 0.25,
                .attack = 0.01,
                .decay = 0.45,
                .timbre = &kChime});
  Finish(b, 0.8, 0.002, 0.05);
  return b;
}

Buffer CoinsCounting() {
  // A quick run of small coin ticks, each a little higher, as a total counts up.
  Buffer b = Silence(0.75);
  for (int i = 0; i < 12; ++i) {
    const double f = 1500 + 40.0 * i;
    Add(b, Tone{.start = 0.055 * i,
                .length = 0.06,
                .freq = f,
                .amp = 0.4,
                .attack = 0.001,
                .decay = 0.018,
                .timbre = &kChime});
    Add(b, Burst{.start = 0.055 * i, .length = 0.01, .amp = 0.15, .decay = 0.002, .seed = 31u + i});
  }
  Finish(b, 0.75);
  return b;
}

Buffer Bip() {
  Buffer b = Silence(0.09);
  Add(b, Tone{.length = 0.09, .freq = 1200, .amp = 0.5, .attack = 0.003});
  Finish(b, 0.6);
  return b;
}

Buffer Beep() {
  Buffer b = Silence(0.28);
  Add(b, Tone{.length = 0.28, .freq = 880, .amp = 0.5, .attack = 0.004, .timbre = &kSquare});
  Finish(b, 0.65, 0.002, 0.02);
  return b;
}

Buffer Hit() {
  // A dull thud with a crunch on top.
  Buffer b = Silence(0.35);
  Add(b, Tone{.length = 0.35, .freq = 130, .freqEnd = 40, .amp = 0.8, .attack = 0.001, .decay = 0.09});
  Add(b, Burst{.length = 0.2, .amp = 0.6, .decay = 0.04, .smooth = 0.7, .seed = 41});
  Add(b, Burst{.length = 0.05, .amp = 0.3, .decay = 0.012, .seed = 42});
  Finish(b, 0.9, 0.0005, 0.03);
  return b;
}

Buffer CashDeducted() {
  // Two falling notes: money gone.
  Buffer b = Silence(0.55);
  Add(b, Tone{.length = 0.2, .freq = 660, .amp = 0.4, .decay = 0.3, .timbre = &kSquare});
  Add(b, Tone{.start = 0.2,
              .length = 0.35,
              .freq = 440,
              .freqEnd = 415,
              .amp = 0.4,
              .decay = 0.25,
              .timbre = &kSquare});
  Finish(b, 0.7, 0.002, 0.04);
  return b;
}

Buffer Checkpoint() {
  Buffer b = Silence(0.6);
  Add(b, Tone{.length = 0.6, .freq = 1568, .amp = 0.45, .decay = 0.2, .timbre = &kBell});
  Add(b, Tone{.start = 0.09, .length = 0.51, .freq = 2093, .amp = 0.45, .decay = 0.2, .timbre = &kBell});
  Finish(b, 0.8, 0.002, 0.04);
  return b;
}

// The running engine's sound at a given firing rate: harmonics of the firing frequency with the uneven
// half-order partials that make it sound mechanical.
double EngineSample(double phase) {
  return 0.6 * std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase) +
         0.12 * std::sin(4 * phase) + 0.15 * std::sin(0.5 * phase) + 0.08 * std::sin(1.5 * phase);
}

Buffer EngineStart() {
  // The starter cranks in bursts, the engine catches and revs up, then settles to idle.
  Buffer b = Silence(1.6);
  Noise noise(51);
  double phase = 0, low = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    low = 0.8 * low + 0.2 * noise.Next();
    if (t < 0.6) {
      const double crank = 0.5 + 0.5 * std::sin(kTau * 9 * t);  // compression strokes
      b[i] = crank * crank * (0.45 * low + 0.3 * std::sin(kTau * 55 * t));
    } else {
      const double s = t - 0.6;
      const double rpm = 25 + 45 * std::exp(-std::pow(s - 0.25, 2) / 0.02) + 15 * std::min(1.0, s / 0.1);
      phase += kTau * rpm / kRate;
      const double level = std::min(1.0, s / 0.05);
      b[i] = level * (0.8 * EngineSample(phase) + 0.15 * low);
    }
  }
  Finish(b, 0.85, 0.002, 0.08);
  return b;
}

Buffer RouteStarted() {
  Buffer b = Silence(0.7);
  const double notes[] = {392.0, 523.25, 659.25};
  for (int i = 0; i < 3; ++i)
    Add(b, Tone{.start = 0.1 * i,
                .length = 0.7 - 0.1 * i,
                .freq = notes[i],
                .amp = 0.35,
                .decay = 0.18,
                .timbre = &kChime});
  Finish(b, 0.75, 0.002, 0.04);
  return b;
}

Buffer RouteFinished() {
  // A short fanfare: two pick-up notes and a bright held chord.
  Buffer b = Silence(1.2);
  Add(b, Tone{.length = 0.12, .freq = 523.25, .amp = 0.4, .decay = 0.3, .timbre = &kSquare});
  Add(b, Tone{.start = 0.12, .length = 0.12, .freq = 783.99, .amp = 0.4, .decay = 0.3, .timbre = &kSquare});
  for (double f : {1046.5, 1318.5, 1568.0})
    Add(b, Tone{.start = 0.24,
                .length = 0.96,
                .freq = f,
                .amp = 0.25,
                .attack = 0.01,
                .decay = 0.4,
                .timbre = &kChime});
  Finish(b, 0.8, 0.002, 0.06);
  return b;
}

Buffer EngineLoop() {
  // Seamless: every partial has a whole number of cycles in the clip's one second, so the last sample
  // runs on into the first; each starts at phase zero, so both ends sit near zero.
  Buffer b = Silence(1.0);
  const double firing = 40;  // Hz: a diesel at idle
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double wobble = 1 + 0.12 * std::sin(kTau * 4 * t) + 0.05 * std::sin(kTau * 7 * t);
    b[i] = wobble * EngineSample(kTau * firing * t);
  }
  double max = 0;
  for (double v : b) max = std::max(max, std::abs(v));
  for (double& v : b) v *= 0.6 / max;
  return b;
}

Buffer Horn() {
  // Two detuned reedy tones, like a truck's dual horn.
  Buffer b = Silence(0.7);
  Add(b, Tone{.length = 0.7, .freq = 311, .amp = 0.4, .attack = 0.02, .timbre = &kSquare});
  Add(b, Tone{.length = 0.7, .freq = 370, .amp = 0.35, .attack = 0.02, .timbre = &kSquare});
  Finish(b, 0.8, 0.01, 0.05);
  return b;
}

Buffer Door() {
  // A shop door: the latch clicks, then the bell over the door rings twice.
  Buffer b = Silence(0.8);
  Add(b, Burst{.length = 0.03, .amp = 0.5, .decay = 0.006, .smooth = 0.2, .seed = 61});
  Add(b, Tone{.start = 0.06, .length = 0.74, .freq = 1319, .amp = 0.4, .decay = 0.2, .timbre = &kBell});
  Add(b, Tone{.start = 0.2, .length = 0.6, .freq = 1047, .amp = 0.4, .decay = 0.2, .timbre = &kBell});
  Finish(b, 0.75, 0.001, 0.05);
  return b;
}

Buffer Whistle() {
  // A police whistle: a short blast and a long one, each a high tone trilled by the pea inside, over
  // the breath through it.
  Buffer b = Silence(1.1);
  Noise breath(71);
  struct Blast {
    double start, length;
  };
  for (const Blast blast : {Blast{0.0, 0.25}, Blast{0.35, 0.7}}) {
    double phase = 0, low = 0;
    const auto first = static_cast<std::size_t>(std::lround(blast.start * kRate));
    const auto count = static_cast<std::size_t>(std::lround(blast.length * kRate));
    for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double trill = 0.5 + 0.5 * std::sin(kTau * 28 * t);
      phase += kTau * (2900 + 180 * trill) / kRate;
      low = 0.6 * low + 0.4 * breath.Next();
      const double env = std::min({1.0, t / 0.01, (blast.length - t) / 0.02});
      b[first + i] += env * ((0.55 + 0.25 * trill) * std::sin(phase) + 0.08 * low);
    }
  }
  Finish(b, 0.75, 0.002, 0.02);
  return b;
}

Buffer CarHorn() {
  // A car's double honk: two short blasts of two reedy tones, higher than a truck's horn.
  Buffer b = Silence(0.6);
  for (double start : {0.0, 0.28})
    for (const auto& [freq, amp] : {std::pair{415.0, 0.4}, std::pair{523.0, 0.35}})
      Add(b, Tone{.start = start,
                  .length = start > 0 ? 0.32 : 0.2,
                  .freq = freq,
                  .amp = amp,
                  .attack = 0.01,
                  .timbre = &kSquare});
  Finish(b, 0.8, 0.005, 0.03);
  return b;
}

struct ClipMaker {
  const char* name;
  std::function<Buffer()> make;
};

const std::vector<ClipMaker>& Clips() {
  static const std::vector<ClipMaker> clips = {
      {"click", Click},
      {"coin_pick", CoinPick},
      {"purchase", Purchase},
      {"level_complete", LevelComplete},
      {"coins_counting", CoinsCounting},
      {"bip", Bip},
      {"beep", Beep},
      {"hit", Hit},
      {"cash_deducted", CashDeducted},
      {"checkpoint", Checkpoint},
      {"engine_start", EngineStart},
      {"route_started", RouteStarted},
      {"route_finished", RouteFinished},
      {"engine_loop", EngineLoop},
      {"horn", Horn},
      {"door", Door},
      {"whistle", Whistle},
      {"car_horn", CarHorn},
  };
  return clips;
}

std::vector<std::int16_t> ToPcm(const Buffer& b) {
  std::vector<std::int16_t> out(b.size());
  for (std::size_t i = 0; i < b.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: audiogen <output folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const ClipMaker& clip : Clips()) {
    std::string error;
    const std::vector<std::int16_t> pcm = ToPcm(clip.make());
    if (!truck::WriteWav16(folder / (std::string(clip.name) + ".wav"), pcm, kRate, 1, error)) {
      std::fprintf(stderr, "audiogen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
