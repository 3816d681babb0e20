#pragma once
// Stand-in for the third-party daily-rewards package: a cycle of seven daily rewards, one claim per
// calendar day in the player's local time. The calendar decides only when a day may be claimed; what a
// day pays is the game's business: Claim() pays nothing itself, it tells the claim listeners which day
// of the cycle (counted from 1) was claimed.
//
// Rules:
//   - A claim is due when today's local date is later than the date of the last claim (the very first
//     claim is due at once). A second claim on the same date is refused; local midnight opens the next.
//   - A clock set back (today earlier than the latest local date the calendar has seen) allows no claim
//     until the clock comes back to that date: a day already claimed has to be passed, a day only
//     seen may still be claimed once reached.
//   - A missed day costs nothing: the cycle goes on with the next unclaimed day, it is not reset.
//   - Once day 7 has been claimed, the next claim starts a new cycle at day 1.
//
// State in the key-value store, written before the listeners hear of a claim:
//   "DailyRewards.Day"             int, days claimed in the current cycle (0..7)
//   "DailyRewards.LastClaimDate"   string, local date of the last claim, "YYYY-MM-DD"
//   "DailyRewards.LatestDateSeen"  string, latest local date any query has read from the clock
// Every query reads the clock and moves the latest date seen forward. An unreadable stored date counts
// as none (reported once). Main thread only.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace truck {

class Engine;

class DailyRewardCalendar final : public EngineSystem {
 public:
  static constexpr int kCycleDays = 7;
  static constexpr const char* kDayKey = "DailyRewards.Day";
  static constexpr const char* kLastClaimDateKey = "DailyRewards.LastClaimDate";
  static constexpr const char* kLatestDateSeenKey = "DailyRewards.LatestDateSeen";

  // The local date and time now.
  using LocalClock = std::function<std::chrono::local_seconds()>;
  using ClaimListener = std::function<void(int day)>;

  // Reads the system clock in the local time zone.
  explicit DailyRewardCalendar(Engine& engine);
  DailyRewardCalendar(Engine& engine, LocalClock clock);

  // The running engine's calendar, made on first use.
  static DailyRewardCalendar& Current();

  // Test double: the clock every later query reads.
  void SetClock(LocalClock clock) { clock_ = std::move(clock); }

  // Today's local date.
  std::chrono::year_month_day today();
  bool claimDue();
  // The day of the cycle the next claim is for, 1..7.
  int nextDay();
  // Days of the cycle on show already claimed, 0..7: a finished cycle shows all seven until the next
  // claim is due, and then a fresh one with none.
  int claimedDays();

  // Claims the next day when a claim is due: stores it, then calls the listeners with the day (1..7).
  // Returns false, and changes nothing, when no claim is due.
  bool Claim();

  // Returns an id for RemoveClaimListener.
  int AddClaimListener(ClaimListener listener);
  void RemoveClaimListener(int id);

  // "YYYY-MM-DD", and back; nullopt for anything else or a date that does not exist.
  static std::string FormatDate(const std::chrono::year_month_day& date);
  static std::optional<std::chrono::year_month_day> ParseDate(std::string_view text);

 private:
  // Reads the clock and records the date as seen.
  std::chrono::year_month_day Observe();
  bool DueOn(const std::chrono::year_month_day& date);
  int StoredClaimedDays() const;
  std::optional<std::chrono::year_month_day> StoredDate(const char* key);

  Engine& engine_;
  LocalClock clock_;
  std::vector<std::pair<int, ClaimListener>> listeners_;
  int nextListenerId_ = 1;
  bool reportedBadDate_ = false;
};

}  // namespace truck
