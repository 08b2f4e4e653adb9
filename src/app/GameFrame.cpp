// Per-frame update, draw and redraw by state, and the error box.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Game.h"
#include "app/MessageBox.h"
#include "platform/Time.h"

int Game::Update() {
  if (!running) return 1;
  switch (state) {
    case GameState::Script:
      if (!UpdateScript()) {
        ShowError("MAIN:Script read error");
        return 0;
      }
      break;
    case GameState::Graphics:
      if (!UpdateGraphics()) {
        ShowError("MAIN:Graphics error");
        return 0;
      }
      break;
    case GameState::Text:
      if (!UpdateText()) {
        ShowError("MAIN:Text error");
        return 0;
      }
      break;
    case GameState::Wait:
      if (Deadline31Remaining(waitDeadline) < 0) {
        state = GameState::Script;
        return 1;
      }
      break;
    case GameState::Backlog:
      if (!UpdateBacklog()) {
        ShowError("MAIN:Backlog error");
        return 0;
      }
      break;
    case GameState::CgMode:
      UpdateCgMode();
      break;
    case GameState::SceneMode:
      if (!UpdateSceneMode()) {
        ShowError("MAIN:SceneMode error");
        return 0;
      }
      break;
    case GameState::Config:
      // screens: if (++configScreen.pulseCounter > 44) configScreen.pulseCounter = 0;
      break;
    case GameState::Save:
      // screens: if (++saveLoadScreen.pulseCounter > 44) saveLoadScreen.pulseCounter = 0;
      break;
    case GameState::Title:
      UpdateTitle();
      break;
    case GameState::Bgm:
      UpdateBgmMode();
      break;
    case GameState::CharaMode:
      UpdateCharaMode();
      break;
    case GameState::End:
      // screens: if (endRoll.Update() == 1) CloseEndRoll();
      break;
    case GameState::Select:
    case GameState::ClickWait:
    case GameState::Pause:
    case GameState::Popup:
      break;
  }
  if (state == GameState::Text || state == GameState::Select) RunQuickBarRules();
  return 1;
}

int Game::UpdateScript() {
  // Every command up to the one that changes the state runs in this frame;
  // after the Quit command nothing more runs.
  while (state == GameState::Script && !quitRequested) {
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
    sound.StopVoice();  // sound:
  }
}

int Game::UpdateBacklog() {
  // text: if (backlog.rerender) { if (!backlog.RenderText()) return 0; backlog.rerender = 0; }
  return 1;
}

int Game::UpdateTitle() {
  // screens: the result of titleScreen.Update():
  int result = 0;
  switch (result) {
    case 1:
    case 2:
    case 3:
      localFlags[0] = result - 1;
      CloseTitle();
      break;
    case 4:
      // window: destroy the main window (the program ends without a question)
      break;
    case 5:
      CloseTitle();
      OpenCgMode();
      break;
    case 6:
      CloseTitle();
      OpenSceneMode();
      break;
    case 7:
      CloseTitle();
      OpenBgmMode();
      break;
    case 8:
      CloseTitle();
      OpenCharaMode();
      break;
    default:
      break;
  }
  return 1;
}

int Game::UpdateCgMode() {
  // extras: int result = cgMode.Update(); 1 -> CloseCgMode(), OpenTitle(1); 2 -> CloseCgMode()
  return 1;
}

int Game::UpdateCharaMode() {
  // extras: int result = charaMode.Update(); 1 -> CloseCharaMode(), OpenTitle(1); 2 -> CloseCharaMode()
  return 1;
}

int Game::UpdateBgmMode() {
  // extras: int result = bgmMode.Update(); 1 -> CloseBgmMode(), OpenTitle(1); 2 -> CloseBgmMode()
  return 1;
}

int Game::UpdateSceneMode() {
  // extras: int result = sceneMode.Update();
  //   1 -> return StartSceneReplay();
  //   2, 3 -> CloseSceneMode(); empty the background; FreeAllSprites; StopBgm; FreeAllSe; StopVoice;
  //           bgmName empty; ClearHistory; local flags 0; OpenTitle(1)
  return 1;
}

