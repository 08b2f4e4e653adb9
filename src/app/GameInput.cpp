// Input dispatch and the game operations that the window procedure and the
// input handlers share.
//
// Every window message passes Game::OnInput (GameStates.cpp) before the
// window procedure does anything else with it: pointer positions in scaled
// full screen are brought back to 800x600 frame coordinates, the rules here
// that start and stop skipping and auto play apply, the quick bar takes its
// presses while a message or a choice is shown, and then the handler of the
// current state's row sees the message.
#include <algorithm>
#include <cmath>

#include "app/Game.h"
#include "app/GameMain.h"
#include "graphics/DisplayScaling.h"
#include "platform/Codepage.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "resources/MenuResources.h"

namespace {

constexpr u32 kClockMask = 0x7FFFFFFFu;
constexpr u32 kClockHalf = 0x40000000u;
// The full screen's menu bar shows while the pointer is within these top rows.
constexpr u32 kMenuBarRows = 10;

bool IsPointerMessage(u32 message) {
  return message == plat::WM_MOUSEMOVE || message == plat::WM_LBUTTONDOWN || message == plat::WM_LBUTTONUP ||
         message == plat::WM_RBUTTONDOWN || message == plat::WM_RBUTTONUP;
}

bool IsKeyDown(u32 message, uintptr_t wParam, u32 key) { return message == plat::WM_KEYDOWN && wParam == key; }

// Enter, Ctrl, Space or a left press: what ends a wait.
bool EndsWait(u32 message, uintptr_t wParam) {
  return message == plat::WM_LBUTTONDOWN || IsKeyDown(message, wParam, plat::VK_SPACE) ||
         IsKeyDown(message, wParam, plat::VK_RETURN) || IsKeyDown(message, wParam, plat::VK_CONTROL);
}

// A coordinate of the screen divided by the scale, truncated toward zero and
// kept inside i32 whatever the scale.
i32 ScaleDown(double value, double scale) {
  const double q = std::trunc(value / scale);
  return static_cast<i32>(std::clamp(q, -2147483648.0, 2147483647.0));
}

// A frame coordinate on the screen: times the scale, truncated, plus an offset.
i32 ScaleUp(i32 value, double scale, i32 offset) {
  const double q = std::trunc(static_cast<double>(value) * scale) + offset;
  return static_cast<i32>(std::clamp(q, -2147483648.0, 2147483647.0));
}

// The ids of menu 103 by function: None first, then 1..10.
constexpr u32 kFunctionMenuIds[] = {40051, 40052, 40061, 40053, 40054, 40055, 40063, 40056, 40057, 40059, 40060};
constexpr u32 kFunctionMenuCancel = 40050;

// The item of a function in menu 103's popup: position 1 for None, n + 2 for
// the others; -1 for a value outside the table.
i32 FunctionMenuPosition(i32 function) {
  if (function == 0) return 1;
  if (function >= 1 && function <= kLastButtonFunction) return function + 2;
  return -1;
}

i32 FunctionFromMenuId(u32 id) {
  if (id == 0 || id == kFunctionMenuCancel) return -1;
  for (i32 f = 0; f <= kLastButtonFunction; ++f) {
    if (kFunctionMenuIds[f] == id) return f;
  }
  return 0;
}

}  // namespace

// --- the 31-bit clock of the deadlines
// -------------------------------------------

i32 Clock31() { return static_cast<i32>(plat::TimeMs() & kClockMask); }

i32 Deadline31After(u64 ms) {
  const u32 delay = static_cast<u32>(std::min<u64>(ms, kClockHalf - 1));
  const i32 deadline = static_cast<i32>((static_cast<u32>(Clock31()) + delay) & kClockMask);
  // 0 is kept for "at once" (auto play that waits for nothing).
  return deadline == 0 ? 1 : deadline;
}

i32 Deadline31Remaining(i32 deadline) {
  const u32 d = (static_cast<u32>(deadline) - static_cast<u32>(Clock31())) & kClockMask;
  return d >= kClockHalf ? -static_cast<i32>(kClockMask + 1 - d) : static_cast<i32>(d);
}

// --- dispatch
// ------------------------------------------------------------------------

