#pragma once
// Writing 16-bit PCM WAV files: the clip generator writes the game's sounds with it, and tests make
// their own short clips. Depends on nothing but the standard library so the generator can build it alone.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace truck {

// Interleaved 16-bit samples; channels is 1 or 2. On failure returns false with the reason in error.
bool WriteWav16(const std::filesystem::path& file, std::span<const std::int16_t> samples, int sampleRate,
                int channels, std::string& error);

// The bytes of such a file, header included.
std::vector<std::uint8_t> EncodeWav16(std::span<const std::int16_t> samples, int sampleRate, int channels);

}  // namespace truck