int Game::StartSceneReplay() {
  // extras: sceneMode.returnPage = sceneMode.page;
  if (!PushState()) return 0;
  // extras: sceneMode.replayActive = 1;
  graphics.FreeBackground();
  graphics.FreeAllSprites();
  sound.StopBgm();  // sound:
  sound.FreeAllSe();
  sound.StopVoice();
  std::memset(bgmName, 0, sizeof(bgmName));
  ClearMessageHistory();
  std::memset(localFlags, 0, sizeof(localFlags));
  ifDepth = 0;
  // script: if (!script.Load(the chosen SceneEntry's script)) return 0;
  state = GameState::Script;
  // extras: sceneMode.Leave();
  graphics.ClearFrames();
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

int Game::Draw() {
  if (!running) return 1;
  // A failing draw shows its text; a sub-screen is then closed.
  auto fail = [this](const char* text, int (Game::*close)()) {
    ShowError(text);
    if (close) (this->*close)();
    return 0;
  };
  switch (state) {
    case GameState::Graphics: {
      const int step = graphics.StepTransition();
      if (step == 0) state = GameState::Script;
      else if (step != 1) return 0;
      break;
    }
    case GameState::Text:
      if (!DrawTextState()) return fail("DRAW:Text error", nullptr);
      break;
    case GameState::Select:
      if (!selectWindow.Draw()) return fail("DRAW:Select error", nullptr);
      break;
    case GameState::Backlog:
      // text: if (!backlog.Draw()) return fail("DRAW:Backlog error", &Game::CloseBacklog);
      break;
    case GameState::Popup:
      // screens: if (!popupMenu.Draw()) return fail("DRAW:Popup error", &Game::ClosePopupMenu);
      break;
    case GameState::CgMode:
      // extras: if (!cgMode.Draw()) return fail("DRAW:CgMode error", &Game::CloseCgMode);
      break;
    case GameState::SceneMode:
      // extras: if (!sceneMode.Draw()) return fail("DRAW:SceneMode error", &Game::CloseSceneMode);
      break;
    case GameState::Config:
      // screens: if (!configScreen.Draw()) return fail("DRAW:Config error", &Game::CloseConfig);
      break;
    case GameState::Save:
      // screens: if (!saveLoadScreen.Draw()) return fail("DRAW:Save error", &Game::CloseSaveLoad);
      break;
    case GameState::Title:
      // screens: if (!titleScreen.Draw()) return fail("DRAW:Title error", &Game::CloseTitle);
      break;
    case GameState::Bgm:
      // extras: if (!bgmMode.Draw()) return fail("DRAW:Bgm error", &Game::CloseBgmMode);
      break;
    case GameState::CharaMode:
      // extras: if (!charaMode.Draw()) return fail("DRAW:CharaMode error", &Game::CloseCharaMode);
      break;
    case GameState::End:
      // screens: if (!endRoll.Draw()) return fail("DRAW:End error", &Game::CloseEndRoll);
      break;
    case GameState::Script:
    case GameState::Wait:
    case GameState::ClickWait:
    case GameState::Pause:
      break;
  }
  (void)fail;
  return 1;
}

int Game::Redraw() {
  if (!running) return 1;
  auto fail = [this](const char* text) {
    ShowError(text);
    return 0;
  };
  switch (state) {
    case GameState::Graphics:
      graphics.StepTransition();
      break;
    case GameState::Text:
      if (!messageWindow.Redraw()) return fail("REDRAW:Text error");
      break;
    case GameState::Select:
      selectWindow.fullRedraw = 1;
      break;
    case GameState::Wait:
    case GameState::ClickWait:
      if (!graphics.PresentBackBuffer()) return fail("REDRAW:Wait error");
      break;
    case GameState::Backlog:
      // text: backlog.fullRedraw = 1;
      break;
    case GameState::Pause:
      if (!graphics.PresentBackBuffer()) return fail("REDRAW:Pause error");
      break;
    case GameState::Popup:
      // screens: popupMenu.fullRedraw = 1;
      break;
    case GameState::CgMode:
      // extras: cgMode.fullRedraw = 1;
      break;
    case GameState::SceneMode:
      // extras: sceneMode.fullRedraw = 1;
      break;
    case GameState::Config:
      // screens: configScreen.fullRedraw = 1;
      break;
    case GameState::Save:
      // screens: saveLoadScreen.fullRedraw = 1;
      break;
    case GameState::Title:
      // screens: titleScreen.fullRedraw = 1; if (!titleScreen.Draw()) return fail("REDRAW:Title error");
      break;
    case GameState::Bgm:
      // extras: bgmMode.fullRedraw = 1;
      break;
    case GameState::CharaMode:
      // extras: charaMode.fullRedraw = 1;
      break;
    case GameState::Script:
    case GameState::End:
      break;
  }
  (void)fail;
  return 1;
}

void Game::FormatError(const char* message, char* out, size_t outSize) const {
  std::snprintf(out, outSize, "%s\r\nMainFlag[%d]\r\n\r\nScript[%.64s]\r\nPosition[%d]", message,
                static_cast<int>(state), ScriptName(), static_cast<int>(ScriptPosition()));
}

void Game::ShowError(const char* message) {
  std::vector<char> text(std::strlen(message) + 256);
  FormatError(message, text.data(), text.size());
  ShowMessageBox(window, text.data(), "ErrorMessage");
}