bool Game::ScaledFullScreen() const { return DisplayScaling.enabled == 1 && CurrentDisplayMode() == 1; }

intptr_t Game::PointerToFrame(u32 message, intptr_t lParam) const {
  if (!IsPointerMessage(message) || !ScaledFullScreen() || !(DisplayScaling.scale > 0.0)) return lParam;
  const double x = static_cast<double>(plat::LowWord(static_cast<uintptr_t>(lParam))) - DisplayScaling.xOffset;
  const double y = static_cast<double>(plat::HighWord(static_cast<uintptr_t>(lParam)));
  return plat::MakePointParam(ScaleDown(x, DisplayScaling.scale), ScaleDown(y, DisplayScaling.scale));
}

int Game::ApplyInputRules(u32 message, uintptr_t wParam, intptr_t lParam) {
  const bool quickBarActive = StoryShowing();
  switch (message) {
    case plat::WM_LBUTTONDOWN: {
      modeFlags = 0;
      if (quickBarActive) {
        const int r = quickBar.OnMouse(plat::WM_LBUTTONDOWN, lParam);
        if (r != 0) {
          if (r >= 2 && r < 2 + kQuickBarButtonCount) RunButtonFunction(buttons[r - 2]);
          return 0;
        }
      }
      return 1;
    }
    case plat::WM_RBUTTONDOWN: {
      modeFlags = 0;
      if (quickBarActive) {
        const int r = quickBar.OnMouse(plat::WM_RBUTTONDOWN, lParam);
        if (r != 0) {
          ReassignButton(r - 2, lParam);
          return 0;
        }
      }
      return 1;
    }
    case plat::WM_RBUTTONUP:
      modeFlags = 0;
      return 1;
    case plat::WM_MOUSEMOVE: {
      if (config.screenMode == 1) {
        const u32 y = plat::HighWord(static_cast<uintptr_t>(lParam));
        if (y < kMenuBarRows && menuBarShown == 0) {
          menuBarShown = 1;
          ShowMenuBar(1);
        } else if (y >= kMenuBarRows && menuBarShown == 1) {
          menuBarShown = 0;
          ShowMenuBar(0);
        }
      }
      if (quickBarActive) quickBar.OnMouse(plat::WM_MOUSEMOVE, lParam);
      return 1;
    }
    case plat::WM_KEYDOWN:
      if (!skipLocked) {
        if (wParam == plat::VK_RETURN) modeFlags = 0;
        if (wParam == plat::VK_CONTROL) StartSkip();
      }
      return 1;
    case plat::WM_KEYUP:
      if (wParam == plat::VK_CONTROL) modeFlags = 0;
      return 1;
    default:
      return 1;
  }
}

void Game::ReassignButton(int button, intptr_t lParam) {
  if (button < 0 || button >= kQuickBarButtonCount) return;
  const i32 chosen = ChooseButtonFunction(plat::PointX(lParam), plat::PointY(lParam), buttons[button]);
  if (chosen < 0) return;
  buttons[button] = static_cast<u8>(chosen);
  SaveButtonAssignment();
  RefreshQuickBar();
}

void Game::RunButtonFunction(u8 function) {
  switch (static_cast<ButtonFunction>(function)) {
    case ButtonFunction::Save:
      RunMenuCommand(*this, window, kCmdSave);
      return;
    case ButtonFunction::Load:
      RunMenuCommand(*this, window, kCmdLoad);
      return;
    case ButtonFunction::QuickSave:
      RunMenuCommand(*this, window, kCmdQuickSave);
      return;
    case ButtonFunction::QuickLoad:
      RunMenuCommand(*this, window, kCmdQuickLoad);
      return;
    case ButtonFunction::HideWindow:
      EnterPause();
      return;
    case ButtonFunction::AutoPlay:
      RunMenuCommand(*this, window, kCmdAutoPlay);
      return;
    case ButtonFunction::Skip:
      StartSkip();
      return;
    case ButtonFunction::ReplayVoice:
      ReplayNewestVoice();
      return;
    case ButtonFunction::Backlog:
      OpenBacklog();
      return;
    case ButtonFunction::Config:
      RunMenuCommand(*this, window, kCmdConfig);
      return;
    case ButtonFunction::None:
      return;
  }
}

