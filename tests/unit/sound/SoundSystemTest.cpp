// The sound system on the headless output: start-up, sound archives, effects,
// voice, system sounds and the volume rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameFolder.h"
#include "PakWriter.h"
#include "SoundFixtures.h"
#include "graphics/PakArchive.h"
#include "platform/Audio.h"
#include "platform/core/Mixer.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessWindow.h"
#include "sound/SoundSystem.h"

namespace {

// Runs the whole sound system on the headless output, where time passes only when a test renders
// frames, so cursors and end states can be checked exactly. Each test gets its own game folder and
// SoundSystem; the derived fixture adds an archive with a mono and a stereo effect and calls Init.
// Device availability is state shared by the process, so it is switched on before and after each
// test. Shutdown runs in TearDown even where Init failed or the test has already shut down. The
// folder is declared before the sound system and so outlives it.
class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::SetAudioDeviceAvailable(true);
  }
  void TearDown() override {
    sound_.Shutdown();
    plat::headless::SetAudioDeviceAvailable(true);
  }
  GameFolder folder_;
  SoundSystem sound_;
};

TEST_F(SoundFolder, StartUpLoadsTheEightSystemSounds) {
  // Boxes are counted against the number before the call, so boxes left by earlier tests do not
  // matter.
  const size_t boxes = plat::headless::MessageBoxes().size();
  ASSERT_EQ(sound_.Init(nullptr), 1);
  EXPECT_EQ(plat::headless::MessageBoxes().size(), boxes);
  for (const SoundSlot& s : sound_.systemSounds) EXPECT_FALSE(s.Empty());
  EXPECT_EQ(sound_.bgmPlayer.active, 1);
  sound_.Shutdown();
  EXPECT_EQ(sound_.bgmPlayer.active, 0);
  for (const SoundSlot& s : sound_.systemSounds) EXPECT_TRUE(s.Empty());
  sound_.Shutdown();  // twice: nothing left to do
}

TEST_F(SoundFolder, StartUpFailuresReturn0AndNameTheMissingData) {
  plat::headless::SetAudioDeviceAvailable(false);
  const size_t boxes = plat::headless::MessageBoxes().size();
  EXPECT_EQ(sound_.Init(nullptr), 0) << "no device";
  EXPECT_EQ(plat::headless::MessageBoxes().size(), boxes) << "the game core reports it";
  EXPECT_EQ(sound_.bgmPlayer.active, 0);
  plat::headless::SetAudioDeviceAvailable(true);
  // Seven system sounds only: the eighth fails the start with its box.
  std::vector<std::vector<u8>> seven;
  for (int i = 0; i < 7; ++i) seven.push_back(ToneOgg(1, 8000, 100));
  // Replaces the system sound archive with one of seven entries: indexes 0 to 6 load and index 7
  // is not there.
  ASSERT_EQ(WriteSoundArchive(folder_.Path("sound/tvn_sse.pak"), seven), 1);
  EXPECT_EQ(sound_.Init(nullptr), 0);
  // An ASSERT, because the next lines read back(), which needs at least one box.
  ASSERT_EQ(plat::headless::MessageBoxes().size(), boxes + 1);
  EXPECT_EQ(plat::headless::MessageBoxes().back().text, "データ読み込み失敗");
  EXPECT_EQ(plat::headless::MessageBoxes().back().caption, "Tovarine");
  EXPECT_FALSE(sound_.systemSounds[6].Empty()) << "what was loaded stays until shutdown";
}

TEST(SoundVolume, LevelsMapToHundredthsOfADecibel) {
  struct Case {
    float level;
    i32 expected;
  } cases[] = {
      {1.0f, 0},          {0.5f, -602},      {0.1f, -2000},   {0.0f, -10000},
      {-0.5f, -10000},    {1e-6f, -12000},   {2.0f, 602},     {std::nanf(""), -10000},
      {INFINITY, -10000}, {-INFINITY, -10000}, {1e-30f, -60000},
  };
  // Finite levels above 0 follow 2000 * log10(level): 0.5 gives -602 and 0.1 gives -2000. Zero,
  // negative, infinite and not-a-number levels all give -10000. Nothing is limited here: 1e-6
  // gives -12000, below the value for silence, and 2.0 gives 602, so any limit has to be applied
  // to the result.
  for (const Case& c : cases) EXPECT_EQ(VolumeFromLevel(c.level), c.expected) << c.level;
}

