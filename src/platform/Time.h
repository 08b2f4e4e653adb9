// Millisecond clock. The real backends count from process start; the headless
// backend keeps a virtual clock that tests and `tvn play` advance.
#pragma once
#include "platform/Types.h"

namespace plat {

// Monotonic millisecond counter, starting near 0 at launch; wraps after 2^32 ms.
u32 TimeMs();

// Sleeps the calling thread. Under the headless backend the main thread's
// sleep advances the virtual clock instead of waiting.
void SleepMs(u32 ms);

// A calendar date and time of day, laid out as the save files store it.
struct LocalDateTime {
  u16 year = 0;
  u16 month = 0;      // 1..12
  u16 dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  u16 day = 0;        // 1..31
  u16 hour = 0;
  u16 minute = 0;
  u16 second = 0;
  u16 milliseconds = 0;
};

// The local date and time now. The headless backend's wall clock is virtual:
// 2000-01-01 00:00:00 (a Saturday) at launch, moving with TimeMs.
void LocalTime(LocalDateTime* out);

}  // namespace plat
