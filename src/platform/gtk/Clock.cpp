// The real clock: milliseconds since the process started.
#include <chrono>
#include <thread>

#include "platform/Time.h"

namespace plat {
namespace {
const auto processStart = std::chrono::steady_clock::now();
}

u32 TimeMs() {
  auto elapsed = std::chrono::steady_clock::now() - processStart;
  return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SleepMs(u32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace plat
