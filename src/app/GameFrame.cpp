// The per-state updates, draws and redraws that the state table names, and
// the quick-bar rules that run after the update of a message or a choice.
#include "app/Game.h"

int Game::UpdateScript() {
  // Every command up to the one that changes the state runs in this frame;
  // after the Quit command nothing more runs. A script that never leaves the
  // state (a label and a jump back to it, or a click wait while skipping) is
  // cut off after kScriptCommandsPerFrame commands: the frame ends with the
  // state still Script, input and paint are served, and the next frame goes
  // on at the same command.
  for (u32 run = 0; state == GameState::Script && !quitRequested; ++run) {
    if (run == kScriptCommandsPerFrame) return 1;
    if (!ExecuteCommand()) return 0;
  }
  return 1;
}

void Game::RunQuickBarRules() {
  // The lights: auto play lights its buttons, skipping of read text its own
  // (skipping everything lights nothing); then one step of the slide.
  for (int i = 0; i < kQuickBarButtonCount; ++i) {
    quickBar.state[i] = 1;
    const auto function = static_cast<ButtonFunction>(buttons[i]);
    if ((modeFlags & ModeFlags::AutoPlay) && function == ButtonFunction::AutoPlay) quickBar.state[i] = 2;
    if ((modeFlags & ModeFlags::SkipRead) && function == ButtonFunction::Skip) quickBar.state[i] = 2;
  }
  quickBar.AdvanceSlide(config.quickBarAlwaysShown == 1);
}

int Game::UpdateGraphics() {
  const i32 type = static_cast<i32>(graphics.transitionType);
  return type >= 0 && type <= 7;
}

int Game::DrawGraphics() {
  const int step = graphics.StepTransition();
  if (step == 0) state = GameState::Script;
  return step == 0 || step == 1;
}

// A paint steps the transition as a frame would, but leaves the state alone.
int Game::RedrawGraphics() {
  graphics.StepTransition();
  return 1;
}

int Game::UpdateWait() {
  if (Deadline31Remaining(waitDeadline) < 0) state = GameState::Script;
  return 1;
}

int Game::RedrawBackBuffer() { return graphics.PresentBackBuffer(); }

int Game::UpdateText() {
  if (messageWindow.Update() == 2) return 0;
  const TextPhase phase = messageWindow.phase;
  const bool pause = phase == TextPhase::KeyWait || phase == TextPhase::TimedWait;
  if ((modeFlags & ModeFlags::SkipMask) != 0) {
    // Skipping: a page shows complete, and the next frame advances it.
    if (phase == TextPhase::PageShown) {
      AdvanceMessage(true);
    } else if (phase == TextPhase::Typing || pause) {
      messageWindow.phase = TextPhase::PageShown;
      if (!messageWindow.EnterPhase(TextPhase::PageShown)) return 0;
    }
    return 1;
  }
  if ((modeFlags & ModeFlags::AutoPlay) != 0) {
    if (pause) {
      messageWindow.ContinueAfterPause();
      return 1;
    }
    if (!AutoPlayWaiting()) AdvanceMessage(false);
    return 1;
  }
  if (phase == TextPhase::PageShown && !VoiceHoldsAutoPlay()) messageWindow.iconVisible = 1;
  return 1;
}

bool Game::VoiceHoldsAutoPlay() {
  if (autoDeadline != -1) return false;
  return sound.GetVoiceStatus() != 0;
}

bool Game::AutoPlayWaiting() {
  if (autoDeadline == -1) return VoiceHoldsAutoPlay();
  // 0 waits for nothing; a deadline is never 0 otherwise.
  return autoDeadline != 0 && Deadline31Remaining(autoDeadline) > 0;
}

void Game::AdvanceMessage(bool stopVoice) {
  MarkCurrentMessageRead();
  if (script.HasCommands()) script.position = static_cast<i32>(static_cast<u32>(script.position) + 1);
  state = GameState::Script;
  if (stopVoice && config.stopVoiceOnAdvance == 1) {
    sound.StopVoice();
  }
}

int Game::RedrawText() { return messageWindow.Redraw(); }

int Game::DrawSelect() { return selectWindow.Draw(); }

int Game::RedrawSelect() {
  selectWindow.fullRedraw = 1;
  return 1;
}

int Game::DrawTextState() {
  switch (messageWindow.phase) {
    case TextPhase::Idle:
    case TextPhase::KeyWait:
      return 1;
    case TextPhase::PageShown:
      return messageWindow.DrawWaitingClick();
    case TextPhase::Typing:
    case TextPhase::TimedWait:
      return messageWindow.DrawTyping();
  }
  return 0;
}
