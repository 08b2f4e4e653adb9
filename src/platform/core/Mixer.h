// The software mixer behind plat::AudioBuffer, for the output backends.
#pragma once
#include "platform/Types.h"

namespace plat::mixer {

// Renders `frames` frames of interleaved 16-bit stereo at the output rate into
// out, advancing every playing buffer. Takes the mixer lock.
void Render(i16* out, u32 frames);

// Number of buffers that exist (for tests of ownership).
u32 LiveBufferCount();

}  // namespace plat::mixer
