// The headless audio output: mixing on demand, paced with the streaming
// threads, captured into memory.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Time.h"
#include "platform/core/Mixer.h"
#include "platform/headless/HeadlessAudio.h"

namespace plat {
namespace {

// A chunk of the mix: a streamer gets a step after each one, as it would with
// its 5 ms sleep in real time.
constexpr u32 kChunkFrames = kAudioOutputRate / 200;
// How long the mix waits for a streamer to take its step. A streamer that is
// merely slow (a loaded machine, a sanitizer) always comes back well within
// it; only one that cannot come back at all (blocked by whoever is rendering)
// reaches it, and then the mix goes on without it rather than hang.
constexpr auto kStreamerWaitLimit = std::chrono::seconds(120);

struct HeadlessAudio {
  std::mutex lock;  // everything below
  bool deviceAvailable = true;
  bool open = false;
  u32 openedAt = 0;
  u64 framesRendered = 0;  // since open
  bool capturing = false;
  std::vector<i16> captured;
  std::string captureFile;
  // Pacing.
  std::condition_variable changed;
  u32 streamers = 0;
  u32 stepped = 0;  // streamers that have come back since the last chunk
  u64 generation = 0;  // chunks mixed
  u64 wakes = 0;  // AudioStreamerWake calls
};

HeadlessAudio& State() {
  static HeadlessAudio* state = new HeadlessAudio;
  return *state;
}

thread_local u64 lastSeenGeneration = ~u64{0};
thread_local u64 lastSeenWake = 0;

// Waits until every streamer has stepped since the last chunk (bounded).
void AwaitStreamers(HeadlessAudio& s, std::unique_lock<std::mutex>& lk) {
  s.changed.wait_for(lk, kStreamerWaitLimit, [&] { return s.stepped >= s.streamers; });
}

void WriteWavHeader(std::vector<u8>* out, u32 dataBytes) {
  auto put32 = [out](u32 v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(v >> (8 * i)));
  };
  auto put16 = [out](u16 v) {
    out->push_back(static_cast<u8>(v));
    out->push_back(static_cast<u8>(v >> 8));
  };
  auto tag = [out](const char* t) { out->insert(out->end(), t, t + 4); };
  tag("RIFF");
  put32(dataBytes + 36);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(kAudioOutputChannels);
  put32(kAudioOutputRate);
  put32(kAudioOutputRate * kAudioOutputChannels * 2);
  put16(kAudioOutputChannels * 2);
  put16(16);
  tag("data");
  put32(dataBytes);
}

}  // namespace

int OpenAudioOutput() {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.open) return 1;
  if (!s.deviceAvailable) return 0;
  s.open = true;
  s.openedAt = TimeMs();
  s.framesRendered = 0;
  return 1;
}

void CloseAudioOutput() {
  bool pending = false;
  {
    HeadlessAudio& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    pending = s.open && !s.captureFile.empty();
  }
  if (pending) headless::FinishAudioCaptureFile();
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.open = false;
  s.changed.notify_all();  // sleeping streamers go back to timed sleeps
}

bool AudioOutputIsOpen() {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.open;
}

void AudioStreamerBegin() {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.streamers;
  lastSeenGeneration = ~u64{0};
  lastSeenWake = s.wakes;
}

void AudioStreamerEnd() {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.streamers > 0) --s.streamers;
  if (lastSeenGeneration == s.generation && s.stepped > 0) --s.stepped;
  lastSeenGeneration = ~u64{0};
  s.changed.notify_all();
}

void AudioStreamerSleep(u32 ms) {
  HeadlessAudio& s = State();
  std::unique_lock<std::mutex> lk(s.lock);
  if (lastSeenGeneration != s.generation) {
    lastSeenGeneration = s.generation;
    ++s.stepped;
    s.changed.notify_all();
  }
  // A wake that came since the last sleep ended (during the step) counts too.
  const u64 seen = s.generation;
  if (s.open) {
    // Paced by the mix alone: a step at a time of its own would see the
    // clock and the commands of whatever the main thread is doing meanwhile.
    s.changed.wait(lk, [&] { return s.generation != seen || s.wakes != lastSeenWake || !s.open; });
  } else {
    // Nothing is mixed while the output is closed: an ordinary sleep.
    s.changed.wait_for(lk, std::chrono::milliseconds(ms),
                       [&] { return s.generation != seen || s.wakes != lastSeenWake; });
  }
  lastSeenWake = s.wakes;
}

void AudioStreamerWake() {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.wakes;
  s.changed.notify_all();
}

namespace headless {

void SetAudioDeviceAvailable(bool available) {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.deviceAvailable = available;
}

void RenderAudioFrames(u32 frames) {
  HeadlessAudio& s = State();
  std::vector<i16> chunk(static_cast<size_t>(kChunkFrames) * kAudioOutputChannels);
  while (frames > 0) {
    const u32 n = frames < kChunkFrames ? frames : kChunkFrames;
    {
      std::unique_lock<std::mutex> lk(s.lock);
      if (!s.open) return;
      AwaitStreamers(s, lk);
    }
    mixer::Render(chunk.data(), n);
    std::unique_lock<std::mutex> lk(s.lock);
    if (s.capturing) s.captured.insert(s.captured.end(), chunk.begin(), chunk.begin() + 2 * n);
    s.framesRendered += n;
    ++s.generation;
    s.stepped = 0;
    s.changed.notify_all();
    // The step after the chunk is taken before the caller goes on, so that it
    // sees the clock and the commands as they stand at the end of the mix,
    // never what the caller does next.
    AwaitStreamers(s, lk);
    frames -= n;
  }
}

void RenderAudioToNow() {
  u64 due = 0;
  {
    HeadlessAudio& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.open) return;
    const u64 elapsed = static_cast<u32>(TimeMs() - s.openedAt);
    const u64 target = elapsed * kAudioOutputRate / 1000;
    if (target <= s.framesRendered) return;
    due = target - s.framesRendered;
  }
  while (due > 0) {
    const u32 n = due > 0x10000000u ? 0x10000000u : static_cast<u32>(due);
    RenderAudioFrames(n);
    due -= n;
  }
}

void StartAudioCapture() {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.captured.clear();
  s.capturing = true;
}

void StopAudioCapture() {
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.capturing = false;
}

const std::vector<i16>& CapturedAudio() { return State().captured; }

int WriteCapturedAudioWav(const std::string& hostPath) {
  HeadlessAudio& s = State();
  std::vector<u8> bytes;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    const u64 dataBytes = static_cast<u64>(s.captured.size()) * 2;
    if (dataBytes > 0xFFFFFFFFull - 36) return 0;
    bytes.reserve(44 + dataBytes);
    WriteWavHeader(&bytes, static_cast<u32>(dataBytes));
    for (i16 v : s.captured) {
      bytes.push_back(static_cast<u8>(v));
      bytes.push_back(static_cast<u8>(static_cast<u16>(v) >> 8));
    }
  }
  return WriteHostFileAtomic(hostPath, bytes.data(), bytes.size());
}

void CaptureAudioToFile(const std::string& hostPath) {
  StartAudioCapture();
  HeadlessAudio& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.captureFile = hostPath;
}

int FinishAudioCaptureFile() {
  RenderAudioToNow();
  std::string path;
  {
    HeadlessAudio& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    path.swap(s.captureFile);
  }
  if (path.empty()) return 1;
  const int ok = WriteCapturedAudioWav(path);
  StopAudioCapture();
  return ok;
}

}  // namespace headless
}  // namespace plat
