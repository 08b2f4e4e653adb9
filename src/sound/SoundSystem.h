// The one sound object of the game: the audio output, the voice, the eight
// system sounds, the sound effects keyed by script numbers, the music player
// and four linear volumes.
#pragma once
#include <string_view>

#include "platform/Audio.h"
#include "platform/Types.h"
#include "sound/BgmPlayer.h"

namespace plat {
struct Window;
}

// The volume of a linear level in hundredths of a decibel: 2000 log10(v)
// truncated toward zero, -10000 for 0 or less (and for a level that is not a
// number). Not clamped at the top.
i32 VolumeFromLevel(float level);

class SoundDevice {
 public:
  int Init();
  void Release();
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// One static sound.
class SoundSlot {
 public:
  SoundSlot() = default;
  ~SoundSlot() { Release(); }
  SoundSlot(const SoundSlot&) = delete;
  SoundSlot& operator=(const SoundSlot&) = delete;

  static int CreateFromOgg(SoundSlot* slot, const u8* data, SoundDevice* device, u32 size);
  int Play(int loop);
  int SetVolume(i32 hundredthsDb);
  int Stop();
  void Release();
  bool Empty() const { return !buffer.Exists(); }

  plat::AudioBuffer buffer;
};

struct SeNode {
  i32 key = 0;
  SoundSlot slot;
  SeNode* next = nullptr;
  SeNode* prev = nullptr;
};

inline constexpr int kSystemSoundCount = 8;
inline constexpr char kSystemSoundArchive[] = "sound\\tvn_sse.pak";

class SoundSystem {
 public:
  SoundSystem() = default;
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  int Init(plat::Window* owner);
  void Shutdown();

  int LoadPakSound(SoundSlot* slot, u32 index, std::string_view archivePath);

  int PlayBgm(std::string_view path, int loop);
  int StopBgm();
  int DuckBgm(float level);
  int SetBgmVolume(float level);
  // Starts a fade-out of the music over durationMs from its current level
  // (music volume × master); nothing when the lock is not taken. 1/0.
  int FadeOutBgm(u32 durationMs);
  // The music buffer's status bits (1 playing); 0 when it cannot be read.
  u32 GetBgmStatus();

  SeNode* AcquireSe(i32 key);
  int PlaySe(i32 key, int loop);
  int StopSe(i32 key);
  void FreeAllSe();
  int SetSeVolume(float level);

  int PlayVoice(std::string_view archivePath, u32 index);
  int StopVoice();
  // -1 lost, 1 playing, 0 otherwise.
  int GetVoiceStatus();
  int SetVoiceVolume(float level);

  int PlaySystemSe(int index);
  void FreeSystemSe();

  int SetMasterVolume(float level);

  plat::Window* window = nullptr;
  SoundDevice device;
  BgmPlayer bgmPlayer;
  SeNode* seHead = nullptr;
  SoundSlot voice;
  SoundSlot systemSounds[kSystemSoundCount];
  float masterVolume = 1.0f;
  float bgmVolume = 1.0f;
  float seVolume = 1.0f;
  float voiceVolume = 1.0f;
};
