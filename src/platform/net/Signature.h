#pragma once
// Message signatures for requests a server must be able to trust.
#include <string>
#include <string_view>

namespace truck::net {

// HMAC-SHA256 of message under key, as 64 lowercase hex digits.
std::string HmacSha256Hex(std::string_view key, std::string_view message);

}  // namespace truck::net
