// Control of the headless backend's virtual clock.
#pragma once
#include "platform/Types.h"

namespace plat::headless {

void SetTime(u32 ms);
void AdvanceTime(u32 ms);

}  // namespace plat::headless
