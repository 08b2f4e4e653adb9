// One script command of any opcode and any payload, run by the dispatcher
// against a small started game (headless window, frame pictures, pictures and
// a rule mask, sounds, music and a voice archive, two scripts, read marks,
// global flags), then a few frames of the game loop.
//
// Input: byte 0 the mode flags (skip and auto bits), byte 1 where the command
// goes into "init.spt" (modulo its length + 1), bytes 2..5 the opcode
// (little-endian), the rest the payload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "graphics/Lzss.h"
#include "graphics/PakArchive.h"
#include "graphics/PakPicture.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Commands around the inserted one: blocks to scan through, labels to seek,
// a call to return from, pictures to load, and an endless click wait at the end.
const char* kScripts = R"(script "init.spt"
Label top
Calc L[1] = 3
If L[1] == 3
  LoadSprite "image\pic.pak" 0 key=5 x=400 y=300 type=1
Else
  LoadBackground "image\photo.pak" 0 type=2 param=100
EndIf
Message "" "text"
MoveSprite key=5 x=L[1] y=20 type=0
Label bottom
Wait 0 0
script "sub.spt"
Label here
Calc G[3] = G[3] + 1
Return
)";

struct GameFiles {
  std::string root;
  std::vector<std::pair<std::string, std::vector<u8>>> files;  // relative path, bytes
};

// A kind-2 archive with every picture compressed by the LZSS encoder.
std::vector<u8> Repacked(const std::string& hostPath) {
  PakArchive archive;
  if (!archive.OpenHost(hostPath)) __builtin_trap();
  std::vector<std::vector<u8>> entries;
  for (u32 i = 0; i < archive.Header().count; ++i) {
    PakEntry entry;
    PakPictureHeader header;
    if (!archive.Locate(i, &entry)) {
      entries.emplace_back();
      continue;
    }
    std::vector<u8> data;
    if (!ReadPakPictureHeader(&archive, entry, &header) || !archive.ReadEntryData(entry, &data)) __builtin_trap();
    const size_t bytes = static_cast<size_t>(header.width) * header.height * 4;
    std::unique_ptr<u8[]> bgra;
    if (!LzssDecode(bytes, &bgra, data.data() + kPakPictureHeaderSize, header.compressedSize)) __builtin_trap();
    std::vector<u8> stream = LzssEncode(bgra.get(), bytes);
    std::vector<u8> packed;
    for (u32 v : {0u, static_cast<u32>(stream.size()), header.width, header.height, header.hasAlpha}) {
      AppendU32(&packed, v);
    }
    packed.insert(packed.end(), stream.begin(), stream.end());
    entries.push_back(std::move(packed));
  }
  return fuzz::PictureArchive(2, entries);
}

GameFiles MakeFiles() {
  GameFiles g;
  g.root = fuzz::GameFolder("dispatcher", {"image", "save", "sound", "bgm", "voice"});
  fuzz::CompiledGameScripts scripts = fuzz::CompileScripts(kScripts);
  g.files.push_back({"tvn_spt.dat", scripts.archive});
  g.files.push_back({"tvn_red.dat", scripts.readMarks});
  // The system pictures as the game's own tests write them, with a small
  // quick-bar sheet (its buttons clip to it) and packed tighter: each restart
  // decodes them again, and decoding the full sheet took half of every run.
  std::vector<std::vector<u8>> system = SystemPictureEntries();
  system[3] = FlatLzssEntry(120, 64, 0x00808080u, 255);
  if (!WritePictureArchive(g.root + "/image/tvn_sys.pak", 2, system)) __builtin_trap();
  g.files.push_back({"image/tvn_sys.pak", Repacked(g.root + "/image/tvn_sys.pak")});
  g.files.push_back({"image/pic.pak", fuzz::PictureArchive(2, {fuzz::LzssPictureEntry(8, 6, true), {},
                                                               fuzz::LzssPictureEntry(5, 3, false)})});
  g.files.push_back({"image/photo.pak", fuzz::PictureArchive(1, {fuzz::JpegPictureEntry(12, 10)})});
  g.files.push_back({"sound/tvn_sse.pak", SystemSoundArchive()});
  g.files.push_back({"sound/se.pak", fuzz::SoundArchive({fuzz::ToneOgg(1, 11025, 300, 500.0),
                                                         fuzz::ToneOgg(2, 22050, 300, 700.0)})});
  g.files.push_back({"voice/ch01.pak", fuzz::SoundArchive({fuzz::ToneOgg(1, 8000, 400, 200.0)})});
  g.files.push_back({"bgm/theme.ogg", fuzz::ToneOgg(2, 8000, 2000, 330.0)});
  g.files.push_back({"image/rule.pak", fuzz::PictureArchive(1, {fuzz::JpegPictureEntry(800, 600, 20)})});
  return g;
}

