// The real clocks: milliseconds since the process started, and the local
// wall time.
#include <chrono>
#include <thread>

#include "platform/Time.h"
#include "platform/core/Backend.h"

namespace plat {
namespace {
// A steady clock does not jump when the wall time is set.
const auto processStart = std::chrono::steady_clock::now();
}

u32 TimeMs() {
  auto elapsed = std::chrono::steady_clock::now() - processStart;
  // The 32-bit count wraps after about 49.7 days; unsigned subtraction still gives correct shorter
  // intervals across the wrap.
  return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SleepMs(u32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void LocalTime(LocalDateTime* out) {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const i64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  // Rounds down before the epoch too, keeping the milliseconds in 0..999: -1 ms becomes second -1
  // and 999 ms.
  const i64 seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  CalendarFromEpoch(seconds, static_cast<u16>(ms - seconds * 1000), true, out);
}

}  // namespace plat
