/*
 * Plays back scripted ad outcomes: Load picks a failure or the creative at once, then PostAfter
 * carries the answer through the main-thread queue. The script and its counters sit behind a
 * shared pointer, so setting up or reading one copy affects its siblings, while the alive token
 * belongs to a single copy and decides whether its answers are still delivered.
 */
#include "platform/sdk/ScriptedAdSource.h"

#include <map>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThreadQueue.h"

namespace truck {

struct ScriptedAdSource::Script {
  std::string name;
  int failuresLeft = 0;
  std::string failure = "no fill";
  std::optional<AdCreative> creative;
  int delayFrames = 0;
  std::map<AdFormat, bool> serves;
  std::map<AdFormat, int> loads;
  std::optional<AdRequest> lastRequest;
};

namespace {

// Runs `answer` after `frames` further runs of the queue, re-posting itself once per run.
void PostAfter(const std::shared_ptr<MainThreadQueue>& queue, int frames, std::function<void()> answer) {
  // With 2 frames the answer is posted after two re-posts: the count goes 2, 1, 0, and the post
  // made at 0 holds the answer itself.
  if (frames <= 0) {
    queue->Post(std::move(answer));
    return;
  }
  // The queue holds this closure, so a shared pointer in it would make the queue keep itself
  // alive.
  std::weak_ptr<MainThreadQueue> weakQueue = queue;
  queue->Post([weakQueue, frames, answer = std::move(answer)]() mutable {
    if (const auto q = weakQueue.lock()) PostAfter(q, frames - 1, std::move(answer));
  });
}

}  // namespace

ScriptedAdSource::ScriptedAdSource(std::string name)
    : ScriptedAdSource(std::move(name), Engine::Current().queue()) {}

ScriptedAdSource::ScriptedAdSource(std::string name, std::shared_ptr<MainThreadQueue> queue)
    : script_(std::make_shared<Script>()), queue_(std::move(queue)) {
  script_->name = std::move(name);
}

// alive_ is left to its initialiser, which gives the copy a token of its own; sharing it would let
// one copy's destruction silence the others.
ScriptedAdSource::ScriptedAdSource(const ScriptedAdSource& other)
    : script_(other.script_), queue_(other.queue_) {}

ScriptedAdSource::~ScriptedAdSource() {
  *alive_ = false;
}

ScriptedAdSource& ScriptedAdSource::FailNext(int count, std::string error) {
  // Replaces the failures still left rather than adding to them.
  script_->failuresLeft = count;
  script_->failure = std::move(error);
  return *this;
}

ScriptedAdSource& ScriptedAdSource::FillWith(AdCreative creative) {
  // The name is filled in here, before storing, so that later loads hand out the creative as it
  // stands.
  if (creative.source.empty()) creative.source = script_->name;
  script_->creative = std::move(creative);
  return *this;
}

ScriptedAdSource& ScriptedAdSource::AnswerAfterFrames(int frames) {
  script_->delayFrames = frames;
  return *this;
}

ScriptedAdSource& ScriptedAdSource::SetServes(AdFormat format, bool serves) {
  script_->serves[format] = serves;
  return *this;
}

int ScriptedAdSource::loadsAsked(AdFormat format) const {
  // Looks up without inserting, so asking about a format leaves the counts as they were.
  const auto it = script_->loads.find(format);
  return it == script_->loads.end() ? 0 : it->second;
}

int ScriptedAdSource::loadsAsked() const {
  int total = 0;
  for (const auto& [format, count] : script_->loads) total += count;
  return total;
}

std::optional<AdRequest> ScriptedAdSource::lastRequest() const {
  return script_->lastRequest;
}

std::string ScriptedAdSource::name() const {
  return script_->name;
}

bool ScriptedAdSource::Serves(AdFormat format) const {
  const auto it = script_->serves.find(format);
  return it == script_->serves.end() || it->second;
}

void ScriptedAdSource::Load(const AdRequest& request, Done done) {
  Script& script = *script_;
  // Counted before the outcome is chosen, so failing loads count as well.
  ++script.loads[request.format];
  script.lastRequest = request;

  // The outcome is fixed now, in the order the loads were asked.
  std::optional<AdCreative> creative;
  std::string error;
  // After FailNext(1, "timeout") and FillWith, the first load takes the count from 1 to 0 and
  // fails with "timeout"; the second finds 0 and fills.
  if (script.failuresLeft > 0) {
    --script.failuresLeft;
    error = script.failure;
  } else if (script.creative) {
    creative = script.creative;
  } else {
    error = "no fill";
  }
  PostAfter(queue_, script.delayFrames,
            [alive = std::weak_ptr<bool>(alive_), done = std::move(done), creative = std::move(creative),
             error = std::move(error)]() mutable {
              if (const auto token = alive.lock(); token && *token)
                done(std::move(creative), std::move(error));
            });
}

}  // namespace truck