// A game folder with an archive of effects (kind 4) and the output open.
class SoundEffects : public SoundFolder {
 protected:
  void SetUp() override {
    // The base SetUp switches the device on, which Init needs.
    SoundFolder::SetUp();
    std::vector<std::vector<u8>> oggs;
    oggs.push_back(ToneOgg(1, 44100, 4410));
    oggs.push_back(OggOf(stereo_));
    ASSERT_EQ(WriteSoundArchive(folder_.Path("sound/se.pak"), oggs), 1);
    ASSERT_EQ(sound_.Init(nullptr), 1);
  }
  // The play cursor in bytes, not frames: a mono 16-bit effect moves on 2 bytes a frame.
  static u32 Cursor(const SoundSlot& slot) {
    u32 play = 0;
    slot.buffer.GetCursors(&play, nullptr);
    return play;
  }
  static u32 Status(const SoundSlot& slot) {
    u32 status = 0;
    slot.buffer.GetStatus(&status);
    return status;
  }
  static i32 Volume(const SoundSlot& slot) {
    // Starts at 1, a level no test expects, so a GetVolume that writes nothing cannot pass for a
    // real reading.
    i32 v = 1;
    slot.buffer.GetVolume(&v);
    return v;
  }
  // Left a constant 8000, right a constant -8000.
  PcmClip stereo_ = [] {
    PcmClip c;
    c.channels = 2;
    c.rate = 44100;
    // The comma joins both pushes into the one loop statement, which gives interleaved samples,
    // left first: 4410 frames, 8820 samples.
    for (int i = 0; i < 4410; ++i) c.samples.push_back(8000), c.samples.push_back(-8000);
    return c;
  }();
};

TEST_F(SoundEffects, ArchiveEntriesLoadAndBrokenArchivesFail) {
  SoundSlot slot;
  EXPECT_EQ(sound_.LoadPakSound(&slot, 0, "sound\\se.pak"), 1);
  // Mono, 4410 * 2 = 8820 bytes. Entry 1 is stereo with 17640, so the size shows which entry was
  // loaded and that the second load replaced the first in the same slot.
  EXPECT_EQ(slot.buffer.Size(), 4410u * 2);
  EXPECT_EQ(sound_.LoadPakSound(&slot, 1, "SOUND\\SE.PAK"), 1) << "game paths ignore case";
  EXPECT_EQ(slot.buffer.Size(), 4410u * 4);

  const std::vector<u8> ogg = ToneOgg(1, 8000, 800);
  auto write = [&](const char* name, PakWriter w) { ASSERT_EQ(w.WriteFile(folder_.Path(std::string("sound/") + name)), 1); };
  {
    // The arguments are the archive's kind and its magic; 4 and 0 are the pair that loads. The
    // archives after this one each break a single thing.
    PakWriter w(4, 0);
    w.Add(ogg);
    w.AddEmpty();
    w.Add(ToneOgg(1, 8000, 0));
    w.Add(std::vector<u8>(300, 0x33));
    write("mixed.pak", w);
  }
  {
    PakWriter w(4, 7);
    w.Add(ogg);
    write("magic.pak", w);
  }
  {
    PakWriter w(1, 0);
    w.Add(ogg);
    write("kind1.pak", w);
  }
  {
    PakWriterEntry lying;
    lying.data = ogg;
    // The entry claims 1000 bytes more than it has, and as it is the only entry, that range runs
    // past the end of the file.
    lying.sizeField = static_cast<u32>(ogg.size() + 1000);
    PakWriter w(4, 0);
    w.Add(lying);
    write("lying.pak", w);
  }
  {
    PakWriter w(4, 0);
    w.Add(ogg);
    // The opposite of the lying entry: the size field is true, but the file stops half the sound
    // short.
    ASSERT_EQ(w.WriteFile(folder_.Path("sound/cut.pak"), w.Build().size() - ogg.size() / 2), 1);
  }
  struct Case {
    const char* name;
    const char* path;
    // The table's 0xFFFFFFFF guards the range check against wrapping: index + 1 would be 0 in 32
    // bits and look valid.
    u32 index;
    int expected;
  } cases[] = {
      {"a good entry", "sound\\mixed.pak", 0, 1},
      {"an empty slot", "sound\\mixed.pak", 1, 0},
      {"no samples: no buffer", "sound\\mixed.pak", 2, 0},
      {"not Ogg", "sound\\mixed.pak", 3, 0},
      {"one past the last", "sound\\mixed.pak", 4, 0},
      {"far past the last", "sound\\mixed.pak", 0xFFFFFFFFu, 0},
      {"no archive", "sound\\none.pak", 0, 0},
      {"magic not 0", "sound\\magic.pak", 0, 0},
      {"a picture archive", "sound\\kind1.pak", 0, 0},
      {"size beyond the file", "sound\\lying.pak", 0, 0},
      {"truncated", "sound\\cut.pak", 0, 0},
  };
  for (const Case& c : cases) {
    SoundSlot s;
    EXPECT_EQ(sound_.LoadPakSound(&s, c.index, c.path), c.expected) << c.name;
    // A slot is filled exactly when the load returns 1, so a failure leaves no half-loaded buffer
    // behind.
    EXPECT_EQ(s.Empty(), c.expected == 0) << c.name;
  }
}

