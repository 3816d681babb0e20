/*
 * Turns a list of tracking addresses into separate requests: each address is checked for its
 * scheme, gets its macros filled in and is handed to the HTTP client with its own limits. The
 * callback only writes a log line, so one failing address affects neither the others nor the
 * caller. Nothing is kept between calls except a random generator for each thread.
 */
#include "platform/sdk/AdTracking.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <random>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"

namespace truck {

namespace {

bool IsHttp(std::string_view url) {
  const auto starts = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

void ReplaceAll(std::string& text, std::string_view macro, const std::string& value) {
  // The search resumes behind the inserted text, so a value that contained the macro itself could
  // not loop forever.
  for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + value.size()))
    text.replace(at, macro.size(), value);
}

// ISO 8601 in UTC with the colons percent-encoded, as the VAST macro asks.
std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H%%3A%M%%3A%SZ", &utc);
  return text;
}

std::string CacheBuster() {
  static thread_local std::mt19937 random{std::random_device{}()};
  // The remainder is 0 to 89999999, so the result has eight digits, 10000000 to 99999999.
  return std::to_string(10000000 + random() % 90000000);
}

}  // namespace

std::string AdTracking::Expand(std::string url, int errorCode) {
  ReplaceAll(url, "[TIMESTAMP]", Timestamp());
  ReplaceAll(url, "[CACHEBUSTING]", CacheBuster());
  ReplaceAll(url, "[ERRORCODE]", std::to_string(errorCode > 0 ? errorCode : 900));
  return url;
}

void AdTracking::Fire(const std::vector<std::string>& urls, int errorCode) {
  for (const std::string& url : urls) {
    if (!IsHttp(url)) {
      if (!url.empty()) log::Info("ad tracking: dropped an address that is not http(s)");
      continue;
    }
    HttpRequest request;
    request.url = Expand(url, errorCode);
    request.timeout = std::chrono::milliseconds(5000);
    request.maxResponseBytes = 64 * 1024;
    http_.Send(std::move(request), [](const HttpResponse& response) {
      if (!response.ok())
        log::Info("ad tracking: a tracking request failed: " +
                  (response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error));
    });
  }
}

}  // namespace truck