void PutBack(const GameFiles& g) {
  for (const auto& [path, bytes] : g.files) fuzz::Put(g.root + "/" + path, bytes);
  // Files the game writes itself start missing: the configuration is written
  // with its defaults and the global flags with zeros at start-up.
  fuzz::Remove(g.root + "/tvn_cnf.dat");
  fuzz::Remove(g.root + "/tvn_btn.dat");
  fuzz::Remove(g.root + "/save/tvn_glb.dat");
}

plat::Window* OpenWindow() {
  plat::WindowSpec spec;
  spec.title = "Tovarine";
  spec.proc = MainWindowProc;
  return plat::WindowCreate(spec);
}

// The game stays started from one input to the next (starting it anew each
// time would spend most of the run on allocating frames); each input begins
// with the files put back, the values the commands may change reset, and the
// game's own restart. After many error boxes the window is made anew so that
// its records do not pile up.
Game& StartedGame(const GameFiles& files) {
  Game& game = TheGame();
  if (game.running && plat::headless::MessageBoxes().size() < 1000) return game;
  game.Shutdown();
  plat::headless::ResetWindow();
  PutBack(files);
  plat::Window* window = OpenWindow();
  if (!window) __builtin_trap();
  if (int r = game.Initialize(window); r != kInitOk) {
    std::fprintf(stderr, "start-up failed: %d\n", r);
    __builtin_trap();
  }
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const GameFiles files = MakeFiles();
  static const ConfigRecord defaults = [] {
    ConfigRecord c;
    c.SetDefaults();
    c.screenEffects = 1;
    return c;
  }();
  if (size < 6) return -1;

  Game& game = StartedGame(files);
  PutBack(files);
  plat::headless::SetTime(1000);
  game.config = defaults;
  game.buttons.SetDefaults();
  std::memset(game.globalFlags, 0, sizeof game.globalFlags);
  std::memset(game.caption1, 0, sizeof game.caption1);
  std::memset(game.caption2, 0, sizeof game.caption2);
  std::memset(game.voiceArchive, 0, sizeof game.voiceArchive);
  game.skipLocked = 0;
  if (game.CurrentDisplayMode() != 0) game.SetScreenMode(0);
  if (!game.Restart()) __builtin_trap();
  game.EnableMenu(1);

  game.modeFlags = static_cast<u8>(data[0] & (ModeFlags::SkipMask | ModeFlags::AutoPlay));
  std::vector<ScriptCommand>& commands = game.script.commands;
  const size_t at = data[1] % (commands.size() + 1);
  ScriptCommand command;
  command.opcode = static_cast<u32>(data[2]) | static_cast<u32>(data[3]) << 8 | static_cast<u32>(data[4]) << 16 |
                   static_cast<u32>(data[5]) << 24;
  command.payload.assign(data + 6, data + size);
  command.size = static_cast<u32>(command.payload.size());
  commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(at), std::move(command));
  game.script.position = static_cast<i32>(at);

  if (game.ExecuteCommand()) {
    EntryOptions options;
    options.afterFrame = [](u64 frames) { return frames < 4; };
    EntryReport report;
    RunFrameLoop(game, options, &report);
  }
  return 0;
}
