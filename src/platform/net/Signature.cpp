/*
 * Computes a message's HMAC-SHA256 with OpenSSL and writes the digest as lowercase hex.
 */
#include "platform/net/Signature.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace truck::net {

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  static constexpr unsigned char kNoKey[1] = {0};
  // An empty view may hold a null pointer, so a real address is passed with length 0.
  const void* keyBytes = key.empty() ? static_cast<const void*>(kNoKey) : key.data();
  HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xA7 becomes "a7".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace truck::net
