#pragma once
// Plays an encoded video held in memory (MP4, WebM, ... whatever FFmpeg's libraries read): a worker
// thread decodes a few frames ahead of playback and scales them to RGBA; the main thread asks for the
// frame of a playback time and never waits for the decoder. Sound tracks are ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Picture.h"

namespace truck {

struct VideoInfo {
  double duration = 0;  // seconds
  int width = 0, height = 0;
};

class VideoPlayer {
 public:
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  // Whether the bytes hold a decodable video stream: its length and size, or the reason in `error`.
  // Reads the container and decodes the first frame, so call it off the main thread.
  static bool Probe(const Bytes& bytes, VideoInfo& info, std::string& error);

  // Starts decoding. nullptr with the reason in `error` when the bytes are not a playable video.
  // Frames wider than maxWidth are scaled down (keeping the shape).
  static std::unique_ptr<VideoPlayer> Open(Bytes bytes, std::string& error, int maxWidth = 960);

  // Whether a MIME type ("video/mp4", "video/webm; codecs=vp8") names a container this player reads.
  // Whether its codec decodes is known only once Probe has seen the bytes.
  static bool PlaysType(std::string_view mimeType);

  virtual ~VideoPlayer() = default;
  virtual const VideoInfo& info() const = 0;
  // The frame to show at `seconds` of playback (time only moves forward); nullptr until the first frame
  // is decoded. Returns the same picture until a later frame is due.
  virtual PicturePtr FrameAt(double seconds) = 0;
  // The decoder reached the end of the stream and every frame has been handed out.
  virtual bool finished() const = 0;
};

}  // namespace truck
