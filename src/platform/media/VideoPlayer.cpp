#include "platform/media/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/log/Log.h"

namespace truck {
namespace {

// Containers read and the codecs decoded: what ad servers deliver, and nothing of the many other formats
// the libraries know, since the bytes come from outside.
constexpr const char* kContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,ogg";
constexpr std::array kCodecs = {AV_CODEC_ID_H264, AV_CODEC_ID_HEVC,  AV_CODEC_ID_VP8,   AV_CODEC_ID_VP9,
                                AV_CODEC_ID_AV1,  AV_CODEC_ID_MPEG4, AV_CODEC_ID_THEORA};
constexpr int kMaxSide = 4096;            // larger frames are refused
constexpr int kMaxBadPacketsInARow = 64;  // a stream this damaged has ended
constexpr std::size_t kFramesAhead = 4;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The encoded bytes as the demuxer's input.
struct MemoryInput {
  VideoPlayer::Bytes bytes;
  std::int64_t position = 0;

  std::int64_t size() const { return static_cast<std::int64_t>(bytes->size()); }

  static int Read(void* opaque, std::uint8_t* buffer, int wanted) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    const std::int64_t left = input.size() - input.position;
    if (left <= 0) return AVERROR_EOF;
    const int count = static_cast<int>(std::min<std::int64_t>(left, wanted));
    std::memcpy(buffer, input.bytes->data() + input.position, static_cast<std::size_t>(count));
    input.position += count;
    return count;
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return input.size();
      case SEEK_SET:
        target = offset;
        break;
      case SEEK_CUR:
        target = input.position + offset;
        break;
      case SEEK_END:
        target = input.size() + offset;
        break;
      default:
        return AVERROR(EINVAL);
    }
    if (target < 0 || target > input.size()) return AVERROR(EINVAL);
    input.position = target;
    return target;
  }
};

// The container may name other files or addresses to read; nothing but the bytes given is ever opened.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

struct IoFree {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatClose {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFree {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFree {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

// One video stream of a container in memory and its decoder. Used by one thread at a time.
class Decoder {
 public:
  explicit Decoder(VideoPlayer::Bytes bytes) { input_.bytes = std::move(bytes); }

  // Reads the container and chooses its video stream; nullptr with the reason when there is none to play.
  static std::unique_ptr<Decoder> Open(VideoPlayer::Bytes bytes, std::string& error) {
    // The libraries' console lines about damaged data would only repeat the errors reported here.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    if (!bytes || bytes->empty()) {
      error = "no video bytes";
      return nullptr;
    }
    auto decoder = std::make_unique<Decoder>(std::move(bytes));
    error = decoder->OpenContainer();
    if (!error.empty()) return nullptr;
    return decoder;
  }

  // Reads the stream's parameters and starts its decoder: the costly part of opening (it may decode
  // frames), for the thread that decodes. The reason when the stream cannot be decoded.
  std::string StartDecoding() {
    if (const int found = avformat_find_stream_info(format_.get(), nullptr); found < 0)
      return "the container cannot be read: " + AvError(found);
    const AVStream& stream = *format_->streams[stream_];
    codec_.reset(avcodec_alloc_context3(decoder_));
    if (!codec_) return "out of memory";
    if (const int copied = avcodec_parameters_to_context(codec_.get(), stream.codecpar); copied < 0)
      return "the video stream cannot be decoded: " + AvError(copied);
    if (const int opened = avcodec_open2(codec_.get(), decoder_, nullptr); opened < 0)
      return "the video decoder cannot start: " + AvError(opened);
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_) return "out of memory";
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0)
      frameRate_ = av_q2d(stream.avg_frame_rate);
    ReadInfo();
    return {};
  }

  const VideoInfo& info() const { return info_; }
  const std::string& error() const { return error_; }

