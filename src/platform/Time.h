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

}  // namespace plat
