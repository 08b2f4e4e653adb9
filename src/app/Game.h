// The one game object: the play state, as members that live for the whole
// run every subsystem, and the screen objects that the state table's rows
// name (see Screen.h; a screen sees the game through GameView.h).
//
// The class is implemented across several files:
//   Game.cpp          construction, start-up, restart, shutdown
//   GameStates.cpp    the state table: what Update, Draw, Redraw and OnInput
//                     do in each state, its columns, the screens' entry and
//                     exit, and the error box
//   GameFrame.cpp     the story's per-state updates and draws, the quick-bar
//                     rules
//   GameInput.cpp     the input rules, the story's per-state input handlers
//                     and the operations they share
//   GameChoice.cpp    text and picture choices
//   GameSettings.cpp  configuration, button and global-flag files
//   GameScreens.cpp   the state stack and the menu steps of the screens
//   GameScript.cpp    the script's name and position, read marks, the call
//                     stack and the Quit command (the dispatcher and the
//                     commands are in src/script/)
//   GameSave.cpp      save games, the quick slot, the end of a scene replay
//                     (the file format is in SaveFile.h)
//   MainWindowProc.cpp the window procedure: keys, menu commands, close
// Each screen's class and its entry operation are in its own file:
// GameTitle, GamePopup, GameBacklog, GamePause, GameEndRoll, GameConfig,
// GameSaveLoad, GameCgMode, GameSceneMode (with the replay of its scenes),
// GameBgmMode and GameCharaMode.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ConfigRecord.h"
#include "app/GameTypes.h"
#include "graphics/Graphics.h"
#include "platform/Types.h"
#include "script/Script.h"
#include "sound/SoundSystem.h"
#include "text/MessageWindow.h"
#include "text/QuickBar.h"
#include "text/SelectWindow.h"

class GameView;
class Screen;
namespace plat {
struct Window;
struct Menu;
}  // namespace plat

// Bits of Game::modeFlags. Any of bits 0..2 counts as skipping.
struct ModeFlags {
  static constexpr u8 SkipAll = 1;
  static constexpr u8 SkipRead = 2;
  static constexpr u8 SkipMask = 7;
  static constexpr u8 AutoPlay = 8;
};

// The most script commands one frame runs before it ends with the state still
// Script; scripts that reach a waiting state sooner run as if unbounded.
constexpr u32 kScriptCommandsPerFrame = 20000;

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

  // --- state stack and screens (GameScreens.cpp, GameStates.cpp) ---
  int PushState();
  // Restores the newest frame, the script loaded again by name; 0 when the
  // stack is empty or the script cannot be loaded (the frame then stays).
  int PopState();
  void ClearStateStack();
  // The entry of the screen of state `screen` (see Screen.h): push the
  // state, set the screen's state, open it with `entry`, then its row's menu
  // step. A screen that cannot open is closed again at once
  // (CloseScreenThatDidNotOpen) and the answer is 0.
  int EnterScreen(GameState screen, i32 entry = 0);
  // What a failing draw does, for the screen of the current state that did
  // not open: its error box, then its exit (the frame popped, the screen
  // released); a screen without a draw error box only pops its frame.
  void CloseScreenThatDidNotOpen();
  // Its exit: pop the state (0: the screen stays), let the screen go, its
  // row's menu step, and a repaint of the whole window unless the row says
  // otherwise.
  int LeaveScreen(GameState screen);
  void ApplyScreenMenu(ScreenMenu step);
  // The screen object of a state, or null for the story's own states.
  Screen* ScreenOf(GameState screen) const;
  // A message or a choice shows (the quick bar works, screens may open over
  // the story).
  bool StoryShowing() const;
  // A screen over a running story is open (backlog, pause, popup,
  // configuration, save and load).
  bool OverlayShown() const;
  // Detaches and replaces the menu bar with resource `id`, attached again in
  // windowed mode: the scene gallery's 102 and back to 101.
  int ExchangeMenuBar(int id);

  // The entry operations of the screens (each in the screen's own file).
  // The backlog opens over the story unless the history is empty (then
  // nothing happens and the answer is 1).
  int OpenBacklog();
  // The hidden message window over a message or a choice.
  int EnterPause();
  int OpenPopupMenu();
  // The save (0) or load (1) screen over a message, a choice or the title.
  int OpenSaveLoad(i32 mode);
  int OpenConfig();
  // The title over the script (0) or on its extras menu (1, back from a
  // gallery).
  int OpenTitle(i32 startInExtras);
  int OpenCgMode();
  // Menu 102 replaces 101, then the gallery opens on a copy of the global
  // flags.
  int OpenSceneMode();
  int OpenBgmMode();
  int OpenCharaMode();
  // The end roll over the script.
  int OpenEndRoll();

  // The scene gallery's replays (GameSceneMode.cpp). The script `name` from
  // its start, the gallery's state pushed for the return, replayActive set:
  // 0 when it cannot start.
  int StartSceneReplay(std::string_view name);
  // What a scene leaves behind: music, effects and voice stopped, background
  // and sprites dropped, the music name and the local flags cleared.
  void ClearSceneLeftovers();
  // The return from a replay (menu command 40036, the script's
  // ReturnToSceneSelect): only while a replay runs outside the screens over
  // the story (backlog, pause, popup, configuration and save screens).
  int EndSceneReplay();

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
  bool running = false;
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
  // The scene gallery's replay-active flag: 1 while a scene chosen there is
  // replayed; cleared by a restart.
  i32 replayActive = 0;
  SelectWindow selectWindow;
  Script script;
  ConfigRecord config;

  // Set by the Quit command: the frame's command loop stops at once.
  bool quitRequested = false;

 private:
  // The screen objects of the state table's rows, made at construction.
  void BuildScreens();
  std::unique_ptr<GameView> view_;
  std::array<std::unique_ptr<Screen>, kGameStateCount> screens_;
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
