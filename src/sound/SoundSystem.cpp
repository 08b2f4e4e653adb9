// The sound system: static sounds, keyed effects, the voice, the system sounds
// and the four volumes; the music goes through the BgmPlayer.
#include "sound/SoundSystem.h"

#include <cmath>
#include <vector>

#include "app/MessageBox.h"
#include "graphics/PakArchive.h"
#include "platform/Codepage.h"

namespace {

constexpr char kCaption[] = "Tovarine";

// A channel level held within 0..1; a level that is not a number is 0.
float ClampLevel(float level) {
  if (!(level > 0.0f)) return 0.0f;
  return level > 1.0f ? 1.0f : level;
}

i32 ClampVolume(i32 v) {
  if (v < plat::kAudioVolumeMin) return plat::kAudioVolumeMin;
  return v > plat::kAudioVolumeMax ? plat::kAudioVolumeMax : v;
}

void ShowBox(plat::Window* owner, const char* utf8) {
  ShowMessageBox(owner, plat::Utf8ToCp932(utf8).c_str(), kCaption);
}

}  // namespace

// Converts a linear level to hundredths of a decibel, 2000 * log10(level): 1.0 gives 0, 0.5 gives
// -602 and 0.1 gives -2000. Zero, negative and non-finite levels have no usable logarithm and give
// the minimum. Levels above 1 give positive values, so limiting the range is left to the callers.
i32 VolumeFromLevel(float level) {
  if (!(level > 0.0f) || !std::isfinite(level)) return plat::kAudioVolumeMin;
  const float hundredths = std::log10(level) * 20.0f * 100.0f;
  // Range checks come before the cast, because converting an out-of-range float to an integer is
  // undefined. As a float, 2147483647 rounds up to 2^31, hence >= rather than >.
  if (hundredths <= -2147483648.0f) return -2147483647 - 1;
  if (hundredths >= 2147483647.0f) return 2147483647;
  return static_cast<i32>(hundredths);  // truncated toward zero
}

// ---- SoundDevice ----

int SoundDevice::Init() {
  // A repeated Init closes the earlier output first, so every successful open is matched by one
  // close.
  Release();
  if (!plat::OpenAudioOutput()) return 0;
  open_ = true;
  return 1;
}

void SoundDevice::Release() {
  if (!open_) return;
  plat::CloseAudioOutput();
  open_ = false;
}

// ---- SoundSlot ----

int SoundSlot::CreateFromOgg(SoundSlot* slot, const u8* data, SoundDevice* device, u32 size) {
  if (!slot) return 0;
  // The old sound goes before anything can fail, so a failed load does not leave it playable.
  slot->Release();
  if (!device || !device->IsOpen()) return 0;
  OggDecoder decoder;
  if (!decoder.DecodeMemory(data, size)) return 0;
  const WaveFormat& f = decoder.header.format;
  const u32 bytes = decoder.header.dataSize;
  if (!slot->buffer.Create(f.channels, f.samplesPerSec, bytes)) return 0;
  void* r1 = nullptr;
  void* r2 = nullptr;
  u32 s1 = 0, s2 = 0;
  // The lock may hand the range back in two pieces; the second continues the PCM where the first
  // ended, at offset s1. The copy is needed because the decoder and its image die on return.
  if (!slot->buffer.Lock(0, bytes, &r1, &s1, &r2, &s2)) return 0;
  const u8* pcm = decoder.Pcm();
  std::copy(pcm, pcm + s1, static_cast<u8*>(r1));
  if (r2 && s2) std::copy(pcm + s1, pcm + s1 + s2, static_cast<u8*>(r2));
  slot->buffer.Unlock();
  return 1;
}

int SoundSlot::Play(int loop) {
  // An empty slot counts as success, so a sound that was never loaded is silent rather than an
  // error.
  if (Empty()) return 1;
  u32 status = 0;
  if (!buffer.GetStatus(&status)) return 0;
  // A sound still playing starts over from the beginning instead of carrying on.
  if (status & plat::kAudioStatusPlaying) {
    buffer.Stop();
    buffer.SetPosition(0);
  }
  return buffer.Play(loop == 1);
}

int SoundSlot::SetVolume(i32 hundredthsDb) {
  if (Empty()) return 1;
  u32 status = 0;
  if (!buffer.GetStatus(&status)) return 0;
  return buffer.SetVolume(ClampVolume(hundredthsDb));
}

