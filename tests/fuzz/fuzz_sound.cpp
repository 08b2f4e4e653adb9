// Sound files of any bytes (two parts of the input, see fuzz::SplitParts): a
// sound archive whose first entries are loaded as effects and as the voice,
// played and mixed, and a music file streamed to its end and rewound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "graphics/PakArchive.h"
#include "platform/headless/HeadlessAudio.h"
#include "sound/OggDecoder.h"
#include "sound/SoundSystem.h"

namespace {

constexpr const char* kArchive = "sound\\fuzz.pak";
constexpr const char* kMusic = "bgm\\fuzz.ogg";

struct State {
  std::string archive;
  std::string music;
  SoundSystem sound;
};

State& Setup() {
  static State* state = [] {
    State* s = new State;
    const std::string root = fuzz::GameFolder("sound", {"sound", "bgm"});
    s->archive = root + "/sound/fuzz.pak";
    s->music = root + "/bgm/fuzz.ogg";
    if (!s->sound.device.Init()) __builtin_trap();
    return s;
  }();
  return *state;
}

void CheckImage(const OggDecoder& d) {
  if (d.image.size() < kWavHeaderSize) __builtin_trap();
  if (d.header.dataSize != d.image.size() - kWavHeaderSize) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  State& s = Setup();
  std::vector<std::vector<u8>> parts = fuzz::SplitParts(data, size, 2);
  fuzz::Put(s.archive, parts[0]);
  fuzz::Put(s.music, parts[1]);

  // The archive's entries, decoded directly and through the sound system.
  PakArchive archive;
  u32 count = 0;
  if (archive.Open(kArchive)) count = archive.Header().count;
  const u32 tries = count < 2 ? count + 1 : 2;
  for (u32 i = 0; i < tries; ++i) {
    PakEntry entry;
    std::vector<u8> bytes;
    if (archive.Locate(i, &entry) && archive.ReadEntryData(entry, &bytes)) {
      OggDecoder d;
      if (d.DecodeMemory(bytes.data(), static_cast<u32>(bytes.size()))) CheckImage(d);
    }
  }
  archive.Close();
  for (u32 i = 0; i < tries; ++i) {
    SoundSlot slot;
    if (s.sound.LoadPakSound(&slot, i, kArchive)) {
      slot.SetVolume(-600);
      slot.Play(i & 1);
      plat::headless::RenderAudioFrames(1024);
      slot.Stop();
    }
  }
  if (s.sound.PlayVoice(kArchive, 0)) {
    plat::headless::RenderAudioFrames(1024);
    s.sound.StopVoice();
  }

  // The music file, streamed as the music thread reads it.
  OggDecoder stream;
  if (stream.OpenStream(kMusic)) {
    u8 buffer[4096];
    for (int k = 0; k < 256; ++k) {
      const long got = stream.Read(buffer, sizeof buffer);
      if (got <= 0) break;
      if (got > static_cast<long>(sizeof buffer)) __builtin_trap();
    }
    if (stream.Rewind()) stream.Read(buffer, sizeof buffer);
    stream.Release();
  }
  return 0;
}
