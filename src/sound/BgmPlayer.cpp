// The music stream, its thread and the bounded lock.
#include "sound/BgmPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/Time.h"
#include "sound/SoundSystem.h"

namespace {

constexpr u32 kStepSleepMs = 5;
// With nothing streaming (Idle) the thread has nothing to notice: it sleeps
// until a command wakes it (Start, a fade, the end), this long at most.
constexpr u32 kIdleSleepMs = 1000;
// While a track plays, the thread sleeps until shortly before the stream is
// due for a refill or its end (a quarter of the time early, and a step's
// sleep), so that it still comes within one step's sleep of it; this long at
// most.
constexpr u32 kPlayingSleepMaxMs = 500;
constexpr int kLockAttempts = 10;
constexpr int kAliveChecks = 11;
constexpr u32 kRetrySleepMs = 10;
constexpr u32 kFirstStepWaitMs = 5000;

// A real wait: the main thread's plat::SleepMs may only move a virtual clock.
void WaitMs(u32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// ---- BgmStream ----

int BgmStream::Open(std::string_view gamePath) {
  Close();
  if (!decoder.OpenStream(gamePath)) return 0;
  return Prime();
}

int BgmStream::OpenHost(const std::string& hostPath) {
  Close();
  if (!decoder.OpenStreamHost(hostPath)) return 0;
  return Prime();
}

int BgmStream::Prime() {
  const WaveFormat& f = decoder.header.format;
  const u64 half = static_cast<u64>(f.bitsPerSample / 8) * f.channels * f.samplesPerSec * 3;
  if (half == 0 || 2 * half > 0xFFFFFFFFull || !buffer.Create(f.channels, f.samplesPerSec, static_cast<u32>(2 * half))) {
    decoder.Release();
    return 0;
  }
  bufferSize = static_cast<u32>(2 * half);
  lastHalf = 0;
  endOffset = -1;
  endArmed = false;
  failed = false;
  FillHalf(0);
  return 1;
}

void BgmStream::Close() {
  if (buffer.Exists()) buffer.Stop();
  buffer.Release();
  decoder.Release();
  bufferSize = 0;
  lastHalf = -1;
  endOffset = -1;
  endArmed = false;
  failed = false;
}

int BgmStream::Play() {
  if (!buffer.Exists()) return 1;
  u32 status = 0;
  if (!buffer.GetStatus(&status)) return 0;
  lastHalf = 0;
  return buffer.Play(true);
}

int BgmStream::Rewind() {
  lastHalf = 0;
  endOffset = -1;
  endArmed = false;
  if (decoder.IsStreaming()) decoder.Rewind();
  return 1;
}

int BgmStream::Stop() {
  if (!buffer.Exists()) return 1;
  u32 status = 0;
  if (!buffer.GetStatus(&status)) return 0;
  return buffer.Stop();
}

u32 BgmStream::GetStatus() {
  u32 status = 0;
  if (!buffer.Exists() || !buffer.GetStatus(&status)) return 0;
  return status;
}

int BgmStream::Poll() {
  if (!buffer.Exists()) return 2;
  const u32 half = bufferSize / 2;
  u32 play = 0, write = 0;
  if (!buffer.GetCursors(&play, &write)) return 0;
  if (endOffset >= 0) {
    // The end lies in one half. The track is over once the play cursor has
    // reached it there, or has been in that half before the end and is now
    // beyond it.
    const u64 endHalfStart = static_cast<u64>(endOffset) / half * half;
    const bool inEndHalf = play >= endHalfStart && play < endHalfStart + half;
    if (inEndHalf && play >= static_cast<u64>(endOffset)) return 1;
    if (inEndHalf) {
      endArmed = true;
      return 0;
    }
    return endArmed ? 1 : 0;
  }
  if (write > half && lastHalf == 1) return FillHalf(0);
  if (write <= half && lastHalf == 0) return FillHalf(1);
  return 0;
}

// Reads PCM into out until it is full. At the end of a looping track the
// decoder starts again from the beginning of the file in the same place; at
// the end of any other track, or on a decode error, the rest is silence and
// the end is recorded. 1 when the stream ended.
int BgmStream::FillRange(u8* out, u32 bytes, u32* filled) {
  u32 done = 0;
  bool readSinceRewind = true;
  while (done < bytes) {
    const long got = decoder.Read(out + done, bytes - done);
    if (got > 0) {
      done += static_cast<u32>(got);
      readSinceRewind = true;
      continue;
    }
    if (got == 0 && looping && readSinceRewind && decoder.Rewind()) {
      readSinceRewind = false;  // a track with nothing in it must not loop for ever
      continue;
    }
    if (got < 0) {
      failed = true;
      decoder.Release();
    }
    std::memset(out + done, 0, bytes - done);
    *filled = done;
    return 1;
  }
  *filled = done;
  return 0;
}

int BgmStream::FillHalf(int h) {
  if (!buffer.Exists() || lastHalf == -1 || endOffset >= 0 || (h != 0 && h != 1)) return 0;
  const u32 half = bufferSize / 2;
  void* r1 = nullptr;
  void* r2 = nullptr;
  u32 s1 = 0, s2 = 0;
  if (!buffer.Lock(static_cast<u32>(h) * half, half, &r1, &s1, &r2, &s2)) return 0;
  u32 filled = 0;
  const int ended = FillRange(static_cast<u8*>(r1), s1, &filled);
  buffer.Unlock();
  if (ended) {
    endOffset = static_cast<i64>(h) * half + filled;
    endArmed = false;
  }
  lastHalf = h;
  return 0;
}

u32 BgmStream::MsUntilDue() {
  if (!buffer.Exists() || bufferSize == 0 || lastHalf == -1) return 0;
  const WaveFormat& f = decoder.header.format;
  const u64 bytesPerSec = static_cast<u64>(f.bitsPerSample / 8) * f.channels * f.samplesPerSec;
  u32 play = 0, write = 0;
  if (bytesPerSec == 0 || !buffer.GetCursors(&play, &write)) return 0;
  const u32 half = bufferSize / 2;
  u64 bytes = 0;
  if (endOffset >= 0) {
    bytes = (static_cast<u64>(endOffset) + bufferSize - play) % bufferSize;
  } else if (lastHalf == 1) {
    bytes = write <= half ? half + 1 - write : 0;  // Poll fills half 0 once write > half
  } else {
    bytes = write > half ? bufferSize - write : 0;  // and half 1 once write <= half again
  }
  return static_cast<u32>(std::min<u64>(bytes * 1000 / bytesPerSec, 0xFFFFFFFFu));
}

// ---- BgmPlayer ----

BgmPlayer::~BgmPlayer() { StopThread(); }

int BgmPlayer::StartThread() {
  StopThread();
  active = 1;
  mutex_.reset(new std::mutex);
  block = BgmCommandBlock{};
  block.stream = &bgmStream;
  block.command = static_cast<i32>(BgmCommand::Idle);
  block.loop = 0;
  quit_ = false;
  alive_ = 0;
  thread_ = std::thread([this] { ThreadProc(); });
  // A new thread may take a while to be scheduled on a loaded machine; the
  // eleven checks of WaitThreadAlive (about 100 ms) would then report a start
  // that only came late as a failure. Its first step is awaited first, for a
  // bounded time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFirstStepWaitMs);
  while (alive_.load() == 0 && std::chrono::steady_clock::now() < deadline) WaitMs(1);
  return WaitThreadAlive(1);
}

void BgmPlayer::StopThread() {
  if (!active) return;
  if (LockMutex()) {
    block.command = static_cast<i32>(BgmCommand::Quit);
    ReleaseMutex();
    plat::AudioStreamerWake();
    WaitThreadAlive(0);
  }
  // The thread may still be inside a step: it is told to end and waited for
  // before the mutex and the stream it uses go away.
  quit_ = true;
  plat::AudioStreamerWake();
  if (thread_.joinable()) thread_.join();
  alive_ = 0;
  mutex_.reset();
  bgmStream.Close();
  block.stream = nullptr;
  active = 0;
}

int BgmPlayer::LockMutex() {
  if (!active || !mutex_) return 0;
  for (int attempt = 1; attempt <= kLockAttempts; ++attempt) {
    if (TryLockFor(lockAttemptMs)) return 1;
    if (attempt < kLockAttempts) WaitMs(kRetrySleepMs);
  }
  return 0;
}

// One attempt of the bounded wait. Polled with try_lock: the holder keeps the
// mutex for one short step at a time, and a plain try_lock is what thread
// checkers see (a timed lock is not seen by every one of them).
bool BgmPlayer::TryLockFor(u32 ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (mutex_->try_lock()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void BgmPlayer::ReleaseMutex() {
  if (mutex_) mutex_->unlock();
}

int BgmPlayer::WaitThreadAlive(i32 expected) {
  for (int check = 1; check <= kAliveChecks; ++check) {
    bool match = false;
    if (LockMutex()) {
      match = alive_ == expected;
      ReleaseMutex();
    }
    if (match) return 1;
    if (check < kAliveChecks) WaitMs(kRetrySleepMs);
  }
  return 0;
}

void BgmPlayer::ThreadProc() {
  plat::AudioStreamerBegin();
  for (;;) {
    mutex_->lock();
    alive_ = 1;
    Step();
    const bool quit = quit_ || block.command == static_cast<i32>(BgmCommand::Quit);
    if (quit) alive_ = 0;
    const u32 sleepMs = SleepAfterStep();
    sleepsLong_ = sleepMs > kStepSleepMs;
    mutex_->unlock();
    if (quit) break;
    plat::AudioStreamerSleep(sleepMs);
  }
  plat::AudioStreamerEnd();
}

// Idle has nothing to notice until a command wakes the thread; a playing
// stream only its next refill or its end; a fade steps every few ms.
u32 BgmPlayer::SleepAfterStep() {
  if (block.command == static_cast<i32>(BgmCommand::Idle)) return kIdleSleepMs;
  if (block.command != static_cast<i32>(BgmCommand::Playing) || !block.stream) return kStepSleepMs;
  const u32 due = block.stream->MsUntilDue();
  const u32 early = due / 4 + kStepSleepMs;
  return due > early ? std::clamp(due - early, kStepSleepMs, kPlayingSleepMaxMs) : kStepSleepMs;
}

void BgmPlayer::Step() {
  const i32 command = block.command;
  BgmStream* s = block.stream;
  if ((command == static_cast<i32>(BgmCommand::Playing) || command == static_cast<i32>(BgmCommand::FadingOut)) && s) {
    // Loops are carried out while filling; an end reported here is a track
    // that has played out, or one that failed to decode.
    if (s->Poll() == 1) {
      s->Stop();
      block.command = static_cast<i32>(BgmCommand::Idle);
    }
  }
  if (block.command != static_cast<i32>(BgmCommand::FadingOut)) return;
  if (!s || !s->buffer.Exists()) {
    block.command = static_cast<i32>(BgmCommand::Idle);
    block.fadeStart = block.fadeEnd = 0;
    block.fadeStartVolume = 0.0f;
    return;
  }
  const u32 now = plat::TimeMs();
  const u32 duration = block.fadeEnd - block.fadeStart;
  const u32 elapsed = now - block.fadeStart;
  float v = 0.0f;
  if (duration > 0 && elapsed < duration) {
    const float rate = block.fadeStartVolume / static_cast<float>(duration);
    v = block.fadeStartVolume - rate * static_cast<float>(elapsed);
  }
  i32 volume = v > 0.0f ? VolumeFromLevel(v) : plat::kAudioVolumeMin;
  if (volume > plat::kAudioVolumeMax) volume = plat::kAudioVolumeMax;
  if (volume < plat::kAudioVolumeMin) volume = plat::kAudioVolumeMin;
  s->buffer.SetVolume(volume);
  if (elapsed >= duration) {
    s->Stop();
    block.fadeStartVolume = 0.0f;
    block.command = static_cast<i32>(BgmCommand::Idle);
    block.fadeStart = block.fadeEnd = 0;
  }
}

int BgmPlayer::Open(std::string_view gamePath, i32 loop) {
  if (!LockMutex()) return 0;
  block.loop = loop;
  block.command = static_cast<i32>(BgmCommand::Idle);
  block.stream = nullptr;
  bgmStream.Close();
  bgmStream.looping = loop == 1;
  const int ok = bgmStream.Open(gamePath);
  ReleaseMutex();
  return ok;
}

int BgmPlayer::Start() {
  if (!LockMutex()) return 0;
  if (!bgmStream.Play()) {
    ReleaseMutex();
    return 0;
  }
  block.stream = &bgmStream;
  block.command = static_cast<i32>(BgmCommand::Playing);
  ReleaseMutex();
  plat::AudioStreamerWake();  // the thread may be in its idle sleep
  return 1;
}

int BgmPlayer::SetVolume(i32 hundredthsDb) {
  if (!LockMutex()) return 0;
  int ok = 1;
  if (block.command != static_cast<i32>(BgmCommand::FadingOut) && bgmStream.buffer.Exists())
    ok = bgmStream.buffer.SetVolume(hundredthsDb);
  ReleaseMutex();
  return ok;
}

void BgmPlayer::BeginFade(float startVolume, u32 durationMs) {
  // Without a stream to fade there is nothing to carry out: the fade ends here.
  if (!block.stream || !block.stream->buffer.Exists()) {
    block.command = static_cast<i32>(BgmCommand::Idle);
    return;
  }
  block.fadeStart = plat::TimeMs();
  block.fadeStartVolume = startVolume;
  block.fadeEnd = block.fadeStart + durationMs;
  block.command = static_cast<i32>(BgmCommand::FadingOut);
  if (sleepsLong_) plat::AudioStreamerWake();  // the fade steps from now on
}

int BgmPlayer::StopLocked() {
  if (!bgmStream.Stop()) return 0;
  block.command = static_cast<i32>(BgmCommand::Idle);
  return 1;
}
