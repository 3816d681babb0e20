#pragma once
// What a typed profile name may hold. The menu's font draws Latin-1 only, so a name keeps printable
// ASCII and Latin-1 characters (as UTF-8) and drops every other character as it is typed. Names are
// stored in upper case: ASCII letters and the Latin-1 letters with an upper-case partner in Latin-1
// (à..þ but ÷) are raised; ß and ÿ stay as they are.
#include <string>
#include <string_view>

namespace truck {

// Longest name, in characters (code points); the profile's input fields carry the same limit.
inline constexpr int kProfileNameLimit = 16;

// `typed` without the characters a name cannot hold (control characters, anything past Latin-1,
// broken UTF-8), cut to kProfileNameLimit characters.
std::string CleanProfileName(std::string_view typed);

// `name` with its letters in upper case as described above.
std::string UppercaseProfileName(std::string_view name);

}  // namespace truck
