#include "menus/ProfileName.h"

namespace truck {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Appends code point `cp` (at most U+00FF) as UTF-8.
void AppendLatin1(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Calls `take(code point)` for each character of `text` up to U+00FF, in order; longer or broken
// sequences are skipped whole.
template <typename Take>
void ForEachLatin1(std::string_view text, Take take) {
  for (std::size_t i = 0; i < text.size();) {
    const auto first = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    if (first >= 0xC0)
      while (i + n < text.size() && IsContinuation(static_cast<unsigned char>(text[i + n]))) ++n;
    if (n == 1 && first < 0x80) {
      if (!take(first)) return;
    } else if (n == 2 && (first == 0xC2 || first == 0xC3)) {
      if (!take(((first & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu))) return;
    }
    i += n;
  }
}

bool Printable(unsigned cp) {
  return (cp >= 0x20 && cp < 0x7F) || cp >= 0xA0;
}

}  // namespace

std::string CleanProfileName(std::string_view typed) {
  std::string out;
  int count = 0;
  ForEachLatin1(typed, [&](unsigned cp) {
    if (!Printable(cp)) return true;
    if (count == kProfileNameLimit) return false;
    AppendLatin1(out, cp);
    ++count;
    return true;
  });
  return out;
}

std::string UppercaseProfileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (c == 0xC3 && i + 1 < name.size()) {
      // U+00E0..U+00FE sit at C3 A0..C3 BE; their partners 0x20 lower, at C3 80..C3 9E.
      const auto next = static_cast<unsigned char>(name[i + 1]);
      const bool raised = next >= 0xA0 && next <= 0xBE && next != 0xB7;
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(raised ? next - 0x20 : next));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace truck