  // The next frame in presentation order, owned by the decoder until the next call; null at the end of
  // the stream or when it cannot be decoded further (the reason in error()).
  const AVFrame* Next() {
    for (;;) {
      const int received = avcodec_receive_frame(codec_.get(), frame_.get());
      if (received == 0) {
        badPackets_ = 0;
        return frame_.get();
      }
      if (received == AVERROR_EOF) return nullptr;
      if (received != AVERROR(EAGAIN)) {
        error_ = "decoding failed: " + AvError(received);
        return nullptr;
      }
      if (draining_) return nullptr;
      const int read = av_read_frame(format_.get(), packet_.get());
      if (read < 0) {
        // The end, or bytes that cannot be read further: the decoder hands out what it still holds.
        if (read != AVERROR_EOF) error_ = "reading the container failed: " + AvError(read);
        draining_ = true;
        avcodec_send_packet(codec_.get(), nullptr);
        continue;
      }
      if (packet_->stream_index == stream_) {
        const int sent = avcodec_send_packet(codec_.get(), packet_.get());
        if (sent < 0 && sent != AVERROR(EAGAIN) && ++badPackets_ > kMaxBadPacketsInARow) {
          av_packet_unref(packet_.get());
          error_ = "the stream is damaged: " + AvError(sent);
          return nullptr;
        }
      }
      av_packet_unref(packet_.get());
    }
  }

  // Seconds of playback of a frame, the first frame at 0.
  double Seconds(const AVFrame& frame) {
    const std::int64_t stamp = frame.best_effort_timestamp;
    double seconds = 0;
    if (stamp == AV_NOPTS_VALUE) {
      seconds = frameRate_ > 0 ? static_cast<double>(framesOut_) / frameRate_ : 0;
    } else {
      seconds = static_cast<double>(stamp) * timeBase_;
    }
    ++framesOut_;
    if (!firstSeconds_) firstSeconds_ = seconds;
    return std::max(0.0, seconds - *firstSeconds_);
  }

 private:
  std::string OpenContainer() {
    constexpr int kBufferSize = 32 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) return "out of memory";
    io_.reset(
        avio_alloc_context(buffer, kBufferSize, 0, &input_, &MemoryInput::Read, nullptr, &MemoryInput::Seek));
    if (!io_) {
      av_free(buffer);
      return "out of memory";
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) return "out of memory";
    format->pb = io_.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->format_whitelist = av_strdup(kContainers);
    format->io_open = &RefuseOpen;
    if (const int opened = avformat_open_input(&format, nullptr, nullptr, nullptr); opened < 0)
      return "not a video container: " + AvError(opened);  // the context is freed on failure
    format_.reset(format);

    stream_ = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder_, 0);
    if (stream_ < 0 || !decoder_) return "no decodable video stream";
    const AVCodecParameters& parameters = *format->streams[stream_]->codecpar;
    if (std::find(kCodecs.begin(), kCodecs.end(), parameters.codec_id) == kCodecs.end())
      return std::string("unsupported video codec ") + avcodec_get_name(parameters.codec_id);
    if (parameters.width <= 0 || parameters.height <= 0 || parameters.width > kMaxSide ||
        parameters.height > kMaxSide)
      return "unsupported frame size " + std::to_string(parameters.width) + "x" +
             std::to_string(parameters.height);
    ReadInfo();
    return {};
  }

  void ReadInfo() {
    const AVStream& stream = *format_->streams[stream_];
    timeBase_ = av_q2d(stream.time_base);
    info_.width = stream.codecpar->width;
    info_.height = stream.codecpar->height;
    if (format_->duration > 0)
      info_.duration = static_cast<double>(format_->duration) / AV_TIME_BASE;
    else if (stream.duration > 0)
      info_.duration = static_cast<double>(stream.duration) * timeBase_;
  }

  // Destroyed from the last: the container before the input it reads.
  MemoryInput input_;
  std::unique_ptr<AVIOContext, IoFree> io_;
  std::unique_ptr<AVFormatContext, FormatClose> format_;
  std::unique_ptr<AVCodecContext, CodecFree> codec_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  const AVCodec* decoder_ = nullptr;
  int stream_ = -1;
  double timeBase_ = 0;
  double frameRate_ = 0;
  bool draining_ = false;
  int badPackets_ = 0;
  std::int64_t framesOut_ = 0;
  std::optional<double> firstSeconds_;
  VideoInfo info_;
  std::string error_;
};

// Turns decoded frames into RGBA pictures no wider than a limit.
class Scaler {
 public:
  explicit Scaler(int maxWidth) : maxWidth_(maxWidth) {}

