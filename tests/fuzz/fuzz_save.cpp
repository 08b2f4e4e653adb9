// A save file of any bytes loaded into a started game (headless window,
// frame pictures, two scripts, a picture archive and a background). A refused
// load leaves the game as it was; a load that is taken restores what the file
// holds, and saving at once gives the same play state back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "FuzzSaveGame.h"
#include "FuzzSupport.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "app/SaveFile.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

std::string MakeFolder() {
  const std::string root = fuzz::GameFolder("save", {"image", "save", "sound", "voice"});
  fuzz::CompiledGameScripts scripts = fuzz::CompileScripts(fuzz::kSaveScripts);
  fuzz::Put(root + "/tvn_spt.dat", scripts.archive);
  fuzz::Put(root + "/tvn_red.dat", scripts.readMarks);
  // A small quick-bar sheet: every restart decodes the system pictures again.
  std::vector<std::vector<u8>> system = SystemPictureEntries();
  system[3] = FlatLzssEntry(120, 64, 0x00808080u, 255);
  if (!WritePictureArchive(root + "/image/tvn_sys.pak", 2, system)) __builtin_trap();
  fuzz::Put(root + "/image/pic.pak",
            fuzz::PictureArchive(2, {fuzz::LzssPictureEntry(8, 6, true), {}, fuzz::LzssPictureEntry(5, 3, false)}));
  fuzz::Put(root + "/image/bg.pak", fuzz::PictureArchive(1, {fuzz::JpegPictureEntry(12, 10)}));
  fuzz::Put(root + "/sound/tvn_sse.pak", SystemSoundArchive());
  fuzz::Put(root + "/voice/ch01.pak", fuzz::SoundArchive({fuzz::ToneOgg(1, 8000, 400, 200.0)}));
  return root;
}

Game& StartedGame() {
  Game& game = TheGame();
  if (game.running && plat::headless::MessageBoxes().size() < 1000) return game;
  game.Shutdown();
  plat::headless::ResetWindow();
  plat::WindowSpec spec;
  spec.title = "Tovarine";
  spec.proc = MainWindowProc;
  plat::Window* window = plat::WindowCreate(spec);
  if (!window) __builtin_trap();
  if (int r = game.Initialize(window); r != kInitOk) {
    std::fprintf(stderr, "start-up failed: %d\n", r);
    __builtin_trap();
  }
  return game;
}

// What a load must leave alone when it refuses the file.
struct Snapshot {
  GameState state;
  std::string script;
  i32 position;
  i32 ifDepth;
  size_t frames;
  size_t sprites;
  i32 flags[kFlagCount];
  std::string caption1;

  explicit Snapshot(const Game& g)
      : state(g.state),
        script(g.script.Name()),
        position(g.script.position),
        ifDepth(g.ifDepth),
        frames(g.callStack.size()),
        sprites(0),
        caption1(g.caption1) {
    for (const SpriteEntry* s = g.graphics.spriteList; s; s = s->next) ++sprites;
    std::memcpy(flags, g.localFlags, sizeof flags);
  }
  bool operator==(const Snapshot& o) const {
    return state == o.state && script == o.script && position == o.position && ifDepth == o.ifDepth &&
           frames == o.frames && sprites == o.sprites && std::memcmp(flags, o.flags, sizeof flags) == 0 &&
           caption1 == o.caption1;
  }
};

bool SameText(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool DistinctKeys(const SaveGameData& d) {
  for (size_t i = 0; i < d.sprites.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (d.sprites[i].key == d.sprites[j].key) return false;
    }
  }
  return true;
}

// The play state saved again equals the one loaded (the frame style as the
// game takes it, the background path only with a background).
bool SameState(const SaveGameData& in, const SaveGameData& out) {
  if (std::strncmp(reinterpret_cast<const char*>(in.script), reinterpret_cast<const char*>(out.script),
                   kScriptNameSize) != 0) {
    return false;
  }
  if (in.position != out.position || in.ifDepth != out.ifDepth || out.frameStyle != (in.frameStyle == 1 ? 1 : 0) ||
      std::memcmp(in.localFlags, out.localFlags, sizeof in.localFlags) != 0 || !SameText(in.bgmName, out.bgmName) ||
      !SameText(in.voiceArchive, out.voiceArchive) || !SameText(in.caption1, out.caption1) ||
      !SameText(in.caption2, out.caption2) || in.backgroundIndex != out.backgroundIndex ||
      (in.backgroundIndex != -1 && !SameText(in.backgroundPath, out.backgroundPath))) {
    return false;
  }
  if (in.sprites.size() != out.sprites.size() || in.callFrames.size() != out.callFrames.size()) return false;
  for (size_t i = 0; i < in.sprites.size(); ++i) {
    const SavedSprite &a = in.sprites[i], &b = out.sprites[i];
    if (!SameText(a.path, b.path) || a.entryIndex != b.entryIndex || a.key != b.key || a.x != b.x || a.y != b.y ||
        a.blur != b.blur) {
      return false;
    }
  }
  for (size_t i = 0; i < in.callFrames.size(); ++i) {
    const CallFrame &a = in.callFrames[i], &b = out.callFrames[i];
    if (std::strncmp(a.script, b.script, kScriptNameSize) != 0 || a.position != b.position || a.ifDepth != b.ifDepth ||
        !SameText(a.voiceArchive, b.voiceArchive)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = MakeFolder();
  Game& game = StartedGame();
  plat::headless::SetTime(1000);
  game.config.SetDefaults();
  std::memset(game.caption1, 0, sizeof game.caption1);
  std::memset(game.caption2, 0, sizeof game.caption2);
  std::memset(game.voiceArchive, 0, sizeof game.voiceArchive);
  if (!game.Restart()) __builtin_trap();
  game.localFlags[7] = 77;
  fuzz::Put(root + "/save/tvn_save001.dat", data, size);

  const Snapshot before(game);
  if (!game.LoadGame(fuzz::kSaveSlot)) {
    if (!(Snapshot(game) == before)) __builtin_trap();
    return 0;
  }
  SaveGameData in;
  if (!DecodeSaveGame(data, size, &in)) __builtin_trap();  // taken, so it has the form of a save
  if (game.state != GameState::Graphics) __builtin_trap();
  if (!DistinctKeys(in)) return 0;  // a key given twice keeps one sprite
  if (!game.SaveGame(fuzz::kSaveAgain, 0)) __builtin_trap();
  const std::vector<u8> again = fuzz::Get(root + "/save/tvn_save002.dat");
  SaveGameData out;
  if (!DecodeSaveGame(again.data(), again.size(), &out)) __builtin_trap();
  if (!SameState(in, out)) __builtin_trap();
  return 0;
}