void Game::ReplayNewestVoice() {
  const u32 count = messageWindow.CountHistory();
  if (count == 0) return;
  const HistoryNode* newest = messageWindow.GetHistoryEntry(count - 1);
  if (!newest) return;
  PlayCharacterVoice(newest->record.character, newest->record.voiceArchive.c_str(), newest->record.voiceNumber);
}

// --- state handlers
// --------------------------------------------------------------------

void Game::OnInputGraphics(u32 message, uintptr_t, intptr_t) {
  // A left click cuts the transition short, unless the script locked skipping.
  if (skipLocked || message != plat::WM_LBUTTONDOWN) return;
  graphics.transitionType = TransitionType::Cut;
  graphics.BeginTransition(TransitionType::Cut, nullptr);
}

void Game::CompletePage() {
  messageWindow.phase = TextPhase::PageShown;
  messageWindow.EnterPhase(TextPhase::PageShown);
}

void Game::OnInputText(u32 message, uintptr_t wParam, intptr_t) {
  const TextPhase phase = messageWindow.phase;
  const bool shown = phase == TextPhase::PageShown;
  const bool typing = phase == TextPhase::Typing;
  // Enter, Ctrl and a left press: advance a complete page, complete a page
  // being typed, go on after an in-text pause. Space does the same except on
  // a complete page, where it hides the window.
  const bool advanceKey = message == plat::WM_LBUTTONDOWN || IsKeyDown(message, wParam, plat::VK_RETURN) ||
                          IsKeyDown(message, wParam, plat::VK_CONTROL);
  const bool space = IsKeyDown(message, wParam, plat::VK_SPACE);
  if (phase == TextPhase::Idle) {
    // A message without text before any page leaves the window idle: the
    // keys that advance a page move on from it, so that the story cannot
    // stall there.
    if (advanceKey || (message == plat::WM_MOUSEWHEEL && plat::WheelDelta(wParam) < 0)) AdvanceMessage(true);
    return;
  }
  if (advanceKey || space) {
    if (shown) {
      if (space)
        EnterPause();
      else
        AdvanceMessage(true);
    } else if (typing) {
      CompletePage();
    } else {
      messageWindow.ContinueAfterPause();
    }
    return;
  }
  if (IsKeyDown(message, wParam, plat::VK_PRIOR)) {
    if (shown) OpenBacklog();
    return;
  }
  if (message == plat::WM_RBUTTONDOWN) {
    OnRightClick();
    return;
  }
  if (message == plat::WM_MOUSEWHEEL) {
    const i32 delta = plat::WheelDelta(wParam);
    if (delta > 0 && shown) OpenBacklog();
    if (delta < 0) AdvanceMessage(true);
  }
}

void Game::OnInputSelect(u32 message, uintptr_t wParam, intptr_t lParam) {
  const i32 before = selectWindow.hovered;
  selectWindow.OnInput(message, wParam, lParam);
  if (message == plat::WM_MOUSEMOVE) {
    const i32 now = selectWindow.hovered;
    if (now != before && now != -1 && selectWindow.mode == 0) PlaySystemSound(1);
    return;
  }
  if (message == plat::WM_LBUTTONDOWN || IsKeyDown(message, wParam, plat::VK_RETURN)) {
    PickChoice();
    return;
  }
  if (IsKeyDown(message, wParam, plat::VK_SPACE)) {
    EnterPause();
    return;
  }
  if (IsKeyDown(message, wParam, plat::VK_PRIOR) || IsKeyDown(message, wParam, plat::VK_NEXT)) {
    OpenBacklog();
    return;
  }
  if (message == plat::WM_KEYUP && wParam == plat::VK_CONTROL) {
    selectWindow.savedModeFlags &= ModeFlags::AutoPlay;
    return;
  }
  if (message == plat::WM_RBUTTONDOWN) {
    OnRightClick();
    return;
  }
  if (message == plat::WM_MOUSEWHEEL && plat::WheelDelta(wParam) > 0) OpenBacklog();
}

