// Calendar dates from seconds since 1970, for the backends' LocalTime.
#include <ctime>

#include "platform/core/Backend.h"

namespace plat {

void CalendarFromEpoch(i64 seconds, u16 milliseconds, bool localZone, LocalDateTime* out) {
  *out = LocalDateTime{};
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // The _r calls fill the caller's own struct, so threads don't share a result. When the date
  // can't be represented, out keeps the zeros set above.
  if (!(localZone ? localtime_r(&t, &parts) : gmtime_r(&t, &parts))) return;
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 become 2000 and 1.
  out->year = static_cast<u16>(parts.tm_year + 1900);
  out->month = static_cast<u16>(parts.tm_mon + 1);
  out->dayOfWeek = static_cast<u16>(parts.tm_wday);
  out->day = static_cast<u16>(parts.tm_mday);
  out->hour = static_cast<u16>(parts.tm_hour);
  out->minute = static_cast<u16>(parts.tm_min);
  out->second = static_cast<u16>(parts.tm_sec);
  out->milliseconds = milliseconds;
}

}  // namespace plat
