// The one game object: the play state and, as members that live for the whole
// run, every subsystem and screen object.
//
// The class is implemented across several files:
//   Game.cpp          construction, start-up, restart, shutdown
//   GameStates.cpp    the state table: what Update, Draw, Redraw and OnInput
//                     do in each state, and the error box
//   GameFrame.cpp     the per-state updates and draws, the quick-bar rules
//   GameInput.cpp     the input rules, the per-state input handlers and the
//                     operations they share
//   GameChoice.cpp    text and picture choices
//   GameSettings.cpp  configuration, button and global-flag files
//   GameScreens.cpp   the state stack and the sub-screens' entry and exit
//   GameTitle.cpp     the title screen: entry, exit, results, input, draws
//   GamePopup.cpp     the right-click menu: entry, exit, draw and input
//   GameBacklog.cpp   the backlog's entry, exit, update, draw and input
//   GameEndRoll.cpp   the end roll: entry, exit, update, draw, the fade's click
//   GameConfig.cpp    the configuration screen: entry, exit, input, draws
//   GameSaveLoad.cpp  the save and load screen: entry, exit, actions, draws
//   GameCgMode.cpp    the CG gallery: entry, exit, its row of the state table
//   GameSceneMode.cpp the scene gallery and the replay of its scenes
//   GameBgmMode.cpp   the music room: entry, exit, update, draw and input
//   GameScript.cpp    the script's name and position, read marks, the call
//                     stack and the Quit command (the dispatcher and the
//                     commands are in src/script/)
//   GameCharaMode.cpp the character composer: entry, exit, results, input
//   GameSave.cpp      save games, the quick slot, the end of a scene replay
//                     (the file format is in SaveFile.h)
//   MainWindowProc.cpp the window procedure: keys, menu commands, close
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ConfigRecord.h"
#include "extras/CgMode.h"
#include "extras/SceneMode.h"
#include "extras/BgmMode.h"
#include "extras/CharaMode.h"
#include "graphics/Graphics.h"
#include "platform/Types.h"
#include "screens/ConfigScreen.h"
#include "screens/EndRoll.h"
#include "screens/PopupMenu.h"
#include "screens/SaveLoadScreen.h"
#include "screens/TitleScreen.h"
#include "script/Script.h"
#include "sound/SoundSystem.h"
#include "text/Backlog.h"
#include "text/MessageWindow.h"
#include "text/QuickBar.h"
#include "text/SelectWindow.h"

namespace plat {
struct Window;
struct Menu;
}  // namespace plat

// The state machine's states; the number is shown as "MainFlag" in error boxes.
enum class GameState : i32 {
  Script = 0,
  Graphics = 1,
  Text = 2,
  Select = 3,
  Wait = 4,
  ClickWait = 5,
  Backlog = 6,
  Pause = 7,
  Popup = 8,
  CgMode = 9,
  SceneMode = 10,
  Config = 11,
  Save = 12,
  Title = 13,
  Bgm = 14,
  CharaMode = 15,
  End = 16,
};
constexpr int kGameStateCount = 17;

// Bits of Game::modeFlags. Any of bits 0..2 counts as skipping.
struct ModeFlags {
  static constexpr u8 SkipAll = 1;
  static constexpr u8 SkipRead = 2;
  static constexpr u8 SkipMask = 7;
  static constexpr u8 AutoPlay = 8;
};

constexpr int kFlagCount = 256;
using LocalFlags = i32[kFlagCount];
using GlobalFlags = i32[kFlagCount];

// The most script commands one frame runs before it ends with the state still
// Script; scripts that reach a waiting state sooner run as if unbounded.
constexpr u32 kScriptCommandsPerFrame = 20000;

constexpr int kTextFieldSize = 256;    // captions, music name, voice archive
constexpr int kScriptHeaderCopy = 76;  // a script header: its name first

// One open sub-screen: what its exit restores.
struct StateFrame {
  i32 state = 0;
  i32 waitDeadline = 0;
  i32 menuBarShown = 0;
  char script[kScriptHeaderCopy] = {};
  i32 position = 0;
  i32 ifDepth = 0;
};