void Game::OnInputWait(u32 message, uintptr_t wParam, intptr_t) {
  if (!skipLocked && EndsWait(message, wParam)) state = GameState::Script;
}

void Game::OnInputClickWait(u32 message, uintptr_t wParam, intptr_t) {
  if (EndsWait(message, wParam)) state = GameState::Script;
}

// --- shared operations
// -------------------------------------------------------------------

// The configuration screen over a message or a choice; elsewhere nothing opens.
int Game::OpenConfigFromGame() {
  if (!StoryShowing()) return 1;
  return OpenConfig();
}

int Game::SetScreenMode(i32 mode) {
  if (state == GameState::Backlog || mode == config.screenMode) return 1;
  ShowMenuBar(mode == 1 ? 0 : 1);
  if (!graphics.SetDisplayMode(mode)) return 0;
  config.screenMode = mode;
  SaveConfig();
  return 1;
}

i32 Game::CurrentDisplayMode() const { return graphics.displayMode; }

void Game::ShowMenuBar(i32 show) { plat::WindowSetMenu(window, show == 1 ? menu : nullptr); }

void Game::EnableMenu(i32 on) {
  if (on == menuEnabled) return;
  if (!SceneReplayActive() && menu) {
    // The platform shows an attached bar's change at once.
    for (i32 position = 0; position < 8; ++position)
      plat::MenuSetItemState(menu, position, on ? plat::kMenuEnabled : plat::kMenuGrayed);
  }
  menuEnabled = on;
}

void Game::StartSkip() {
  if (skipLocked) return;
  modeFlags = config.skipMode == 1 ? ModeFlags::SkipAll : ModeFlags::SkipRead;
}

void Game::OnRightClick() {
  switch (config.rightClickAction) {
    case 0:
      modeFlags = 0;
      // A menu that cannot be made fails its first draw, which closes it.
      OpenPopupMenu();
      return;
    case 1:
      StartSkip();
      return;
    case 2:
      EnterPause();
      return;
    default:
      return;
  }
}

int Game::PlayCharacterVoice(i32 character, const char* archive, i32 number) {
  // The slot indexes the 20 per-character voice settings: any other slot
  // plays nothing.
  if (character < 0 || character >= ConfigRecord::kCharacterCount) return 1;
  if (config.voiceOn != 1 || (modeFlags & ModeFlags::SkipMask) != 0 || number == -1) return 1;
  if (config.charVoiceOn[character] != 1) return 1;
  const i32 charLevel = config.charVoiceLevel[character];
  const float volume = (charLevel == 0 ? 0.0f : static_cast<float>(charLevel) / 25.0f) *
                       (config.voiceLevel == 0 ? 0.0f : static_cast<float>(config.voiceLevel) / 30.0f);
  sound.SetVoiceVolume(volume);
  const int started = sound.PlayVoice(archive && *archive ? archive : voiceArchive, u32(number));
  // Auto play waits for the voice's end only when a voice did start: a voice
  // that cannot be played keeps the deadline of the text's length.
  if (started) autoDeadline = -1;
  return 1;
}

int Game::PlaySystemSound(int index) {
  if (index < 0 || index >= 8 || config.seOn != 1) return 1;
  sound.PlaySystemSe(index);
  return 1;
}

i32 Game::ChooseButtonFunction(i32 x, i32 y, i32 current) {
  modeFlags = 0;
  Point at{x, y};
  if (ScaledFullScreen()) {
    at.x = ScaleUp(x, DisplayScaling.scale, DisplayScaling.xOffset);
    at.y = ScaleUp(y, DisplayScaling.scale, 0);
  }
  plat::Menu* loaded = LoadMenuResource(kMenuButtonFunction);
  if (!loaded) return -1;
  plat::Menu* popup = plat::MenuSubMenu(loaded, 0);
  u32 id = 0;
  if (popup) {
    const i32 position = FunctionMenuPosition(current);
    if (position >= 0) plat::MenuSetItemState(popup, position, plat::kMenuEnabled | plat::kMenuChecked);
    id = plat::TrackPopupMenu(window, popup, at);
  }
  plat::MenuDestroy(loaded);
  return FunctionFromMenuId(id);
}
