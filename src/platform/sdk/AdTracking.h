#pragma once
// Fires an ad's tracking addresses: one GET each, fire and forget, through the HTTP client's worker.
// The VAST macros [TIMESTAMP], [CACHEBUSTING] and [ERRORCODE] are filled in; an address that is not
// http(s) is dropped. Answers are not waited for and their failures only logged.
#include <string>
#include <vector>

namespace truck {

class HttpClient;

class AdTracking {
 public:
  explicit AdTracking(HttpClient& http) : http_(http) {}

  // errorCode fills [ERRORCODE]; 0 (no error given) stands for 900, VAST's undefined error.
  void Fire(const std::vector<std::string>& urls, int errorCode = 0);
  // One address with its macros filled in.
  static std::string Expand(std::string url, int errorCode = 0);

 private:
  HttpClient& http_;
};

}  // namespace truck
