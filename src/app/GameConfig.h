// The configuration screen as a screen of the game: volumes change at once;
// the font, the window's opacity and the file "tvn_cnf.dat" follow when it
// closes.
#pragma once
#include "app/Screen.h"
#include "screens/ConfigScreen.h"

class GameConfig : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;

  ConfigScreen configScreen;

 private:
  // The master volume from its level (when `master`), and the music, effect
  // and voice volumes from their levels alone (when `channelsFromLevels`).
  void ApplyVolumes(bool master, bool channelsFromLevels);
  // The volume a level or a switch of the sound page sets; 0 when the
  // answer is no channel's.
  int ApplyChannelAnswer(ConfigAction answer);
};