TEST_F(SoundEffects, AcquireKeepsOneNodeAKeyAtItsPlace) {
  SeNode* a = sound_.AcquireSe(5);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(sound_.LoadPakSound(&a->slot, 0, "sound\\se.pak"), 1);
  SeNode* b = sound_.AcquireSe(-3);
  SeNode* again = sound_.AcquireSe(5);
  // A known key gives back its own node, emptied but not moved: after keys 5, -3 and 5 again the
  // list is still 5, -3.
  EXPECT_EQ(again, a);
  EXPECT_TRUE(a->slot.Empty()) << "the old sound is released";
  EXPECT_EQ(sound_.seHead, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(b->next, nullptr);
  SeNode* c = sound_.AcquireSe(9);
  EXPECT_EQ(b->next, c) << "a new key goes to the end";
  EXPECT_EQ(sound_.PlaySe(77, 0), 0) << "no node with the key";
  // Unlike playing, stopping an unknown key counts as a success.
  EXPECT_EQ(sound_.StopSe(77), 1);
  EXPECT_EQ(sound_.PlaySe(9, 0), 1) << "an empty slot plays nothing and succeeds";
  sound_.FreeAllSe();
  EXPECT_EQ(sound_.seHead, nullptr);
}

TEST_F(SoundEffects, ReplayRestartsAPlayingEffectAndContinuesAStoppedOne) {
  SeNode* n = sound_.AcquireSe(1);
  ASSERT_EQ(sound_.LoadPakSound(&n->slot, 0, "sound\\se.pak"), 1);
  ASSERT_EQ(sound_.PlaySe(1, 1), 1);
  plat::headless::RenderAudioFrames(1000);
  // 1000 frames of 2 bytes each.
  EXPECT_EQ(Cursor(n->slot), 2000u);
  ASSERT_EQ(sound_.PlaySe(1, 1), 1);
  EXPECT_EQ(Cursor(n->slot), 0u) << "a playing effect starts again";
  plat::headless::RenderAudioFrames(300);
  ASSERT_EQ(sound_.StopSe(1), 1);
  EXPECT_EQ(Status(n->slot), 0u);
  ASSERT_EQ(sound_.PlaySe(1, 0), 1);
  EXPECT_EQ(Cursor(n->slot), 600u) << "a stopped effect continues where it was";
  EXPECT_EQ(Status(n->slot), plat::kAudioStatusPlaying);
  // The effect went on from frame 300, so 4110 of its 4410 frames were left and this renders past
  // its end. The last PlaySe passed 0 as its second argument, so the buffer stops there.
  plat::headless::RenderAudioFrames(4410);
  EXPECT_EQ(Status(n->slot), 0u) << "played once to its end";
}

TEST_F(SoundEffects, VolumesFollowTheChannelAndMasterLevels) {
  SeNode* n = sound_.AcquireSe(1);
  ASSERT_EQ(sound_.LoadPakSound(&n->slot, 0, "sound\\se.pak"), 1);
  ASSERT_EQ(sound_.PlayVoice("sound\\se.pak", 0), 1);
  // Without music the master level still reaches effects and the voice.
  EXPECT_EQ(sound_.SetMasterVolume(0.5f), 1);
  // The buffer gets channel level times master level: 1 * 0.5 = 0.5, which is -602.
  EXPECT_EQ(Volume(n->slot), -602);
  EXPECT_EQ(Volume(sound_.voice), -602);
  EXPECT_EQ(sound_.SetSeVolume(2.0f), 1);
  EXPECT_EQ(sound_.seVolume, 1.0f) << "held within 0..1";
  EXPECT_EQ(sound_.SetVoiceVolume(-1.0f), 1);
  EXPECT_EQ(sound_.voiceVolume, 0.0f);
  EXPECT_EQ(Volume(sound_.voice), -10000);
  EXPECT_EQ(sound_.SetVoiceVolume(std::nanf("")), 1);
  EXPECT_EQ(sound_.voiceVolume, 0.0f) << "a level that is not a number is silence";
  EXPECT_EQ(sound_.SetMasterVolume(3.0f), 1);
  EXPECT_EQ(sound_.masterVolume, 3.0f) << "the master level is kept as given";
  // 1 * 3 = 3 would be about +954; the buffer is held at 0 while masterVolume keeps the 3.
  EXPECT_EQ(Volume(n->slot), 0) << "effects clamp at 0";
  sound_.SetMasterVolume(0.5f);
  sound_.SetSeVolume(0.5f);
  ASSERT_EQ(sound_.PlaySystemSe(2), 1);
  // 0.5 * 0.5 = 0.25, which is -1204.
  EXPECT_EQ(Volume(sound_.systemSounds[2]), -1204) << "system sounds take effects x master when played";
  // Valid numbers are 0 to 7; the ones just outside on either side return 0.
  EXPECT_EQ(sound_.PlaySystemSe(8), 0);
  EXPECT_EQ(sound_.PlaySystemSe(-1), 0);
}

TEST_F(SoundEffects, AStereoSoundPlaysLeftOnLeftAndRightOnRight) {
  SeNode* n = sound_.AcquireSe(2);
  ASSERT_EQ(sound_.LoadPakSound(&n->slot, 1, "sound\\se.pak"), 1);
  // Capture starts before the effect so that captured frame 0 is the effect's first frame.
  plat::headless::StartAudioCapture();
  ASSERT_EQ(sound_.PlaySe(2, 0), 1);
  plat::headless::RenderAudioFrames(3000);
  plat::headless::StopAudioCapture();
  const std::vector<i16>& out = plat::headless::CapturedAudio();
  // 3000 stereo frames make 6000 samples. Index 2 * 2000 is the left sample of frame 2000, well
  // inside the 4410 frames of the sound.
  ASSERT_EQ(out.size(), 6000u);
  // Away from the codec's edges the two levels come through on their sides.
  EXPECT_NEAR(out[2 * 2000], 8000, 600);
  EXPECT_NEAR(out[2 * 2000 + 1], -8000, 600);
}

TEST_F(SoundEffects, TheVoiceReportsItsStatusAndStops) {
  EXPECT_EQ(sound_.GetVoiceStatus(), 0) << "no voice";
  EXPECT_EQ(sound_.PlayVoice("sound\\se.pak", 9), 0);
  ASSERT_EQ(sound_.PlayVoice("sound\\se.pak", 0), 1);
  EXPECT_EQ(sound_.GetVoiceStatus(), 1);
  plat::headless::RenderAudioFrames(4410);
  EXPECT_EQ(sound_.GetVoiceStatus(), 0) << "played to its end";
  ASSERT_EQ(sound_.PlayVoice("sound\\se.pak", 0), 1);
  EXPECT_EQ(sound_.StopVoice(), 1);
  // StopVoice gives up the buffer, where StopSe keeps it and its position, so a stopped voice has
  // to be loaded again.
  EXPECT_TRUE(sound_.voice.Empty());
  EXPECT_EQ(sound_.GetVoiceStatus(), 0);
}

}  // namespace