  PicturePtr Convert(const AVFrame& frame) {
    int width = frame.width, height = frame.height;
    if (maxWidth_ > 0 && width > maxWidth_) {
      height = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * maxWidth_ / width)));
      width = maxWidth_;
    }
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                       static_cast<AVPixelFormat>(frame.format), width, height,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) return nullptr;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {width * 4, 0, 0, 0};
    if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != height)
      return nullptr;
    return std::make_shared<Picture>(width, height, std::move(rgba));
  }

 private:
  int maxWidth_;
  std::unique_ptr<SwsContext, ScalerFree> scaler_;
};

// Plays one video: the worker decodes up to kFramesAhead frames ahead of what was asked for; the main
// thread takes the frames that are due under a short lock.
class DecodingPlayer final : public VideoPlayer {
 public:
  DecodingPlayer(std::unique_ptr<Decoder> decoder, int maxWidth)
      : info_(decoder->info()), decoder_(std::move(decoder)), scaler_(maxWidth) {
    thread_ = std::jthread([this](std::stop_token stop) { Decode(stop); });
  }

  const VideoInfo& info() const override { return info_; }

  PicturePtr FrameAt(double seconds) override {
    bool took = false;
    {
      std::lock_guard lock(mutex_);
      while (!ready_.empty() && ready_.front().seconds <= seconds) {
        shown_ = std::move(ready_.front().picture);
        ready_.pop_front();
        took = true;
      }
    }
    if (took) room_.notify_one();
    return shown_;
  }

  bool finished() const override {
    std::lock_guard lock(mutex_);
    return decoderDone_ && ready_.empty();
  }

 private:
  struct Frame {
    double seconds = 0;
    PicturePtr picture;
  };

  void Decode(std::stop_token stop) {
    const std::string error = decoder_->StartDecoding();
    if (!error.empty()) log::Error("video: {}", error);
    while (error.empty() && !stop.stop_requested()) {
      const AVFrame* decoded = decoder_->Next();
      if (!decoded) break;
      Frame frame{decoder_->Seconds(*decoded), scaler_.Convert(*decoded)};
      if (!frame.picture) break;
      std::unique_lock lock(mutex_);
      if (!room_.wait(lock, stop, [&] { return ready_.size() < kFramesAhead; })) return;
      ready_.push_back(std::move(frame));
    }
    std::lock_guard lock(mutex_);
    decoderDone_ = true;
  }

  const VideoInfo info_;
  std::unique_ptr<Decoder> decoder_;  // the worker's
  Scaler scaler_;                     // the worker's
  mutable std::mutex mutex_;
  std::condition_variable_any room_;
  std::deque<Frame> ready_;
  bool decoderDone_ = false;
  PicturePtr shown_;  // the main thread's
  // Last: stops and joins the worker before the members it uses go.
  std::jthread thread_;
};

}  // namespace

bool VideoPlayer::Probe(const Bytes& bytes, VideoInfo& info, std::string& error) {
  const std::unique_ptr<Decoder> decoder = Decoder::Open(bytes, error);
  if (!decoder) return false;
  if (error = decoder->StartDecoding(); !error.empty()) return false;
  if (!decoder->Next()) {
    error = "no frame could be decoded" + (decoder->error().empty() ? "" : ": " + decoder->error());
    return false;
  }
  info = decoder->info();
  error.clear();
  return true;
}

std::unique_ptr<VideoPlayer> VideoPlayer::Open(Bytes bytes, std::string& error, int maxWidth) {
  std::unique_ptr<Decoder> decoder = Decoder::Open(std::move(bytes), error);
  if (!decoder) return nullptr;
  error.clear();
  return std::make_unique<DecodingPlayer>(std::move(decoder), maxWidth);
}

bool VideoPlayer::PlaysType(std::string_view mimeType) {
  struct Container {
    std::string_view mimeType;
    const char* demuxer;
  };
  static constexpr Container kTypes[] = {
      {"video/mp4", "mp4"},   {"video/quicktime", "mov"},       {"video/3gpp", "3gp"},
      {"video/webm", "webm"}, {"video/x-matroska", "matroska"}, {"video/ogg", "ogg"},
  };
  // Parameters ("video/mp4; codecs=...") and case do not change the container.
  std::string type(mimeType.substr(0, mimeType.find(';')));
  type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }),
             type.end());
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Container& container : kTypes)
    if (container.mimeType == type) return av_find_input_format(container.demuxer) != nullptr;
  return false;
}

}  // namespace truck
