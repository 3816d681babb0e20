// Keeps account of the channels a real mixer would be playing: which clip, at what volume, and how long
// each has left by real time, since sounds play on through a paused game.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace truck {
namespace {

// A channel is free exactly when its clip is null; Play, Stop, IsPlaying and Advance all rest on
// that.
class NullMixer final : public Mixer {
 public:
  const char* name() const override { return "null"; }

  int Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
    // Refusing clips of no length also keeps the fmod in Advance from dividing by zero.
    if (!clip || clip->length() <= 0) return -1;
    // Takes the lowest free channel and adds one only when all are busy. The list never shrinks,
    // so a channel number stays in range once given out.
    std::size_t c = 0;
    while (c < channels_.size() && channels_[c].clip) ++c;
    if (c == channels_.size()) channels_.emplace_back();
    channels_[c] = {clip, volume, loop, clip->length()};
    return static_cast<int>(c);
  }
  void Stop(int channel) override {
    if (Channel* c = Find(channel)) *c = {};
  }
  bool IsPlaying(int channel) const override {
    const Channel* c = Find(channel);
    return c && c->clip;
  }
  void SetVolume(int channel, float volume) override {
    if (Channel* c = Find(channel)) c->volume = volume;
  }
  float Volume(int channel) const override {
    const Channel* c = Find(channel);
    return c ? c->volume : 0.0f;
  }
  double Remaining(int channel) const override {
    const Channel* c = Find(channel);
    return c && c->clip ? c->remaining : -1.0;
  }
  void Advance(double seconds) override {
    for (Channel& c : channels_) {
      if (!c.clip) continue;
      c.remaining -= seconds;
      if (c.remaining > 0) continue;
      // A long step may pass several loop ends. With a 2 s clip, 0.5 s left and a 5 s step,
      // remaining is -4.5; fmod gives -0.5, and adding 2 leaves 1.5 s of the current pass.
      if (c.loop)
        c.remaining = std::fmod(c.remaining, c.clip->length()) + c.clip->length();
      else
        c = {};
    }
  }

 private:
  struct Channel {
    std::shared_ptr<const AudioClip> clip;
    float volume = 0;
    bool loop = false;
    double remaining = 0;
  };
  // Gives null for a number out of range. The pointer is good only until Play grows the list.
  Channel* Find(int channel) {
    return channel >= 0 && channel < static_cast<int>(channels_.size()) ? &channels_[channel] : nullptr;
  }
  const Channel* Find(int channel) const { return const_cast<NullMixer*>(this)->Find(channel); }
  std::vector<Channel> channels_;
};

}  // namespace

std::unique_ptr<Mixer> MakeNullMixer() {
  return std::make_unique<NullMixer>();
}

}  // namespace truck
