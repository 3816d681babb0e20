/*
 * Builds a complete WAV file in memory, a 44-byte header followed by the samples, and writes it to
 * disk in one go. The small Put helpers append numbers low byte first, as the format requires,
 * whatever the machine's own byte order. WriteWav16 checks the format before encoding; EncodeWav16
 * checks nothing, so those who call it directly must pass a valid rate and channel count.
 */
#include "platform/audio/WavFile.h"

#include <fstream>

namespace truck {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
// Reads exactly four characters, so the space in "fmt " counts.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav16(std::span<const std::int16_t> samples, int sampleRate, int channels) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  const auto ch = static_cast<std::uint32_t>(channels);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // This size leaves out the tag and the size field themselves: 44 - 8 = 36 header bytes, plus the
  // data.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, ch);
  Put32(out, rate);
  // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400. The next field is the bytes
  // in one frame across the channels, 4 for stereo.
  Put32(out, rate * ch * 2);
  Put16(out, ch * 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  // The cast keeps the bit pattern of negative samples: -1 is written as FF FF.
  for (const std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

bool WriteWav16(const std::filesystem::path& file, std::span<const std::int16_t> samples, int sampleRate,
                int channels, std::string& error) {
  if (channels < 1 || channels > 2 || sampleRate <= 0) {
    error = file.string() + ": unsupported format";
    return false;
  }
  const std::vector<std::uint8_t> bytes = EncodeWav16(samples, sampleRate, channels);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, which flushes, so one test covers a failed open, write or flush. A folder
  // that could not be created shows up here as well, as ec isn't read.
  if (!out) {
    error = file.string() + ": cannot write the file";
    return false;
  }
  return true;
}

}  // namespace truck
