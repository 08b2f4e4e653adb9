// Writes the seed inputs of the fuzz targets that read game files built in
// code (picture archives, scripts, commands, settings files):
//
//   build-fuzz/make_seeds tests/fuzz/corpus
//
// The files are committed; run this again only when a format changes.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "FuzzSaveGame.h"
#include "FuzzSupport.h"
#include "SaveLoadPictures.h"
#include "app/ConfigRecord.h"
#include "app/Game.h"
#include "screens/SaveLoadScreen.h"
#include "text/SelectWindow.h"

namespace {

std::string gOut;

void Seed(const std::string& target, const std::string& name, const std::vector<u8>& bytes) {
  std::filesystem::create_directories(gOut + "/" + target);
  fuzz::Put(gOut + "/" + target + "/" + name, bytes);
}

void PictureSeeds() {
  using fuzz::JpegPictureEntry;
  using fuzz::LzssPictureEntry;
  Seed("picture", "lzss.pak", fuzz::PictureArchive(2, {LzssPictureEntry(16, 8, true), LzssPictureEntry(7, 5, false)}));
  Seed("picture", "lzss_empty_slot.pak", fuzz::PictureArchive(2, {{}, LzssPictureEntry(3, 2, true)}));
  Seed("picture", "jpeg.pak", fuzz::PictureArchive(1, {JpegPictureEntry(16, 8), JpegPictureEntry(9, 17, 90)}));
  std::vector<u8> grey(24 * 16, 0x80);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<u8>(i);
  Seed("picture", "jpeg_grey.pak", fuzz::PictureArchive(1, {JpegEncodeGrey(grey.data(), 24, 16, 75)}));
  Seed("picture", "rule.pak", fuzz::PictureArchive(1, {JpegPictureEntry(800, 600, 5)}));
  // A three-byte match copying from the first output byte, then a match four
  // back: the stream that once made the decoder read before its output.
  std::vector<u8> stream = {0xFF, 'a', 'b', 'c', 'd', 'e',  'f', 'g', 'h', 0xFC, 0xEE, 0xF0, 0xF5, 0xF1, '1',
                            '2',  '3', '4', '5', '6', 0xFF, 'i', 'j', 'k', 'l',  'm',  'n',  'o',  'p'};
  std::vector<u8> entry;
  for (u32 v : {0u, static_cast<u32>(stream.size()), 16u, 8u, 1u}) AppendU32(&entry, v);
  entry.insert(entry.end(), stream.begin(), stream.end());
  Seed("picture", "lzss_short_match_at_start.pak", fuzz::PictureArchive(2, {entry}));
}

const char* kStory = R"(script "init.spt"
Label top
SetCaption1 "first"
Calc L[0] = 2
If L[0] == 2
  Message "name" "some text\n\k"
Else
  Goto top
EndIf
Message "" "second"
LoadSprite "image\pic.pak" 0 key=1 x=10 y=20 type=1
Call "sub.spt"
Jump "sub.spt"
script "sub.spt"
Label here
Message "who" "third" mark=5
Return
)";

void ScriptSeeds() {
  fuzz::CompiledGameScripts story = fuzz::CompileScripts(kStory);
  Seed("script", "story", fuzz::JoinParts({story.archive, story.readMarks}));
  fuzz::CompiledGameScripts single = fuzz::CompileScripts("script \"init.spt\"\nLabel a\nQuit\n");
  Seed("script", "single_no_marks", fuzz::JoinParts({single.archive, {}}));
}

