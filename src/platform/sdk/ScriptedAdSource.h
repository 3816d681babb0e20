#pragma once
// An ad source whose outcomes a test writes down beforehand: "fail the next N loads with this error, then
// fill with this creative", answered through the main-thread queue (never inside Load), optionally only
// after some frames. It counts the loads asked per format and serves every format unless told otherwise.
//
// Copies share one script and its counts, so a test keeps one and hands a copy to the SDK:
//   ScriptedAdSource house("house");
//   house.FailNext(1, "timeout").FillWith(creative);
//   mediation.AddSource(std::make_unique<ScriptedAdSource>(house));
// A copy that is destroyed drops the answers it still owes.
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AdSource.h"

namespace truck {

class MainThreadQueue;

class ScriptedAdSource final : public AdSource {
 public:
  // Answers through the current engine's queue.
  explicit ScriptedAdSource(std::string name);
  ScriptedAdSource(std::string name, std::shared_ptr<MainThreadQueue> queue);
  ScriptedAdSource(const ScriptedAdSource& other);
  ScriptedAdSource& operator=(const ScriptedAdSource&) = delete;
  ~ScriptedAdSource() override;

  // The next `count` loads fail with `error`; loads after them fill (or fail with "no fill" when no
  // creative was given).
  ScriptedAdSource& FailNext(int count, std::string error = "no fill");
  // The creative of every load that does not fail. Its `source` is this source's name when empty.
  ScriptedAdSource& FillWith(AdCreative creative);
  // Answers `frames` frames later than the queue's next run (0: the next run).
  ScriptedAdSource& AnswerAfterFrames(int frames);
  // Every format is served unless switched off here.
  ScriptedAdSource& SetServes(AdFormat format, bool serves);

  int loadsAsked(AdFormat format) const;
  int loadsAsked() const;  // all formats
  std::optional<AdRequest> lastRequest() const;

  std::string name() const override;
  bool Serves(AdFormat format) const override;
  void Load(const AdRequest& request, Done done) override;

 private:
  struct Script;
  std::shared_ptr<Script> script_;
  std::shared_ptr<MainThreadQueue> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // this copy's answers check it
};

}  // namespace truck
