/*
 * Decides whether a daily reward may be claimed, from two dates and a day count in the engine's
 * store. today, claimDue and Claim go through Observe, which reads the clock and moves the latest
 * date seen forward; DueOn then compares the date with the stored ones. Claim writes the new state
 * before it calls the listeners.
 */
#include "platform/sdk/DailyRewardCalendar.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace truck {
namespace {

using namespace std::chrono;

local_seconds SystemLocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so March arrives as 2 and becomes 3.
  const year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                            day{static_cast<unsigned>(local.tm_mday)}};
  return local_days{date} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

// A whole number of exactly `digits` digits at the front of text, which it then drops.
std::optional<int> TakeNumber(std::string_view& text, std::size_t digits) {
  if (text.size() < digits) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + digits, value);
  // Parsing must use up all the digits: for "7-" it stops after one character, so a month without
  // its leading zero is refused.
  if (error != std::errc() || end != text.data() + digits) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

bool TakeDash(std::string_view& text) {
  if (text.empty() || text.front() != '-') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

DailyRewardCalendar::DailyRewardCalendar(Engine& engine) : DailyRewardCalendar(engine, SystemLocalNow) {}

DailyRewardCalendar::DailyRewardCalendar(Engine& engine, LocalClock clock)
    : engine_(engine), clock_(std::move(clock)) {}

DailyRewardCalendar& DailyRewardCalendar::Current() {
  return Engine::Current().System<DailyRewardCalendar>();
}

std::string DailyRewardCalendar::FormatDate(const year_month_day& date) {
  return fmt::format("{:04d}-{:02d}-{:02d}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::optional<year_month_day> DailyRewardCalendar::ParseDate(std::string_view text) {
  const auto y = TakeNumber(text, 4);
  if (!y || !TakeDash(text)) return std::nullopt;
  const auto m = TakeNumber(text, 2);
  if (!m || !TakeDash(text)) return std::nullopt;
  const auto d = TakeNumber(text, 2);
  if (!d || !text.empty()) return std::nullopt;
  // The shape alone is not enough: "2023-02-29" gets this far and is refused by ok().
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::optional<year_month_day> DailyRewardCalendar::StoredDate(const char* key) {
  const std::string text = engine_.store().GetString(key);
  if (text.empty()) return std::nullopt;
  const auto date = ParseDate(text);
  // One flag serves both date keys, so after the first bad date later ones go unlogged.
  if (!date && !reportedBadDate_) {
    log::Error("daily rewards: the stored {} '{}' is not a date; it counts as none", key, text);
    reportedBadDate_ = true;
  }
  return date;
}

int DailyRewardCalendar::StoredClaimedDays() const {
  // Clamping a damaged count, say 12 to 7 or -3 to 0, keeps nextDay within 1..7.
  return std::clamp(engine_.store().GetInt(kDayKey), 0, kCycleDays);
}

year_month_day DailyRewardCalendar::Observe() {
  const year_month_day date{floor<days>(clock_())};
  const auto latest = StoredDate(kLatestDateSeenKey);
  // An earlier date is not stored, which is how DueOn notices a clock set back. An unreadable date
  // is replaced here.
  if (!latest || date > *latest) engine_.store().SetString(kLatestDateSeenKey, FormatDate(date));
  return date;
}

// With the last claim on 10 March and 12 March seen, 11 March is refused by the first check and 12
// March passes both.
bool DailyRewardCalendar::DueOn(const year_month_day& date) {
  if (const auto latest = StoredDate(kLatestDateSeenKey); latest && date < *latest) return false;
  const auto last = StoredDate(kLastClaimDateKey);
  return !last || date > *last;
}

year_month_day DailyRewardCalendar::today() {
  return Observe();
}

bool DailyRewardCalendar::claimDue() {
  return DueOn(Observe());
}

int DailyRewardCalendar::nextDay() {
  const int claimed = StoredClaimedDays();
  // Looks at the count alone, not at whether a claim is due: 3 gives 4, and 7 gives 1.
  return claimed >= kCycleDays ? 1 : claimed + 1;
}

int DailyRewardCalendar::claimedDays() {
  const int claimed = StoredClaimedDays();
  // After day 7 this stays at 7 for the rest of that date and drops to 0 once the next claim is
  // due.
  if (claimed >= kCycleDays && claimDue()) return 0;
  return claimed;
}

bool DailyRewardCalendar::Claim() {
  // The clock is read once, so the date checked is also the date stored, even across midnight.
  const year_month_day date = Observe();
  if (!DueOn(date)) {
    log::Info("daily rewards: no claim is due on {}", FormatDate(date));
    return false;
  }
  // Must be read before the count is overwritten in the store.
  const int day = nextDay();
  engine_.store().SetInt(kDayKey, day);
  engine_.store().SetString(kLastClaimDateKey, FormatDate(date));
  log::Info("daily rewards: day {} claimed on {}", day, FormatDate(date));
  // Listeners may add or remove listeners; those present now hear of this claim.
  const auto listeners = listeners_;
  // The claim is already stored, so a listener asking claimDue on the same date gets false. One
  // removed during this loop is still called.
  for (const auto& [id, listener] : listeners) listener(day);
  return true;
}

int DailyRewardCalendar::AddClaimListener(ClaimListener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  // Returns the id just stored, then counts on; ids are not reused, so an old one cannot remove a
  // newer listener.
  return nextListenerId_++;
}

void DailyRewardCalendar::RemoveClaimListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace truck