// One script call: where Return goes back to.
struct CallFrame {
  char script[kScriptHeaderCopy] = {};
  i32 position = 0;
  i32 ifDepth = 0;
  char voiceArchive[kTextFieldSize] = {};
};

// Start-up failure codes of Game::Initialize.
enum InitResult : int {
  kInitOk = 0,
  kInitGraphics = 1,
  kInitSound = 2,
  kInitFrame = 3,
  kInitQuickBar = 4,
  kInitScript = 5,
};

// Game files.
inline constexpr const char* kConfigFilePath = "tvn_cnf.dat";
inline constexpr const char* kButtonFilePath = "tvn_btn.dat";
inline constexpr const char* kSaveFolder = "save";
inline constexpr const char* kGlobalFlagsPath = "save\\tvn_glb.dat";
inline constexpr const char* kFirstScriptName = "init.spt";
inline constexpr const char* kSystemPicturePath = "image\\tvn_sys.pak";
constexpr u32 kFrameImageKey = 0xFFFF0001u;

// The global-flag file: key word, checksum, 256 masked flags.
constexpr u32 kGlobalFlagsKey = 0x6A3D91C5u;
constexpr size_t kGlobalFlagsFileSize = 1032;

class Game {
 public:
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // --- life cycle (Game.cpp) ---
  // 0, or the InitResult of the first failing step.
  int Initialize(plat::Window* mainWindow);
  int Restart();
  void ReleaseScreens();
  void Shutdown();  // safe to run again
  int LoadFrameImage();
  void RefreshQuickBar();

  // --- frames by state (GameStates.cpp) ---
  int Update();  // 0 ends the program
  int Draw();
  int Redraw();
  void OnInput(plat::Window* window, u32 message, uintptr_t wParam, intptr_t lParam);
  void ShowError(const char* message);
  // The error box's text for `message` (cp932), as ShowError shows it.
  void FormatError(const char* message, char* out, size_t outSize) const;

  // --- per-state updates and draws (GameFrame.cpp), rows of the state table
  // ---
  int UpdateScript();
  int UpdateGraphics();
  int UpdateText();
  int UpdateWait();
  int DrawGraphics();
  int DrawTextState();
  int DrawSelect();
  int RedrawGraphics();
  int RedrawText();
  int RedrawSelect();
  int RedrawBackBuffer();
  // Auto play still waits: for the voice's end (deadline -1) or the deadline.
  bool AutoPlayWaiting();
  // The deadline waits for the voice, and the voice still plays.
  bool VoiceHoldsAutoPlay();
  void RunQuickBarRules();
  void AdvanceMessage(bool stopVoice);

  // --- settings files (GameSettings.cpp) ---
  int LoadConfig();  // 1 when the file was read, 0 when defaults were written
  int LoadButtonAssignment();
  int SaveConfig();
  int SaveButtonAssignment();
  int LoadGlobalFlags();
  int SaveGlobalFlags();

  // --- input and shared operations (GameInput.cpp) ---
  int OpenConfigFromGame();
  int SetScreenMode(i32 mode);
  void ShowMenuBar(i32 show);
  void EnableMenu(i32 on);
  void StartSkip();
  void OnRightClick();
  int PlaySystemSound(int index);
  // Plays a character's voice (slot 0..19; archive null or empty: the current
  // voice archive) when voices are on, nothing is skipped and that character's
  // voice is on; auto play then waits for the voice's end. Always 1.
  int PlayCharacterVoice(i32 character, const char* archive, i32 number);
  // Menu 103 at a frame position with the current function checked: the
  // chosen ButtonFunction, or -1 when cancelled or dismissed.
  i32 ChooseButtonFunction(i32 x, i32 y, i32 current);
  // The rules every message meets before its state handler: 0 when the quick
  // bar took the message.
  int ApplyInputRules(u32 message, uintptr_t wParam, intptr_t lParam);
  // The per-state input handlers, rows of the state table.
  void OnInputGraphics(u32 message, uintptr_t wParam, intptr_t lParam);
  void OnInputText(u32 message, uintptr_t wParam, intptr_t lParam);
  void OnInputSelect(u32 message, uintptr_t wParam, intptr_t lParam);
  void OnInputWait(u32 message, uintptr_t wParam, intptr_t lParam);
  void OnInputClickWait(u32 message, uintptr_t wParam, intptr_t lParam);
  void OnInputPause(u32 message, uintptr_t wParam, intptr_t lParam);
  void OnInputTitle(u32 message, uintptr_t wParam, intptr_t lParam);
  void OnInputPopup(u32 message, uintptr_t wParam, intptr_t lParam);

