// The title screen: the main menu (start, load, extras, configuration, quit),
// the extras menu (the four galleries and back) and the start menu (three
// start choices and back), joined by timed fades and dissolves.
//
// The screen never acts on the game itself. Its mouse handler and its update
// hand small result numbers to the game, which plays the sounds, opens the
// other screens, stores the start choice or ends the program:
//
//   OnMouse: 0 nothing, 1 the pointer moved onto an item, 2 a click was
//            taken, 3 configuration chosen, 4 load chosen.
//   Update:  0 nothing, 1..3 start choice 0..2, 4 quit, 5 CG gallery,
//            6 scene replay, 7 music room, 8 character composer.
//
// Pictures (image list, owned from Init to Release): the 800 x 600
// composition it draws into and presents from, and four entries of the
// system pictures: the backdrop with the main-menu items in plain form (15),
// the start-menu screen with its three panels and back button (17), the
// parts sheet with the extras panel and the lit form of every item (16), and
// the start backdrop shown between the main and the start menu (9).
//
// Time is the raw 32-bit millisecond clock. A timed phase is over once more
// than its duration has passed since it began, or when the clock reads less
// than its start (the counter wrapped); a left click skips most phases.
#pragma once
#include <cstdint>

#include "graphics/Graphics.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

enum class TitlePhase : i32 {
  FadeIn = 0,
  MainMenu = 1,
  QuitFade = 2,
  ExtrasFadeIn = 3,
  OpenExtras = 4,
  ExtrasMenu = 5,
  ExtrasChoiceFade = 6,
  CloseExtras = 7,
  ToStartBackdrop = 8,
  FromStartBackdrop = 9,
  OpenStartMenu = 10,
  StartMenu = 11,
  StartChoiceFade = 12,
  CloseStartMenu = 13,
};
constexpr i32 kTitlePhaseCount = 14;
constexpr i32 kTitleReleased = -1;  // the phase (and hovered item) while released

constexpr u32 kTitleCompositionKey = 0xFFFF0010u;
constexpr u32 kTitleStartBackdropKey = 0xFFFF0011u;
constexpr u32 kTitleBackdropKey = 0xFFFF0012u;
constexpr u32 kTitleStartMenuKey = 0xFFFF0013u;
constexpr u32 kTitlePartsSheetKey = 0xFFFF0014u;

// Entries of the system pictures.
constexpr u32 kTitleBackdropEntry = 15;
constexpr u32 kTitlePartsSheetEntry = 16;
constexpr u32 kTitleStartMenuEntry = 17;
constexpr u32 kTitleStartBackdropEntry = 9;

constexpr u32 kTitleLongPhaseMs = 500;   // the fades from and to black
constexpr u32 kTitleShortPhaseMs = 250;  // the dissolves between the menus

struct TitleParams {
  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  i32 startInExtras = 0;  // 1: open on the extras menu (back from a gallery)
};

class TitleScreen {
 public:
  TitleScreen() = default;
  ~TitleScreen() { Release(); }
  TitleScreen(const TitleScreen&) = delete;
  TitleScreen& operator=(const TitleScreen&) = delete;

  // Releases first, then makes the composition and loads the pictures; the
  // screen starts fading in from black (in the extras menu when asked). 0
  // when the parameters are incomplete or a picture cannot be made or
  // loaded; the pictures made so far stay until Release.
  int Init(const TitleParams* params);
  // Removes the five pictures; phase and hovered item -1.
  void Release();
  // Once a frame: ends a timed phase that is over; the Update result.
  int Update();
  // Once a frame, and on a repaint after fullRedraw was set. 0 when a copy,
  // a blend or the presentation fails, before Init, or in no known phase.
  int Draw();
  // Every window message in the title's state (lParam: x low, y high word,
  // frame coordinates); the OnMouse result.
  int OnMouse(u32 message, intptr_t lParam);
  // The phase's duration and start (the menus: 0 and 0, nothing hovered).
  // Always 1.
  int SetPhase(TitlePhase phase, u32 start);

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;  // not owned; null while released
  ImageEntry* composition = nullptr;
  ImageEntry* backdrop = nullptr;
  ImageEntry* startMenuScreen = nullptr;
  ImageEntry* partsSheet = nullptr;
  ImageEntry* startBackdrop = nullptr;
  i32 fullRedraw = 0;  // 1: the next menu draw recomposes and presents the whole frame
  u32 phaseStart = 0;
  u32 phaseDuration = 0;
  i32 phase = kTitleReleased;
  i32 hovered = -1;

 private:
  // Sets the phase, asks for a full redraw and starts it now.
  void EnterPhase(TitlePhase next);
  // The phase's time is up (unsigned 32-bit arithmetic; a wrap ends it).
  bool PhaseOver(u32 now) const;
  // The fade level 0..255 of the current phase at `now`.
  i32 Level(u32 now) const;

  int OnMainMenuMouse(u32 message, intptr_t lParam);
  int OnExtrasMenuMouse(u32 message, intptr_t lParam);
  int OnStartMenuMouse(u32 message, intptr_t lParam);
  int OnMenuMouse(i32 menu, u32 message, intptr_t lParam);

  // What ends each timed phase; the Update result.
  int EndToMainMenu();
  int EndOpenExtras();
  int EndExtrasChoice();
  int EndToStartBackdrop();
  int EndOpenStartMenu();
  int EndStartChoice();
  int EndCloseStartMenu();

  int DrawMainMenu();
  int DrawExtrasMenu();
  int DrawStartMenu();
  int DrawMenu(i32 menu);
  // A fade or dissolve phase: the whole frame recomposed and presented.
  int DrawFade(u32 now);
  int PresentRect(const Rect& rect);
};
