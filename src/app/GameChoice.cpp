// The choices: opening them for the choice commands and taking the pick.
#include <string>
#include <vector>

#include "app/Game.h"

namespace {

bool FlagIndexInRange(i32 index) { return index >= 0 && index < kFlagCount; }

}  // namespace

int Game::OpenTextChoice(i32 flagIndex, const std::vector<std::string>& choices) {
  if (!FlagIndexInRange(flagIndex)) return 0;
  // PickChoice later writes the chosen index through this pointer, straight into the script's
  // local flag.
  selectWindow.result = &localFlags[flagIndex];
  // The page shows complete under the choices (nothing to restore before
  // the first message).
  messageWindow.RestorePage();
  if (!selectWindow.Init(window, &graphics, &quickBar, 0)) return 0;
  for (const std::string& text : choices)
    if (!selectWindow.AddTextChoice(text.c_str(), config.fontFace)) return 0;
  selectWindow.savedModeFlags = modeFlags;
  // The state changes only after every choice was added, so a failed return leaves the game in its
  // previous state.
  state = GameState::Select;
  return 1;
}

int Game::OpenImageChoice(i32 flagIndex, const char* layoutFile) {
  if (!FlagIndexInRange(flagIndex) || !layoutFile) return 0;
  selectWindow.result = &localFlags[flagIndex];
  messageWindow.RestorePage();
  if (!selectWindow.Init(window, &graphics, &quickBar, 1)) return 0;
  if (!selectWindow.LoadImageChoices(layoutFile)) return 0;
  selectWindow.savedModeFlags = modeFlags;
  state = GameState::Select;
  return 1;
}

int Game::PickChoice() {
  const i32 chosen = selectWindow.hovered;
  if (chosen < 0 || chosen >= selectWindow.ButtonCount()) return 0;
  if (selectWindow.result) *selectWindow.result = chosen;
  const bool textChoice = selectWindow.mode == 0;
  // Mode and saved flags are copied out before Release, so nothing below depends on the released
  // window.
  u8 flags = selectWindow.savedModeFlags;
  if (textChoice) PlaySystemSound(0);
  selectWindow.Release();
  // Opening a choice leaves the script position alone, so the step past it happens here; the
  // unsigned addition keeps an overflow defined.
  if (script.HasCommands()) script.position = static_cast<i32>(static_cast<u32>(script.position) + 1);
  state = GameState::Script;
  // With saved flags 9 (AutoPlay and SkipAll), keepAutoAfterChoice 0 and keepSkipAfterChoice 1,
  // the result is 1: skipping resumes, auto play does not.
  if (config.keepAutoAfterChoice == 0) flags &= static_cast<u8>(~ModeFlags::AutoPlay);
  if (config.keepSkipAfterChoice == 0) flags &= static_cast<u8>(~(ModeFlags::SkipAll | ModeFlags::SkipRead));
  modeFlags = flags;
  return 1;
}