  // --- choices (GameChoice.cpp) ---
  // The choice commands: show the choices over the current page (text) or
  // the scene (pictures) and enter Select; the chosen index goes to local
  // flag `flagIndex`. 0 for a flag index outside 0..255 or a choice that
  // cannot be built.
  int OpenTextChoice(i32 flagIndex, const std::vector<std::string>& choices);
  int OpenImageChoice(i32 flagIndex, const char* layoutFile);
  // Takes the hovered choice: the index into the result flag, the decision
  // sound (text choices), the window released, the script moves on and the
  // mode flags come back as the keep-after-choice settings allow. 0 when
  // nothing is hovered.
  int PickChoice();
  // What a quick-bar button of that function does when pressed.
  void RunButtonFunction(u8 function);
  // The right button on a quick-bar button: choose its function with menu 103.
  void ReassignButton(int button, intptr_t lParam);
  // The voice of the newest message in the history, again.
  void ReplayNewestVoice();
  // The message page complete at once.
  void CompletePage();
  // Aspect-scaled full screen is in force.
  bool ScaledFullScreen() const;
  // A pointer message's lParam in frame coordinates (others unchanged).
  intptr_t PointerToFrame(u32 message, intptr_t lParam) const;
  // The display mode the graphics object is in: 0 windowed, 1 full screen.
  i32 CurrentDisplayMode() const;
  // A scene of the scene gallery is being replayed.
  bool SceneReplayActive() const;
  // The menu bar of resource id 101 or 102, or null.
  plat::Menu* LoadMenuBar(int id);