int SoundSlot::Stop() {
  if (Empty()) return 1;
  return buffer.Stop();
}

void SoundSlot::Release() {
  if (Empty()) return;
  buffer.Stop();
  buffer.Release();
}

// ---- SoundSystem ----

SoundSystem::~SoundSystem() { Shutdown(); }

// The device must be open first, since CreateFromOgg refuses a closed one. A failure returns with
// the earlier steps still in place; Shutdown, which the destructor also runs, undoes them.
int SoundSystem::Init(plat::Window* owner) {
  if (!device.Init()) return 0;
  if (!bgmPlayer.StartThread()) {
    ShowBox(owner, "ストリームバッファ作成失敗");
    return 0;
  }
  for (int i = 0; i < kSystemSoundCount; ++i) {
    if (!LoadPakSound(&systemSounds[i], static_cast<u32>(i), kSystemSoundArchive)) {
      ShowBox(owner, "データ読み込み失敗");
      return 0;
    }
  }
  window = owner;
  masterVolume = bgmVolume = seVolume = voiceVolume = 1.0f;
  return 1;
}

void SoundSystem::Shutdown() {
  if (bgmPlayer.active && bgmPlayer.LockMutex()) {
    bgmPlayer.StopLocked();
    bgmPlayer.ReleaseMutex();
  }
  // Joins the music thread and closes its stream, so nothing is still using a music buffer when
  // the device is closed at the end.
  bgmPlayer.StopThread();
  voice.Release();
  FreeAllSe();
  FreeSystemSe();
  device.Release();
  window = nullptr;
}

// The slot is touched only by the last call: a missing archive, a bad index or an entry of another
// kind leaves its previous sound as it was.
int SoundSystem::LoadPakSound(SoundSlot* slot, u32 index, std::string_view archivePath) {
  if (!slot) return 0;
  PakArchive pak;
  if (!pak.Open(archivePath)) return 0;
  if (pak.Header().magic != 0) return 0;
  if (index >= pak.Header().count) return 0;
  PakEntry entry;
  if (!pak.Locate(index, &entry)) return 0;
  // The stored size is bounded by the file: an entry that claims more than
  // the file holds fails here instead of reading past it.
  std::vector<u8> data;
  if (!pak.ReadEntryData(entry, &data)) return 0;
  const bool isSound = pak.Header().Is(PakKind::OggSound);
  pak.Close();
  if (!isSound) return 0;
  return SoundSlot::CreateFromOgg(slot, data.data(), &device, static_cast<u32>(data.size()));
}

// ---- Music ----

int SoundSystem::PlayBgm(std::string_view path, int loop) {
  if (bgmPlayer.active && bgmPlayer.LockMutex()) {
    bgmPlayer.StopLocked();
    // The mutex is not recursive and Open, SetVolume and Start each take it themselves, so it must
    // be released here.
    bgmPlayer.ReleaseMutex();
  }
  if (!bgmPlayer.Open(path, loop)) return 0;
  // Set between Open and Start so the track begins at the right level. Open has left the command
  // Idle, so a fade that was running no longer makes SetVolume skip the buffer.
  if (!bgmPlayer.SetVolume(VolumeFromLevel(bgmVolume * masterVolume))) return 0;
  return bgmPlayer.Start();
}

int SoundSystem::StopBgm() {
  if (!bgmPlayer.LockMutex()) return 0;
  const int ok = bgmPlayer.StopLocked();
  bgmPlayer.ReleaseMutex();
  return ok;
}

// The level stands in for bgmVolume without being stored, so the next SetBgmVolume or
// SetMasterVolume ends the ducking.
int SoundSystem::DuckBgm(float level) {
  return bgmPlayer.SetVolume(VolumeFromLevel(ClampLevel(level) * masterVolume));
}

int SoundSystem::SetBgmVolume(float level) {
  // Kept even if the player cannot apply it now. During a fade-out the player leaves the buffer
  // alone and reports success; the new level then counts from the next track.
  bgmVolume = ClampLevel(level);
  return bgmPlayer.SetVolume(VolumeFromLevel(bgmVolume * masterVolume));
}

