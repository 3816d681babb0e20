#pragma once
// One GET of a promotion document, awaited by a sequence as the HTTP client describes:
//   const auto answer = RequestDocument(url, timeoutSeconds);
//   const WaitUntil answered{[answer] { return answer->done(); }};
//   co_await answered;
//   if (const std::string* body = DocumentBody(*answer)) ...
#include <memory>
#include <string>

namespace truck {

class HttpOperation;

std::shared_ptr<const HttpOperation> RequestDocument(const std::string& url, float timeoutSeconds);
// The body of a successful answer; null, with the error text logged, for a failed one.
const std::string* DocumentBody(const HttpOperation& answer);

}  // namespace truck