  // --- state stack and sub-screens (GameScreens.cpp) ---
  int PushState();
  // Restores the newest frame, the script loaded again by name; 0 when the
  // stack is empty or the script cannot be loaded (the frame then stays).
  int PopState();
  void ClearStateStack();
  // What an entry or an exit does with the menu bar's items.
  enum class ScreenMenu { Unchanged, Off, On, UnlessTitle };
  // The steps every entry shares: push the state, set the screen's state,
  // open the screen, then the menu step. A screen that cannot open is closed
  // again at once (CloseScreenThatDidNotOpen) and the answer is 0.
  int EnterScreen(GameState screen, ScreenMenu menuOnEntry, int (*open)(Game&));
  // What a failing draw does, for the screen of the current state that did
  // not open: its error box, then its exit (the frame popped, the screen
  // released); a state without a Close operation only pops its frame.
  void CloseScreenThatDidNotOpen();
  // The steps every exit shares: pop the state (0: the screen stays), close
  // the screen, the menu step, and a repaint of the whole window.
  int LeaveScreen(ScreenMenu menuOnExit, bool repaint, void (*close)(Game&));
  void ApplyScreenMenu(ScreenMenu step);
  // Detaches and replaces the menu bar with resource `id`, attached again in
  // windowed mode: the scene gallery's 102 and back to 101.
  int ExchangeMenuBar(int id);
  // The backlog (GameBacklog.cpp): opens over the story unless the history is
  // empty (then nothing happens and the answer is 1); closing pops the state
  // without a repaint (the scroll bar's removal asks for one).
  int OpenBacklog();
  int UpdateBacklog();
  int DrawBacklog();
  int RedrawBacklog();
  void OnInputBacklog(u32 message, uintptr_t wParam, intptr_t lParam);
  int EnterPause();
  int LeavePause();
  // The right-click menu (GamePopup.cpp), with its row of the state table.
  int OpenPopupMenu();
  int DrawPopup();
  int RedrawPopup();
  // The save (0) or load (1) screen over a message, a choice or the title;
  // the menu's items go off.
  int OpenSaveLoad(i32 mode);
  // Back to the state the screen was opened from; the menu comes back
  // unless that is the title.
  int CloseSaveLoad();
  // The screen's rows of the state table: the pulse each frame, its draw, a
  // full draw at the next frame after a paint, and what its mouse asks.
  int UpdateSaveLoad();
  int DrawSaveLoad();
  int RedrawSaveLoad();
  void OnInputSaveLoad(u32 message, uintptr_t wParam, intptr_t lParam);
  int OpenConfig();
  // Back to the state the configuration was opened from; the menu's items
  // come on unless that is the title.
  int CloseConfig();
  // The configuration's rows of the state table: its highlight pulse, its
  // draw, its repaint in full (at the next draw) and its mouse answers.
  int UpdateConfig();
  int DrawConfig();
  int RedrawConfig();
  void OnInputConfig(u32 message, uintptr_t wParam, intptr_t lParam);
  // The master volume from its level (when `master`), and the music, effect
  // and voice volumes from their levels alone (when `channelsFromLevels`).
  void ApplyConfigVolumes(bool master, bool channelsFromLevels);
  int ApplyChannelAnswer(ConfigAction answer);
  // The title over the script (0) or on its extras menu (1, back from a
  // gallery); the menu's items go off.
  int OpenTitle(i32 startInExtras);
  // Back to the state the title was opened from; the menu stays as it is.
  int CloseTitle();
  // The title's rows of the state table: its results each frame (never
  // fails), its draw, and its repaint in full.
  int UpdateTitle();
  int DrawTitle();
  int RedrawTitle();
  int OpenCgMode();
  // The CG gallery's row of the state table (GameCgMode.cpp).
  int UpdateCgMode();
  int DrawCgMode();
  int RedrawCgMode();
  void OnInputCgMode(u32 message, uintptr_t wParam, intptr_t lParam);
  // Menu 102 replaces 101, then the gallery opens on a copy of the global
  // flags (GameSceneMode.cpp).
  int OpenSceneMode();
  // The scene gallery's row of the state table; its update starts the replay
  // of the chosen scene (a failure ends the game).
  int UpdateSceneMode();
  int DrawSceneMode();
  int RedrawSceneMode();
  void OnInputSceneMode(u32 message, uintptr_t wParam, intptr_t lParam);
  // The chosen scene's script in place of the gallery, the gallery's state
  // pushed for the return, replayActive set. 0 when it cannot start.
  int StartSceneReplay();
  // The end of a replay's return: the gallery entered again on a fresh copy
  // of the global flags, on the page the scene was chosen from.
  int ReenterSceneGallery();
  // What a scene leaves behind: music, effects and voice stopped, background
  // and sprites dropped, the music name and the local flags cleared.
  void ClearSceneLeftovers();
  // The return from a replay (menu command 40036, the script's
  // ReturnToSceneSelect): only while a replay runs outside the backlog,
  // pause, popup, configuration and save screens.
  int EndSceneReplay();
  // The music room (GameBgmMode.cpp), with its row of the state table: back
  // to the title's extras menu once it has faded out.
  int OpenBgmMode();
  int UpdateBgmMode();
  int DrawBgmMode();
  int RedrawBgmMode();
  void OnInputBgmMode(u32 message, uintptr_t wParam, intptr_t lParam);
  int OpenCharaMode();
  // The character composer's rows of the state table (GameCharaMode.cpp).
  int UpdateCharaMode();
  int DrawCharaMode();
  int RedrawCharaMode();
  void OnInputCharaMode(u32 message, uintptr_t wParam, intptr_t lParam);
  // The end roll over the script; the menu's items go off.
  int OpenEndRoll();
  int CloseBacklog();
  int ClosePopupMenu();
  int CloseCgMode();
  int CloseSceneMode();
  int CloseBgmMode();
  int CloseCharaMode();
  // Back to the state the roll was opened from, with skipping and auto play
  // ended and the menu's items on.
  int CloseEndRoll();
  // The end roll's rows of the state table: the update closes the roll when
  // it is over (never fails); a left press starts its fade.
  int UpdateEndRoll();
  int DrawEndRoll();
  void OnInputEnd(u32 message, uintptr_t wParam, intptr_t lParam);

