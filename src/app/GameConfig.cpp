// The configuration screen in the game: its entry and exit, its rows of the
// state table, and what the game applies for each answer of its mouse
// handler. Volumes change at once; the font, the window's opacity and the
// file "tvn_cnf.dat" follow when the screen closes.
//
// The screen opens over a message or a choice (F4, menu command 40026, the
// quick bar, the popup menu) and over the title (its configuration item),
// and goes back to where it came from: the menu's items come on again unless
// that is the title.
#include "app/GameConfig.h"

#include <cstring>

#include "app/Game.h"
#include "app/GameView.h"
#include "platform/Window.h"
#include "sound/SoundSystem.h"
#include "text/MessageWindow.h"

int Game::OpenConfig() { return EnterScreen(GameState::Config); }

int GameConfig::Open(i32) { return configScreen.Open(game.Window(), &game.graphics, &game.config); }

void GameConfig::Release() { configScreen.Release(); }

int GameConfig::Update() {
  configScreen.StepPulse();
  return 1;
}

int GameConfig::Draw() { return configScreen.Draw(); }

int GameConfig::Redraw() {
  configScreen.dirty = 1;
  return 1;
}

namespace {

// The master's level as a volume, capped at 1 (the other channels are
// capped by the sound system).
float MasterLevelVolume(i32 level) { return level > 0 ? LevelToVolume(level) : 0.0f; }

}  // namespace

void GameConfig::ApplyVolumes(bool master, bool channelsFromLevels) {
  if (master) game.sound.SetMasterVolume(MasterLevelVolume(game.config.masterLevel));
  if (!channelsFromLevels) return;
  game.sound.SetBgmVolume(ChannelVolumeFromConfig(1, game.config.bgmLevel));
  game.sound.SetSeVolume(ChannelVolumeFromConfig(1, game.config.seLevel));
  game.sound.SetVoiceVolume(ChannelVolumeFromConfig(1, game.config.voiceLevel));
}

namespace {

// The four channels of the sound page: the answer of a level and of a
// switch, the channel's volume, its record fields, and whether switching it
// off is silent (no click sound: the master and the effects themselves).
struct ChannelRule {
  ConfigAction levelAnswer;
  ConfigAction switchAnswer;
  int (SoundSystem::*setVolume)(float);
  i32 ConfigRecord::*on;
  i32 ConfigRecord::*level;
  bool silentOff;
};

constexpr ChannelRule kChannelRules[] = {
    {ConfigAction::MasterLevel, ConfigAction::MasterSwitch, &SoundSystem::SetMasterVolume, &ConfigRecord::masterOn,
     &ConfigRecord::masterLevel, true},
    {ConfigAction::BgmLevel, ConfigAction::BgmSwitch, &SoundSystem::SetBgmVolume, &ConfigRecord::bgmOn,
     &ConfigRecord::bgmLevel, false},
    {ConfigAction::SeLevel, ConfigAction::SeSwitch, &SoundSystem::SetSeVolume, &ConfigRecord::seOn,
     &ConfigRecord::seLevel, true},
    {ConfigAction::VoiceLevel, ConfigAction::VoiceSwitch, &SoundSystem::SetVoiceVolume, &ConfigRecord::voiceOn,
     &ConfigRecord::voiceLevel, false},
};

}  // namespace

// A level sets the channel from its level alone (the press has switched it
// on); a switch from the switch and the level. 0 when the answer is no
// channel's.
int GameConfig::ApplyChannelAnswer(ConfigAction answer) {
  SoundSystem& sound = game.sound;
  for (const ChannelRule& rule : kChannelRules) {
    if (answer != rule.levelAnswer && answer != rule.switchAnswer) continue;
    const i32 level = game.config.*rule.level;
    const bool on = answer == rule.levelAnswer || game.config.*rule.on == 1;
    const float volume = !on                                  ? 0.0f
                         : rule.on == &ConfigRecord::masterOn ? MasterLevelVolume(level)
                                                              : ChannelVolumeFromConfig(1, level);
    (sound.*rule.setVolume)(volume);
    if (on || !rule.silentOff) game.PlaySystemSound(3);
    return 1;
  }
  return 0;
}

void GameConfig::OnInput(u32 message, uintptr_t, intptr_t lParam) {
  if (message < plat::WM_MOUSEMOVE || message > plat::WM_RBUTTONDOWN) return;
  const ConfigAction answer = configScreen.OnMouse(message, lParam, game.Window());
  if (ApplyChannelAnswer(answer)) return;
  switch (answer) {
    case ConfigAction::Changed:
      game.PlaySystemSound(3);
      break;
    case ConfigAction::CharacterVoiceSwitch:
    case ConfigAction::CharacterVoiceLevel:
      // The next character voice plays at the new setting.
      game.PlaySystemSound(3);
      break;
    case ConfigAction::RestoreDefaults: {
      const i32 mode = game.config.screenMode;
      game.config.SetDefaults();
      game.config.screenMode = mode;
      // The channels follow their levels; the switches are not consulted.
      ApplyVolumes(game.config.masterOn == 1, true);
      game.PlaySystemSound(0);
      break;
    }
    case ConfigAction::ToggleScreenMode:
      game.SetScreenMode(game.config.screenMode == 0 ? 1 : 0);
      break;
    case ConfigAction::Close: {
      // The face may fill its field without a terminator.
      char face[ConfigRecord::kFontFaceSize + 1] = {};
      std::memcpy(face, game.config.fontFace, strnlen(game.config.fontFace, ConfigRecord::kFontFaceSize));
      game.messageWindow.SetFont(face);
      game.messageWindow.SetOpacity(game.config.windowOpacity);
      game.messageWindow.Recompose();
      game.SaveConfig();
      game.PlaySystemSound(0);
      Close();
      game.Redraw();
      break;
    }
    default:
      break;
  }
}
