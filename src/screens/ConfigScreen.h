// The configuration screen: two pages over the live configuration record.
//
// Page 0 holds the display and text settings (screen mode, screen effects,
// right-click action, quick-bar animation, voice stop, text speed, skip kind,
// auto speed, keeping skip and auto play after a choice, window opacity and
// the message font with its preview strip); page 1 the sound settings (the
// master, music, effect and voice switches and levels, seven character-voice
// rows and the reset of all twenty character voices).
//
// Every press stores its value into the record at once; the mouse handler
// answers with a ConfigAction telling the game what to apply (volumes at
// once; font, opacity and the file when the screen closes). The screen writes
// no file and never closes itself.
//
// Each item has one rectangle, its hit area (every edge inside) and where it
// is drawn. A button whose field already holds the value it sets counts as
// absent for the mouse. Sliders have no hover cell: their level is 8 pixels a
// step from the slider's left edge.
//
// Pictures (image list, from Open to Release): the presented 800 x 600
// output, the rendered page with every value drawn, the page picture (entry
// 25 or 26 of the system pictures, one key for both), the parts sheet (entry
// 28) and the 512 x 32 font-name strip.
#pragma once
#include <cstdint>

#include "graphics/Graphics.h"
#include "graphics/Widgets.h"
#include "platform/Types.h"

struct ConfigRecord;
namespace plat {
struct Window;
}

enum class ConfigAction : i32 {
  Error = -1,  // the other page's picture cannot be loaded
  None = 0,
  Hover = 1,
  Changed = 2,  // a page-0 setting or the opacity
  MasterLevel = 3,
  MasterSwitch = 4,
  BgmLevel = 5,
  BgmSwitch = 6,
  SeLevel = 7,
  SeSwitch = 8,
  VoiceLevel = 9,
  VoiceSwitch = 10,
  CharacterVoiceSwitch = 11,
  CharacterVoiceLevel = 12,  // also the reset of every character voice
  RestoreDefaults = 13,      // the player agreed
  ToggleScreenMode = 14,
  Close = 15,
};

constexpr u32 kConfigOutputKey = 0xFFFF002Du;
constexpr u32 kConfigPageKey = 0xFFFF002Eu;
constexpr u32 kConfigPartsKey = 0xFFFF002Fu;
constexpr u32 kConfigFontNameKey = 0xFFFF0030u;
constexpr u32 kConfigRenderedKey = 0xFFFF0031u;

constexpr u32 kConfigPage0Entry = 25;
constexpr u32 kConfigPage1Entry = 26;
constexpr u32 kConfigPartsEntry = 28;

constexpr i32 kConfigPage0Items = 29;
constexpr i32 kConfigPage1Items = 37;
constexpr i32 kConfigCharacterRows = 7;
constexpr i32 kConfigFontStripWidth = 512;
constexpr i32 kConfigFontStripHeight = 32;

class ConfigScreen {
 public:
  ConfigScreen() = default;
  ~ConfigScreen() { Release(); }
  ConfigScreen(const ConfigScreen&) = delete;
  ConfigScreen& operator=(const ConfigScreen&) = delete;

  // Releases first; makes the pictures and opens on page 0 with a full
  // redraw pending. 0 for a missing argument or a picture that cannot be
  // made or loaded (what was made stays until Release).
  int Open(plat::Window* window, Graphics* graphics, ConfigRecord* config);
  // Removes the five pictures; hovered and dragging -1.
  void Release();
  // Once a frame (and after a repaint set dirty). 0 when rendering or the
  // presentation fails, also when the page picture is missing.
  int Draw();
  // One frame of the hovered item's pulse.
  void StepPulse() { AdvancePulse(&pulse); }
  // The mouse messages WM_MOUSEMOVE .. WM_RBUTTONDOWN of page 0 and page 1
  // (lParam: x low, y high word, frame coordinates); `window` is the parent
  // of the restore-defaults question.
  ConfigAction OnMousePage0(u32 message, intptr_t lParam, plat::Window* window);
  ConfigAction OnMousePage1(u32 message, intptr_t lParam, plat::Window* window);
  // The handler of the current page.
  ConfigAction OnMouse(u32 message, intptr_t lParam, plat::Window* window);

  // Loads the current page's picture and renders it; a failure leaves the
  // page without a picture (Draw then fails).
  int LoadPage();
  int RenderPage();
  // The face name written in that face into the strip, over the page's name
  // box. Reads at most the first 42 bytes of `face`, which need no
  // terminator.
  int RenderFontName(const char* face);
  // The item of the current page under (x, y), or -1 (also for a button of
  // the value already set).
  i32 HitTest(u32 x, u32 y) const;
  // The slider item of the current page.
  bool IsSlider(i32 item) const;

  static i32 OpacityFromX(i32 x);
  static i32 VolumeFromX(i32 x);
  static i32 VoiceVolumeFromX(i32 x);

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;  // not owned; null while released
  i32 dirty = 0;                 // 1: the next Draw renders the page and presents it whole
  i32 hovered = -1;
  i32 dragging = -1;
  i32 page = 0;
  ImageEntry* output = nullptr;
  ImageEntry* renderedPage = nullptr;
  ImageEntry* pagePicture = nullptr;
  ImageEntry* parts = nullptr;
  ImageEntry* fontName = nullptr;
  ConfigRecord* config = nullptr;  // not owned
  i32 pulse = 0;                   // 0..44, one step each frame

 private:
  ConfigAction Press(i32 item, u32 x, plat::Window* parent);
  ConfigAction Drag(u32 x, u32 y);
  ConfigAction SwitchPage(i32 to);
  ConfigAction AskRestoreDefaults(plat::Window* parent);
  int RenderItems();
};