  // --- save games (GameSave.cpp) ---
  // Saves into the game path `file` ("save\\tvn_save001.dat"); with
  // askOverwrite, an existing file is replaced only when the player agrees.
  // 1 saved, 0 declined or failed (the old file then stays whole).
  int SaveGame(const char* file, i32 askOverwrite);
  // Loads the game path `file`: 1 loaded, 0 refused (the game is unchanged).
  int LoadGame(const char* file);
  // The 160x120 thumbnail of the back buffer: 76,800 bytes.
  int CaptureThumbnail(u8* buffer);
  int QuickSaveLoad(i32 load);
  int ReturnToSceneSelect();

  // --- script (GameScript.cpp) ---
  int StartScript(const char* name);
  int ExecuteCommand();
  int ReturnFromCall();
  // Appends a call frame: a copy of `record`, or (null) one for the current
  // script.
  int PushCallFrame(const CallFrame* record);
  void ClearCallStack();
  // The transition rule of the picture commands for types 0..4 (skipping cuts).
  int StartTransition(i32 type, i32 parameter);
  // The read mark of the newest message in the history: 0 unread, 1 read, 0xFF
  // none.
  u8 IsCurrentMessageRead() const;
  void MarkCurrentMessageRead();
  // The Quit command: no further command runs and the frame loop ends.
  void RequestQuit();
  void ClearMessageHistory();
  // Name and position of the current script, for the error box and tvn play.
  const char* ScriptName() const;
  i32 ScriptPosition() const;

  // --- members, in the order they are constructed ---
  i32 running = 0;
  plat::Window* window = nullptr;
  plat::Menu* menu = nullptr;  // 101, or 102 while the scene gallery is open
  i32 menuBarShown = 0;
  GameState state = GameState::Script;
  i32 skipLocked = 0;
  u8 modeFlags = 0;
  i32 autoDeadline = 0;  // 31-bit milliseconds; -1 = when the voice ends
  i32 waitDeadline = 0;
  i32 menuEnabled = 0;
  char caption1[kTextFieldSize] = {};
  char caption2[kTextFieldSize] = {};
  LocalFlags localFlags = {};
  GlobalFlags globalFlags = {};
  ButtonAssignment buttons;
  i32 ifDepth = 0;
  std::vector<CallFrame> callStack;    // newest last
  std::vector<StateFrame> stateStack;  // newest last
  Graphics graphics;
  SoundSystem sound;
  char bgmName[kTextFieldSize] = {};
  char voiceArchive[kTextFieldSize] = {};
  MessageWindow messageWindow;
  i32 frameStyle = 0;
  QuickBar quickBar;
  Backlog backlog;
  PopupMenu popupMenu;
  ConfigScreen configScreen;
  SaveLoadScreen saveLoadScreen;
  TitleScreen titleScreen;
  CgMode cgMode;
  SceneMode sceneMode;
  BgmMode bgmMode;
  EndRoll endRoll;
  // The scene gallery's replay-active flag: 1 while a scene chosen there is
  // replayed; cleared by a restart.
  i32 replayActive = 0;
  CharaMode charaMode;
  SelectWindow selectWindow;
  Script script;
  ConfigRecord config;

  // Set by the Quit command: the frame's command loop stops at once.
  i32 quitRequested = 0;
};

// The game core's deadlines (auto play, timed waits) run on the millisecond
// clock masked to 31 bits. A deadline is set in unsigned arithmetic and
// compared by the wrapped difference, so it holds across the clock's wrap;
// delays are capped below 2^30 ms. A deadline is never 0, which auto play
// keeps for "at once".
i32 Clock31();
i32 Deadline31After(u64 ms);
// Milliseconds until the deadline, negative once it has passed.
i32 Deadline31Remaining(i32 deadline);

// Master volume from the configuration (0..1).
float MasterVolumeFromConfig(const ConfigRecord& config);
// Music, effect and voice volume from a switch and a level (0..1 before the
// sound system's own clamp).
float ChannelVolumeFromConfig(i32 on, i32 level);
// A level of the configuration screen as a volume: >= 30 is 1, else level / 30.
float LevelToVolume(i32 level);
