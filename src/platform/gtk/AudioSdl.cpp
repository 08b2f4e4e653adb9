// The real audio output: SDL2 pulls the mix from its own audio thread.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/Audio.h"
#include "platform/core/Mixer.h"

namespace plat {
namespace {

constexpr int kDeviceFrames = 2048;

std::mutex outputLock;
SDL_AudioDeviceID device = 0;

// The wakes of the streamers' sleeps: a count, so that a wake that came while
// a streamer was busy ends its next sleep at once.
std::mutex wakeLock;
std::condition_variable wakeChanged;
u64 wakes = 0;
thread_local u64 lastSeenWake = 0;

void SDLCALL FillAudio(void*, Uint8* stream, int len) {
  const int frames = len / static_cast<int>(kAudioOutputChannels * sizeof(i16));
  if (frames > 0) mixer::Render(reinterpret_cast<i16*>(stream), static_cast<u32>(frames));
}

}  // namespace

int OpenAudioOutput() {
  std::lock_guard<std::mutex> guard(outputLock);
  if (device != 0) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = static_cast<int>(kAudioOutputRate);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(kAudioOutputChannels);
  want.samples = kDeviceFrames;
  want.callback = FillAudio;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);
  return 1;
}

void CloseAudioOutput() {
  std::lock_guard<std::mutex> guard(outputLock);
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutputIsOpen() {
  std::lock_guard<std::mutex> guard(outputLock);
  return device != 0;
}

void AudioStreamerBegin() {
  std::lock_guard<std::mutex> guard(wakeLock);
  lastSeenWake = wakes;
}

void AudioStreamerSleep(u32 ms) {
  std::unique_lock<std::mutex> lk(wakeLock);
  wakeChanged.wait_for(lk, std::chrono::milliseconds(ms), [] { return wakes != lastSeenWake; });
  lastSeenWake = wakes;
}

void AudioStreamerEnd() {}

void AudioStreamerWake() {
  std::lock_guard<std::mutex> guard(wakeLock);
  ++wakes;
  wakeChanged.notify_all();
}

}  // namespace plat