// One command a line, every opcode the text form knows, with operands that work
// against the dispatcher target's game.
const char* kCommands[] = {
    "LoadSprite \"image\\pic.pak\" 0 key=10 x=400 y=300 type=1",
    "LoadSprite \"image\\pic.pak\" 2 key=11 x=-5 y=700 type=2 param=500 blur=1",
    "RemoveSprite 5 type=1",
    "RemoveSpriteAlt 5 type=3 param=200",
    "LoadBackground \"image\\photo.pak\" 0 type=2 param=1000",
    "ClearBackground type=1",
    "LoadPicture \"image\\tvn_sys.pak\" 1 key=100",
    "Transition type=4",
    "Transition type=2 param=300",
    "Message \"name\" \"text\\n\\k\" voice=3 slot=1",
    "Jump \"sub.spt\"",
    "Call \"sub.spt\"",
    "Return",
    "Goto bottom",
    "Label top",
    "Select L[0] \"yes\" \"no\"",
    "SelectImage 1 \"layout\\choice.icd\"",
    "LoadSe \"sound\\se.pak\" 0 key=1 play=1 loop=0",
    "PlaySe 1 0",
    "StopSe 1",
    "PlayBgm \"bgm\\theme.ogg\"",
    "StopBgm fade=1",
    "SetVoiceArchive \"voice\\ch01.pak\"",
    "Wait 1 2000",
    "Wait 0 0",
    "Quit",
    "ClearHistory",
    "ClearLocalFlags",
    "System 0",
    "System 2",
    "System 9",
    "GetSetting 1 L[3]",
    "Restart",
    "SetCaption1 \"caption\"",
    "SetCaption2 \"caption\"",
    "ReturnToSceneSelect",
    "If L[1] >= 5",
    "Else",
    "EndIf",
    "Calc L[1] = L[1] + G[2]",
    "Calc G[7] = 5 / L[1]",
    "MoveSprite key=5 x=L[1] y=300 type=1",
    "Check",
    "RuleTransition \"image\\rule.pak\" 0 ms=1500 variant=0",
    "RuleTransition \"image\\rule.pak\" 0 ms=100 variant=1",
    "SaveModeFlags 10",
    "LoadModeFlags 10",
    "SetFrameStyle 1",
    "SpecialTransition subtype=2 ms=1200",
};

// One command at a place in "init.spt", with mode flags: the bytes of a
// dispatcher input.
void DispatcherSeed(const std::string& name, u8 modeFlags, u8 place, const char* line) {
  std::vector<CompiledScript> scripts;
  std::string error;
  if (!CompileScriptText(std::string("script \"x.spt\"\n") + line + "\n", "x.txt", &scripts, &error)) {
    std::fprintf(stderr, "%s: %s\n", line, error.c_str());
    std::exit(1);
  }
  const CompiledCommand& c = scripts[0].commands[0];
  std::vector<u8> bytes = {modeFlags, place};
  AppendU32(&bytes, c.opcode);
  bytes.insert(bytes.end(), c.payload.begin(), c.payload.end());
  Seed("dispatcher", name, bytes);
}

void DispatcherSeeds() {
  int n = 0;
  for (const char* line : kCommands) {
    // Where the command goes: after the first If for most, at the start for
    // some.
    char name[32];
    std::snprintf(name, sizeof name, "command_%02d", n);
    DispatcherSeed(name, 0, static_cast<u8>(n % 3 == 0 ? 0 : 3), line);
    ++n;
  }
  // The same picture command while skipping.
  DispatcherSeed("skipping_sprite", ModeFlags::SkipAll, 3, "LoadSprite \"image\\pic.pak\" 0 key=10 type=2 param=100");
  // Scripts that never leave the Script state: a jump back to the label just
  // before it, and, while skipping, a jump from behind the closing click wait
  // back to the top. A frame must still end.
  DispatcherSeed("bare_loop", 0, 1, "Goto top");
  DispatcherSeed("skipping_loop", ModeFlags::SkipAll, 11, "Goto top");
}

void SettingsSeeds() {
  ConfigRecord config;
  config.SetDefaults();
  std::vector<u8> configBytes(ConfigRecord::kFileSize);
  config.ToBytes(configBytes.data());
  ButtonAssignment buttons;
  buttons.SetDefaults();
  std::vector<u8> buttonBytes(buttons.function, buttons.function + kQuickBarButtonCount);
  // A valid global-flag file: key, low-byte sum, flags masked with the key.
  std::vector<u8> flags;
  AppendU32(&flags, kGlobalFlagsKey);
  u32 sum = 0;
  for (int i = 0; i < kFlagCount; ++i) sum += static_cast<u32>(i * 5) & 0xFFu;
  AppendU32(&flags, sum);
  for (int i = 0; i < kFlagCount; ++i) AppendU32(&flags, static_cast<u32>(i * 5) ^ kGlobalFlagsKey);
  Seed("settings", "defaults", fuzz::JoinParts({configBytes, buttonBytes, flags}));
  configBytes.resize(100);
  buttonBytes[2] = 200;
  flags.resize(500);
  Seed("settings", "short", fuzz::JoinParts({configBytes, buttonBytes, flags}));
}

