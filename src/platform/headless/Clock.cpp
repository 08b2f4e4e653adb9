// The virtual clock: time moves only when the frame loop or a test advances it.
#include <atomic>

#include "platform/Time.h"
#include "platform/core/Backend.h"
#include "platform/headless/HeadlessClock.h"

namespace plat {
namespace {
std::atomic<u32> virtualNow{0};
}

u32 TimeMs() { return virtualNow.load(std::memory_order_relaxed); }

void SleepMs(u32 ms) { virtualNow.fetch_add(ms, std::memory_order_relaxed); }

void LocalTime(LocalDateTime* out) {
  const u32 now = TimeMs();
  constexpr i64 kLaunch = 946684800;  // 2000-01-01 00:00:00 UTC
  CalendarFromEpoch(kLaunch + now / 1000, static_cast<u16>(now % 1000), false, out);
}

namespace headless {
void SetTime(u32 ms) { virtualNow.store(ms, std::memory_order_relaxed); }
void AdvanceTime(u32 ms) { virtualNow.fetch_add(ms, std::memory_order_relaxed); }
}  // namespace headless

}  // namespace plat
