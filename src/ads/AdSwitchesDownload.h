#pragma once
// The ad switches and spacing of this run. On its first frame the component reads the ad switches
// document (AdSwitchDocument.h), and the apply sequence copies the entry for this app (by its package
// identifier, exactly) into AdController and starts the ads. One document serves several apps; an entry
// can switch everything off for one app version. Nothing is stored: every start reads it again, and until
// an entry has been applied no interstitial or rewarded ad is set up and no banner is requested.
//
// Where the document comes from: with a server address (serverUrl) it is one GET of the address followed
// by the current UTC time in whole seconds; a transport or HTTP error, or a body that is not a document,
// is logged and leaves the ads off for the run, and so does an unreachable network at the first frame. This
// desktop build has no maker's server, so with no address set the bundled document (bundledDocument, an
// asset path) goes through the same apply sequence: ads then work out of the box with the house ads.
//
// The consent question of the first launch comes before anything else: the document is read only once it
// has been answered (at once for a returning player), so no ad shows behind the question.
//
// The apply sequence handles six entries per frame (a document may list many apps). Every matching entry
// is applied in turn, the last one winning, and each starts the ads again (only the first start counts). A
// delay that is not a decimal integer ends the sequence at its entry, after that entry's switches (and,
// when the rewarded delay is the bad one, the interstitial delay) were copied: the ads do not start.
#include <string>
#include <vector>

#include "ads/AdSwitchDocument.h"
#include "core/Singleton.h"

namespace truck {

struct HttpResponse;

class AdSwitchesDownload : public Singleton<AdSwitchesDownload> {
 public:
  // From the installed ad settings when the component wakes.
  std::string serverUrl;
  std::string bundledDocument;
  float timeoutSeconds = 10;  // for the whole HTTP exchange

  bool switchesApplied = false;  // an entry for this app has been applied

  void Awake() override;
  void Start() override;

  // Starts the apply sequence over the entries of a document.
  SequenceHandle ApplySwitches(std::vector<AdSwitchEntry> entries);

  // The current time as the request's suffix: whole seconds since 1970-01-01 00:00 UTC.
  static std::string UtcSeconds();

 private:
  void ReadSwitches();
  Sequence ReadSwitchesAfterConsent();
  void ReadBundledDocument();
  Sequence FetchSwitches();
  void TakeAnswer(const HttpResponse& response);
  Sequence ApplyEntries(std::vector<AdSwitchEntry> entries);
  // False when a delay of the entry does not parse.
  bool ApplyEntry(const AdSwitchEntry& entry);
  void ApplyDocument(const std::string& text, const std::string& origin);
};

}  // namespace truck