int SoundSystem::FadeOutBgm(u32 durationMs) {
  if (!bgmPlayer.LockMutex()) return 0;
  // The fade starts from the stored level, not a ducked one. From 0.8 over 1000 ms, the thread's
  // step at 250 ms sets level 0.6, which is -443.
  bgmPlayer.BeginFade(bgmVolume * masterVolume, durationMs);
  bgmPlayer.ReleaseMutex();
  return 1;
}

u32 SoundSystem::GetBgmStatus() {
  // A lock that could not be taken also reads as status 0.
  if (!bgmPlayer.LockMutex()) return 0;
  const u32 status = bgmPlayer.bgmStream.GetStatus();
  bgmPlayer.ReleaseMutex();
  return status;
}

// ---- Effects ----

SeNode* SoundSystem::AcquireSe(i32 key) {
  SeNode* tail = nullptr;
  for (SeNode* n = seHead; n; n = n->next) {
    if (n->key == key) {
      // Reusing the node keeps keys unique in the list, which lets the searches stop at the first
      // match.
      n->slot.Release();
      return n;
    }
    tail = n;
  }
  SeNode* node = new (std::nothrow) SeNode;
  if (!node) return nullptr;
  node->key = key;
  node->prev = tail;
  if (tail)
    tail->next = node;
  else
    seHead = node;
  return node;
}

int SoundSystem::PlaySe(i32 key, int loop) {
  for (SeNode* n = seHead; n; n = n->next) {
    if (n->key != key) continue;
    // Set on every play, because a slot filled after the last SetSeVolume has not received the
    // current level.
    if (!n->slot.SetVolume(VolumeFromLevel(seVolume * masterVolume))) return 0;
    return n->slot.Play(loop);
  }
  return 0;
}

int SoundSystem::StopSe(i32 key) {
  for (SeNode* n = seHead; n; n = n->next) {
    if (n->key == key) {
      n->slot.Stop();
      break;
    }
  }
  return 1;
}

void SoundSystem::FreeAllSe() {
  SeNode* n = seHead;
  while (n) {
    SeNode* next = n->next;
    delete n;  // the slot stops and releases its buffer
    n = next;
  }
  seHead = nullptr;
}

int SoundSystem::SetSeVolume(float level) {
  const float clamped = ClampLevel(level);
  // Reaches the keyed effects only; system sounds pick up seVolume when PlaySystemSe next runs.
  const i32 value = ClampVolume(VolumeFromLevel(clamped * masterVolume));
  for (SeNode* n = seHead; n; n = n->next) n->slot.SetVolume(value);
  seVolume = clamped;
  return 1;
}

// ---- Voice ----

int SoundSystem::PlayVoice(std::string_view archivePath, u32 index) {
  if (!LoadPakSound(&voice, index, archivePath)) return 0;
  if (!voice.SetVolume(VolumeFromLevel(voiceVolume * masterVolume))) return 0;
  return voice.Play(0);
}

int SoundSystem::StopVoice() {
  // Frees the buffer as well, so the voice cannot be resumed and must be loaded again.
  voice.Release();
  return 1;
}

int SoundSystem::GetVoiceStatus() {
  if (voice.Empty()) return 0;
  u32 status = 0;
  if (!voice.buffer.GetStatus(&status)) return 0;
  // Tested before the playing bit, so a lost buffer gives -1 even if it is also marked as playing.
  if (status & plat::kAudioStatusLost) return -1;
  return (status & plat::kAudioStatusPlaying) ? 1 : 0;
}

int SoundSystem::SetVoiceVolume(float level) {
  voiceVolume = ClampLevel(level);
  voice.SetVolume(VolumeFromLevel(voiceVolume * masterVolume));
  return 1;
}

// ---- System sounds and the master level ----

int SoundSystem::PlaySystemSe(int index) {
  if (index < 0 || index >= kSystemSoundCount) return 0;
  SoundSlot& slot = systemSounds[index];
  if (!slot.SetVolume(VolumeFromLevel(seVolume * masterVolume))) return 0;
  return slot.Play(0);
}

void SoundSystem::FreeSystemSe() {
  for (SoundSlot& slot : systemSounds) slot.Release();
}

int SoundSystem::SetMasterVolume(float level) {
  masterVolume = level;
  // Passing each channel its own level recomputes its product with the new master. If the music
  // step fails, effects and voice keep their old volume until they are next set or played.
  if (!SetBgmVolume(bgmVolume)) return 0;
  if (!SetSeVolume(seVolume)) return 0;
  return SetVoiceVolume(voiceVolume);
}
