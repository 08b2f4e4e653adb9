// Save games, the quick slot and the end of a scene replay.
//
// A save is written whole into a temporary file beside the old one and renamed
// over it, so a failed or interrupted save leaves the old file as it was. A
// load reads the whole file and checks everything it names (scripts and the
// positions in them, picture archives and their entries, music and voice
// paths) before the game is restarted: a refused load changes nothing.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/SaveFile.h"
#include "graphics/PakArchive.h"
#include "platform/Files.h"
#include "platform/Time.h"
#include "screens/Dialogs.h"

namespace {

// Asks the question of `kind` (the switch `askFlag` asked for it), writes the
// configuration whatever the answer, and tells whether the answer was yes. A
// dialog that cannot be shown counts as no.
bool PlayerAgrees(Game& game, ConfirmKind kind, i32* askFlag) {
  const intptr_t answer = AskConfirm(game.window, &game.graphics, kind, askFlag);
  game.SaveConfig();
  return answer == kDialogYes;
}

bool GameFileExists(const char* file) {
  std::string host;
  return plat::ResolveGamePath(file, &host, true) == 1;
}

void CopyText(char* dst, const char* src, size_t size) {
  const size_t length = strnlen(src, size - 1);
  std::memcpy(dst, src, length);
  std::memset(dst + length, 0, size - length);
}

// The whole file, when it exists and is no larger than a save may be.
int ReadSaveFile(const char* file, std::vector<u8>* out) {
  plat::ReadFile f;
  if (!f.Open(file)) return 0;
  const u64 size = f.Size();
  if (size < kSaveFixedSize || size > kSaveMaxFileSize) return 0;
  out->resize(static_cast<size_t>(size));
  if (!f.ReadExact(out->data(), out->size())) return 0;
  u8 more;
  return f.Read(&more, 1) == 0;  // a file that grew since it was opened is not taken
}

// What the save names, looked at before anything is changed.
class SaveReferences {
 public:
  // The script exists and `position` is one of its commands.
  bool ScriptHolds(const u8* header, i32 position) {
    const std::string name(reinterpret_cast<const char*>(header), strnlen(reinterpret_cast<const char*>(header),
                                                                           kScriptNameSize));
    auto found = commandCounts_.find(name);
    if (found == commandCounts_.end()) {
      Script script;
      const i32 count = script.Load(name) ? script.CommandCount() : -1;
      found = commandCounts_.emplace(name, count).first;
    }
    return position >= 0 && position < found->second;
  }
  // A picture archive that holds entry `index`.
  static bool PictureExists(const char* path, i32 index) {
    if (index < 0) return false;
    PakArchive archive;
    if (!archive.Open(path)) return false;
    const PakHeader& h = archive.Header();
    if (h.magic != 0 || !(h.Is(PakKind::Jpeg) || h.Is(PakKind::Lzss))) return false;
    PakEntry entry;
    return archive.Locate(static_cast<u32>(index), &entry) == 1;
  }
  // Empty, or a path the game-path resolver takes.
  static bool OptionalPath(const char* path) { return path[0] == 0 || plat::IsAcceptableGamePath(path); }

  bool AllPresent(const SaveGameData& d) {
    if (!ScriptHolds(d.script, d.position)) return false;
    if (!OptionalPath(d.bgmName) || !OptionalPath(d.voiceArchive)) return false;
    if (d.backgroundIndex != -1 && !PictureExists(d.backgroundPath, d.backgroundIndex)) return false;
    for (const SavedSprite& s : d.sprites) {
      if (!PictureExists(s.path, s.entryIndex)) return false;
    }
    for (const CallFrame& f : d.callFrames) {
      if (!ScriptHolds(reinterpret_cast<const u8*>(f.script), f.position) || !OptionalPath(f.voiceArchive)) {
        return false;
      }
    }
    return true;
  }

 private:
  std::map<std::string, i32> commandCounts_;  // -1: the script cannot be loaded
};

// The play state of a checked save put back over a restarted game: frame,
// script, flags, pictures, call stack and music, then the fade in from black.
int Restore(Game& game, const SaveGameData& d) {
  CopyText(game.caption1, d.caption1, sizeof game.caption1);
  CopyText(game.caption2, d.caption2, sizeof game.caption2);
  if (!game.Restart()) return 0;
  game.frameStyle = d.frameStyle;
  if (!game.LoadFrameImage()) return 0;

  char name[kScriptHeaderCopy + 1] = {};
  std::memcpy(name, d.script, kScriptHeaderCopy);
  if (!game.script.Load(name)) return 0;
  if (game.script.HasCommands()) game.script.position = d.position;
  game.ifDepth = d.ifDepth;
  std::memcpy(game.localFlags, d.localFlags, sizeof game.localFlags);
  CopyText(game.bgmName, d.bgmName, sizeof game.bgmName);
  CopyText(game.voiceArchive, d.voiceArchive, sizeof game.voiceArchive);

  Graphics& g = game.graphics;
  if (d.backgroundIndex != -1 &&
      !g.LoadPakImage(d.backgroundPath, static_cast<u32>(d.backgroundIndex), ImageKind::Background, 0)) {
    return 0;
  }
  for (const SavedSprite& s : d.sprites) {
    const u32 key = static_cast<u32>(s.key);
    if (!g.LoadPakImage(s.path, static_cast<u32>(s.entryIndex), ImageKind::Sprite, key)) return 0;
    SpriteEntry* sprite = g.FindSprite(key);
    if (!sprite) return 0;
    sprite->x = s.x;
    sprite->y = s.y;
    sprite->blur = s.blur;
  }
  for (const CallFrame& f : d.callFrames) {
    if (!game.PushCallFrame(&f)) return 0;
  }

  if (game.bgmName[0] != 0) {
    const ConfigRecord& c = game.config;
    game.sound.SetBgmVolume(c.bgmOn == 1 ? static_cast<float>(c.bgmLevel) / 30.0f : 0.0f);
    game.sound.PlayBgm(game.bgmName, 1);  // a missing piece of music leaves the game silent
  }

  g.ClearFrames();
  game.state = GameState::Graphics;
  g.transitionType = TransitionType::Crossfade;
  TransitionParams fade;
  fade.durationMs = 1000;
  return g.BeginTransition(TransitionType::Crossfade, &fade);
}

}  // namespace