void SoundSeeds() {
  std::vector<u8> mono = fuzz::ToneOgg(1, 8000, 300, 440.0);
  std::vector<u8> stereo = fuzz::ToneOgg(2, 11025, 500, 660.0);
  Seed("sound", "archive_and_music",
       fuzz::JoinParts({fuzz::SoundArchive({mono, stereo}), fuzz::ToneOgg(1, 8000, 3000, 220.0)}));
  Seed("sound", "archive_only", fuzz::JoinParts({fuzz::SoundArchive({stereo}), {}}));
}

std::vector<u8> Text(u8 size, const std::string& text) {
  std::vector<u8> out = {size};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

void TextSeeds() {
  Seed("text", "plain",
       Text(1,
            "Hello, world. A line long enough to wrap once it reaches the "
            "right edge of it all."));
  // "「おはよう」" in code page 932, then escapes of every kind.
  Seed("text", "escapes",
       Text(0,
            "\x81\x75\x82\xA8\x82\xCD\x82\xE6\x82\xA4\x81\x76\\n\\k\\p<30>"
            "ab\\w<0x10>\\s<40>big\\c<3>\r\nend"));
  Seed("text", "picture_glyph", Text(2, "star \x81\xF4 star\\s<-26>AB\\s<2147483647>C"));
}

std::vector<u8> Icd(const std::string& path, i32 index, const std::vector<std::array<i32, 16>>& entries) {
  std::vector<u8> out = {'_', 'I', 'C', 'D'};
  AppendU32(&out, static_cast<u32>(entries.size()));
  std::vector<u8> field(kIcdPathSize, 0);
  std::copy(path.begin(), path.end(), field.begin());
  out.insert(out.end(), field.begin(), field.end());
  AppendU32(&out, static_cast<u32>(index));
  for (const auto& e : entries) {
    for (i32 v : e) AppendU32(&out, static_cast<u32>(v));
  }
  return out;
}

void IcdSeeds() {
  // normal source, normal destination, hover source, hover destination, hit.
  const std::array<i32, 16> first = {0, 0, 32, 16, 100, 100, 32, 0, 64, 16, 100, 100, 100, 100, 131, 115};
  const std::array<i32, 16> second = {0, 16, 32, 32, 300, 200, 32, 16, 64, 32, 300, 200, 300, 200, 331, 215};
  Seed("icd", "two_buttons", Icd("image\\sheet.pak", 0, {first, second}));
  Seed("icd", "no_pictures", Icd("", -1, {first}));
  Seed("icd", "sheet_missing", Icd("image\\none.pak", 0, {second}));
}

void SaveSeeds() {
  Seed("save", "two_sprites_one_frame", EncodeSaveGame(fuzz::SampleSave(2, true)));
  Seed("save", "no_background", EncodeSaveGame(fuzz::SampleSave(1, false)));
  SaveGameData empty = fuzz::SampleSave(0, false);
  empty.callFrames.clear();
  empty.thumbnail.assign(kThumbnailBytes, 0x40);
  Seed("save", "no_sprites_no_frames", EncodeSaveGame(empty));
}

// mode.dat naming slot 1, and slot 1's header with a caption (one with an
// escape and a lone backslash) and a date.
void SaveFolderSeeds() {
  std::vector<u8> mode;
  AppendU32(&mode, kLastSlotMagic);
  AppendU32(&mode, 0);
  SlotSave plain;
  plain.caption = "caption";
  Seed("savedir", "slot_one", fuzz::JoinParts({mode, SlotHeaderBytes(plain)}));
  SlotSave odd;
  odd.caption = "a\\nb\\";
  odd.month = 99;
  Seed("savedir", "odd_caption_and_date", fuzz::JoinParts({mode, SlotHeaderBytes(odd)}));
  Seed("savedir", "short_mode", fuzz::JoinParts({std::vector<u8>(mode.begin(), mode.begin() + 4), {}}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds CORPUS_DIR\n");
    return 2;
  }
  gOut = argv[1];
  PictureSeeds();
  ScriptSeeds();
  DispatcherSeeds();
  SettingsSeeds();
  SoundSeeds();
  TextSeeds();
  IcdSeeds();
  SaveSeeds();
  SaveFolderSeeds();
  return 0;
}
