// The software mixer: every buffer is a voice in one list guarded by one lock.
#include "platform/core/Mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

// Locked regions are copied byte for byte into the 16-bit samples.
static_assert(std::endian::native == std::endian::little, "PCM bytes are little-endian");

namespace plat {

// The samples and playback state of one buffer. AudioBuffer creates and deletes it, while the
// mixer's list only borrows the pointer. Once it is in that list, playback state changes only
// under the mixer lock.
struct MixVoice {
  u16 channels = 1;
  u32 rate = 0;
  u32 frames = 0;
  std::vector<i16> samples;  // interleaved
  u64 position = 0;          // next frame to mix
  u32 fraction = 0;          // position between frames, in 1/2^32
  u64 step = 0;              // source frames per output frame, 32.32 fixed point
  bool playing = false;
  bool looping = false;
  i32 volume = 0;
  float gain = 1.0f;
  bool locked = false;
  u32 lockOffset = 0;
  // The copy that Lock hands out, so the caller can write without holding the mixer lock. Its size
  // doubles as the length of the locked region, which Unlock reads back.
  std::vector<u8> staging;

  u32 BlockAlign() const { return channels * 2u; }
  u32 Bytes() const { return frames * BlockAlign(); }
};

namespace {

struct Mixer {
  std::mutex lock;
  std::vector<MixVoice*> voices;
  // Sums are kept in float so that several loud voices can pass the 16-bit range before Clip.
  // Being a member, it keeps its capacity from one Render to the next.
  std::vector<float> accum;
};

Mixer& TheMixer() {
  static Mixer* mixer = new Mixer;  // never destroyed: buffers may outlive static destructors
  return *mixer;
}

// Turns hundredths of a decibel into an amplitude factor: 0 gives 1.0 and -2000 (-20 dB) gives
// 0.1. The bottom of the range is true silence rather than a very small factor.
float GainOf(i32 volume) {
  if (volume <= kAudioVolumeMin) return 0.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Same rate, on a frame boundary: the samples are added as they are.
u32 MixDirect(MixVoice& v, float* acc, u32 count) {
  // Stops at the end of the buffer and leaves wrapping to MixVoiceInto. The position must be below
  // frames on entry, or the unsigned subtraction would wrap.
  const u32 run = static_cast<u32>(std::min<u64>(count, v.frames - v.position));
  const i16* src = v.samples.data() + v.position * v.channels;
  const float g = v.gain;
  if (v.channels == 2) {
    for (u32 i = 0; i < 2 * run; ++i) acc[i] += src[i] * g;
  } else {
    for (u32 i = 0; i < run; ++i) {
      const float s = src[i] * g;
      acc[2 * i] += s;
      acc[2 * i + 1] += s;
    }
  }
  v.position += run;
  return run;
}

// Any other rate: linear interpolation between neighbouring frames; the frame
// after the last is the first for a looping buffer and the last otherwise.
u32 MixResampled(MixVoice& v, float* acc, u32 count) {
  const float g = v.gain;
  const u32 ch = v.channels;
  u32 i = 0;
  while (i < count && v.position < v.frames) {
    u64 next = v.position + 1;
    if (next >= v.frames) next = v.looping ? 0 : v.position;
    const i16* a = v.samples.data() + v.position * ch;
    const i16* b = v.samples.data() + next * ch;
    const float t = static_cast<float>(v.fraction) * (1.0f / 4294967296.0f);
    const float left = a[0] + (b[0] - a[0]) * t;
    const float right = ch == 2 ? a[1] + (b[1] - a[1]) * t : left;
    acc[2 * i] += left * g;
    acc[2 * i + 1] += right * g;
    // Adds the two fractions in 64 bits so that the carry reaches the position. From fraction 0.75
    // with step 1.5, moved is 0x140000000: the fraction becomes 0.25 and the position advances by
    // 1 + 1 frames.
    const u64 moved = static_cast<u64>(v.fraction) + (v.step & 0xFFFFFFFFu);
    v.fraction = static_cast<u32>(moved);
    v.position += (v.step >> 32) + (moved >> 32);
    ++i;
  }
  return i;
}

// Mixes in runs, each ending at the end of the request or of the buffer, so a short loop may go
// round several times in one call. The voice must have at least one frame because of the modulo
// below; Render checks that.
void MixVoiceInto(MixVoice& v, float* acc, u32 count) {
  while (count > 0) {
    if (v.position >= v.frames) {
      if (!v.looping) {
        v.playing = false;
        v.position = v.frames;
        v.fraction = 0;
        return;
      }
      // A resampling step can land beyond the end. The modulo keeps the overshoot, so position 101
      // of 100 frames becomes 1, and the fraction is left alone to keep the loop in time.
      v.position %= v.frames;
    }
    // Adding samples unchanged needs a step of exactly 1.0 and no offset between frames.
    const u32 done = (v.step == (u64{1} << 32) && v.fraction == 0) ? MixDirect(v, acc, count)
                                                                   : MixResampled(v, acc, count);
    acc += 2 * done;
    count -= done;
  }
  // Catches a sound whose last frame fell exactly on the end of the request, so GetStatus reports
  // it as stopped now and not one Render later.
  if (v.position >= v.frames && !v.looping) {
    v.playing = false;
    v.fraction = 0;
  }
}

// The limits are tested first so that the cast stays in range. Adding half away from zero rounds
// to nearest, since the cast truncates: -1.6 becomes -2.1 and then -2.
i16 Clip(float x) {
  if (x >= 32767.0f) return 32767;
  if (x <= -32768.0f) return -32768;
  return static_cast<i16>(x < 0 ? x - 0.5f : x + 0.5f);
}

}  // namespace

namespace mixer {

void Render(i16* out, u32 frames) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> guard(m.lock);
  // Clears two floats per frame, so with nothing playing the output is silence.
  m.accum.assign(static_cast<size_t>(frames) * 2, 0.0f);
  for (MixVoice* v : m.voices)
    if (v->playing && v->frames > 0) MixVoiceInto(*v, m.accum.data(), frames);
  for (size_t i = 0; i < m.accum.size(); ++i) out[i] = Clip(m.accum[i]);
}

u32 LiveBufferCount() {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> guard(m.lock);
  return static_cast<u32>(m.voices.size());
}

}  // namespace mixer

AudioBuffer::~AudioBuffer() { Release(); }

// The old voice is released before the arguments are checked, so a refused call still leaves the
// buffer empty. The byte count must be a whole number of frames.
int AudioBuffer::Create(u16 channels, u32 rate, u32 bytes) {
  Release();
  if (channels < 1 || channels > 2 || rate == 0 || bytes == 0 || bytes % (channels * 2u) != 0) return 0;
  MixVoice* v = new MixVoice;
  v->channels = channels;
  v->rate = rate;
  v->frames = bytes / (channels * 2u);
  v->samples.assign(static_cast<size_t>(v->frames) * channels, 0);
  // The 32.32 ratio of rates: a source at half the output rate gets 0x80000000, half a frame per
  // output frame.
  v->step = (static_cast<u64>(rate) << 32) / kAudioOutputRate;
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> guard(m.lock);
  // The voice joins the list only when fully set up, so Render cannot meet a half-built one.
  m.voices.push_back(v);
  voice_ = v;
  return 1;
}

void AudioBuffer::Release() {
  if (!voice_) return;
  Mixer& m = TheMixer();
  {
    std::lock_guard<std::mutex> guard(m.lock);
    m.voices.erase(std::remove(m.voices.begin(), m.voices.end(), voice_), m.voices.end());
  }
  // Render holds the lock for its whole pass, so once the voice is off the list nothing in the
  // mixer can still be reading it.
  delete voice_;
  voice_ = nullptr;
}

u32 AudioBuffer::Size() const { return voice_ ? voice_->Bytes() : 0; }

u32 AudioBuffer::BlockAlign() const { return voice_ ? voice_->BlockAlign() : 0; }

int AudioBuffer::Play(bool looping) {
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  // Only a sound that has run to its end is rewound. One halted by Stop resumes where it was, and
  // one already playing just takes the new looping flag.
  if (!voice_->playing && voice_->position >= voice_->frames) {
    voice_->position = 0;
    voice_->fraction = 0;
  }
  voice_->looping = looping;
  voice_->playing = true;
  return 1;
}

int AudioBuffer::Stop() {
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  voice_->playing = false;
  return 1;
}

int AudioBuffer::SetPosition(u32 byteOffset) {
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  // An offset equal to the size is accepted and means the end. Offsets inside a frame are rounded
  // down to its start.
  if (byteOffset > voice_->Bytes()) return 0;
  voice_->position = byteOffset / voice_->BlockAlign();
  voice_->fraction = 0;
  return 1;
}

int AudioBuffer::SetVolume(i32 hundredthsDb) {
  if (!voice_ || hundredthsDb < kAudioVolumeMin || hundredthsDb > kAudioVolumeMax) return 0;
  // Worked out before taking the lock, so the power function does not hold up Render.
  const float gain = GainOf(hundredthsDb);
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  voice_->volume = hundredthsDb;
  voice_->gain = gain;
  return 1;
}

int AudioBuffer::GetVolume(i32* hundredthsDb) const {
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  *hundredthsDb = voice_->volume;
  return 1;
}

int AudioBuffer::GetStatus(u32* status) const {
  *status = 0;
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  *status = voice_->playing ? kAudioStatusPlaying : 0;
  return 1;
}

int AudioBuffer::GetCursors(u32* playCursor, u32* writeCursor) const {
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  // A looping voice can rest at or past the end until the next Render wraps it; it is reported as
  // 0 meanwhile. Both cursors get the same offset.
  const u64 frame = voice_->position >= voice_->frames ? (voice_->looping ? 0 : voice_->frames) : voice_->position;
  const u32 offset = static_cast<u32>(frame * voice_->BlockAlign());
  if (playCursor) *playCursor = offset;
  if (writeCursor) *writeCursor = offset;
  return 1;
}

int AudioBuffer::Lock(u32 offset, u32 bytes, void** region1, u32* size1, void** region2, u32* size2) {
  *region1 = nullptr;
  *size1 = 0;
  if (region2) *region2 = nullptr;
  if (size2) *size2 = 0;
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  MixVoice& v = *voice_;
  const u32 total = v.Bytes();
  if (v.locked || bytes == 0 || bytes > total || offset >= total) return 0;
  // A region may run past the end and continue at the start: with 1000 bytes in total, offset 900
  // and 300 bytes, the first part is 100 and the second 200.
  const u32 first = std::min(bytes, total - offset);
  const u32 second = bytes - first;
  if (second > 0 && (!region2 || !size2)) return 0;
  v.staging.resize(bytes);
  const u8* raw = reinterpret_cast<const u8*>(v.samples.data());
  // The present samples are copied in, because Unlock writes the whole region back and bytes the
  // caller leaves untouched must survive.
  std::memcpy(v.staging.data(), raw + offset, first);
  if (second > 0) std::memcpy(v.staging.data() + first, raw, second);
  v.locked = true;
  v.lockOffset = offset;
  *region1 = v.staging.data();
  *size1 = first;
  if (second > 0) {
    *region2 = v.staging.data() + first;
    *size2 = second;
  }
  return 1;
}

int AudioBuffer::Unlock() {
  if (!voice_) return 0;
  std::lock_guard<std::mutex> guard(TheMixer().lock);
  MixVoice& v = *voice_;
  if (!v.locked) return 0;
  const u32 total = v.Bytes();
  const u32 bytes = static_cast<u32>(v.staging.size());
  // Repeats the split made by Lock from the saved offset and the staging size.
  const u32 first = std::min(bytes, total - v.lockOffset);
  u8* raw = reinterpret_cast<u8*>(v.samples.data());
  std::memcpy(raw + v.lockOffset, v.staging.data(), first);
  if (bytes > first) std::memcpy(raw, v.staging.data() + first, bytes - first);
  v.locked = false;
  // A whole-buffer lock fills a static sound once; a partial one is a refill
  // that comes again, so its staging area is kept.
  if (bytes == total) std::vector<u8>().swap(v.staging);
  return 1;
}

}  // namespace plat