int Game::SaveGame(const char* file, i32 askOverwrite) {
  if (!file) return 0;
  if (askOverwrite == 1 && config.confirmOverwrite == 1 && GameFileExists(file) &&
      !PlayerAgrees(*this, ConfirmKind::OverwriteSave, &config.confirmOverwrite)) {
    return 0;
  }

  SaveGameData d;
  CopyText(d.caption1, caption1, sizeof d.caption1);
  CopyText(d.caption2, caption2, sizeof d.caption2);
  plat::LocalTime(&d.savedAt);
  d.frameStyle = frameStyle;
  d.thumbnail.resize(kThumbnailBytes);
  if (!CaptureThumbnail(d.thumbnail.data())) d.thumbnail.clear();  // written as zeros

  std::memcpy(d.script, script.header, kScriptHeaderCopy);
  d.position = script.position;
  d.ifDepth = ifDepth;
  std::memcpy(d.localFlags, localFlags, sizeof d.localFlags);
  CopyText(d.bgmName, bgmName, sizeof d.bgmName);
  CopyText(d.voiceArchive, voiceArchive, sizeof d.voiceArchive);
  CopyText(d.backgroundPath, graphics.background.path, sizeof d.backgroundPath);
  d.backgroundIndex = graphics.background.entryIndex < 0 ? -1 : graphics.background.entryIndex;
  for (const SpriteEntry* s = graphics.spriteList; s; s = s->next) {
    // A sprite whose picture failed to load has nothing to load back.
    if (s->slot.entryIndex < 0) continue;
    SavedSprite& saved = d.sprites.emplace_back();
    CopyText(saved.path, s->slot.path, sizeof saved.path);
    saved.entryIndex = s->slot.entryIndex;
    saved.key = static_cast<i32>(s->key);
    saved.x = s->x;
    saved.y = s->y;
    saved.blur = s->blur;
  }
  // A save that could not be loaded back is not written.
  if (d.sprites.size() > kSaveMaxSprites) return 0;
  d.callFrames = callStack;

  const std::vector<u8> bytes = EncodeSaveGame(d);
  plat::ResetFileAttributes(file);
  // Never creates the "save" folder: without it every save fails.
  return plat::WriteGameFileAtomic(file, bytes.data(), bytes.size());
}

int Game::LoadGame(const char* file) {
  if (!file) return 0;
  SaveGameData d;
  {
    std::vector<u8> bytes;
    if (!ReadSaveFile(file, &bytes) || !DecodeSaveGame(bytes.data(), bytes.size(), &d)) return 0;
  }
  if (!SaveReferences().AllPresent(d)) return 0;
  return Restore(*this, d);
}

int Game::CaptureThumbnail(u8* buffer) {
  if (!buffer) return 0;
  Surface thumbnail;
  if (!Surface::Create(&thumbnail, window, kThumbnailWidth, kThumbnailHeight)) return 0;
  const Point centre{kThumbnailWidth / 2, kThumbnailHeight / 2};
  if (!Surface::Zoom(&thumbnail, &graphics.backBuffer, &centre, 0.2, 0.2)) return 0;
  std::memcpy(buffer, thumbnail.bits, kThumbnailBytes);
  return 1;
}

int Game::QuickSaveLoad(i32 load) {
  if (SceneReplayActive()) return 1;
  const bool messageOrChoice = StoryShowing();
  if (load) {
    if (!messageOrChoice && state != GameState::Save && state != GameState::Title) return 1;
    if (!GameFileExists(kQuickSavePath)) return 1;
    if (config.confirmQuickLoad == 1 && !PlayerAgrees(*this, ConfirmKind::QuickLoad, &config.confirmQuickLoad)) {
      return 1;
    }
    return LoadGame(kQuickSavePath);
  }
  if (!messageOrChoice) return 1;
  if (config.confirmQuickSave == 1 && !PlayerAgrees(*this, ConfirmKind::QuickSave, &config.confirmQuickSave)) {
    return 1;
  }
  if (!SaveGame(kQuickSavePath, 0)) return 0;
  PlaySystemSound(2);
  return 1;
}

// The end of a scene replay is the scene gallery's own (GameSceneMode.cpp).
int Game::ReturnToSceneSelect() { return EndSceneReplay(); }
