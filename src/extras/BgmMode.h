// The music room: six groups of tracks, a column of group buttons on the left
// and the group's page of track rows on the right, the previous, play, stop
// and next buttons and a music-volume slider of 26 levels.
//
// While the room is open the master volume is 1.0 and the music volume
// follows the slider; both are given back when the room closes. The screen
// fades in from black over 500 ms and out to black over 500 ms after the
// return button or a right click, after which the game core returns to the
// title's extras menu. Tracks play once; the room notices the end of a track
// by reading the music buffer's status each frame.
//
//   Update: 0 go on, 1 the fade-out is over (back to the title), 2 the room
//           is in no known state (the game core just closes it).
//
// Pictures (image list, owned from Enter to Leave): the 800 x 600 screen it
// draws into and presents from, the current group's page (system picture
// 19 + group, the buttons and track names in plain form) and the parts sheet
// (system picture 18) with the lit, marked and playing forms and the volume
// bar, which is drawn through the sheet's alpha mask.
//
// Time is the raw 32-bit millisecond clock.
#pragma once
#include <cstdint>

#include "graphics/Graphics.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}
class SoundSystem;

enum class BgmModeState : i32 { FadeIn = 0, Running = 1, FadeOut = 2 };

constexpr u32 kBgmScreenKey = 0xFFFF001Du;
constexpr u32 kBgmGroupPageKey = 0xFFFF001Eu;
constexpr u32 kBgmPartsSheetKey = 0xFFFF001Fu;
constexpr u32 kBgmPartsSheetEntry = 18;
constexpr u32 kBgmFirstGroupPageEntry = 19;  // 19..24, one a group

constexpr i32 kBgmGroupCount = 6;
constexpr i32 kBgmMaxTracks = 5;  // rows on a page
constexpr i32 kBgmLevels = 26;    // slider levels 0..25
constexpr u32 kBgmRoomFadeMs = 500;
constexpr u32 kBgmRoomTrackFadeMs = 1000;  // a stopped track fades out this long

// The track file of `track` in `group` ("sound\selectGG_TT.ogg"), or null for
// a group or track outside the table.
const char* BgmTrackFile(i32 group, i32 track);

class BgmMode {
 public:
  // Buttons: 0..5 the groups, then these, then the track rows 12..16.
  static constexpr i32 kPrevious = 6;
  static constexpr i32 kPlay = 7;
  static constexpr i32 kStop = 8;
  static constexpr i32 kNext = 9;
  static constexpr i32 kSlider = 10;
  static constexpr i32 kReturn = 11;
  static constexpr i32 kFirstRow = 12;
  static constexpr i32 kButtonCount = 17;
  static constexpr i32 kDragging = 10;  // `dragging` while the slider is held
  static constexpr i32 kLastGroup = 5;  // its rows have a layout of their own

  // Every edge of a rectangle is inside; the first match wins. The two
  // layouts share buttons 0..11.
  static const Rect kButtons[kButtonCount];           // groups 0..4
  static const Rect kButtonsLastGroup[kButtonCount];  // group 5

  BgmMode() = default;
  ~BgmMode() { Leave(); }
  BgmMode(const BgmMode&) = delete;
  BgmMode& operator=(const BgmMode&) = delete;

  // Records the arguments and saves the two volumes, then makes the screen,
  // loads the sheet and the first group's page, puts the master volume at
  // 1.0 and the slider at 25, and starts the fade-in. 0 when an argument is
  // missing or a picture cannot be made or loaded; what was made stays until
  // Leave, which also gives the saved volumes back.
  int Enter(plat::Window* window, Graphics* graphics, SoundSystem* sound);
  // Removes the pictures, stops the music and gives both volumes back (music
  // first, then the master, which re-applies the others). Safe to run again.
  void Leave();
  // Once a frame; the Update result above.
  int Update();
  // Once a frame, and on a repaint after fullRedraw was set. 0 when a picture
  // is missing, a drawing step fails or the state is unknown.
  int Draw();
  // The pointer messages in the running state: event 0 move, 1 left press,
  // 2 left release, 3 double click (ignored), 4 right press; lParam holds x
  // in its low and y in its high word, both signed (a captured drag can
  // leave the window).
  void OnMouse(intptr_t lParam, u32 event);

  // Tracks in a group: 0 for a group outside the table.
  static i32 TrackCount(i32 group);
  // The slider level at x: 0 left of the bar, 25 from its right end on,
  // 8 pixels a level.
  static i32 VolumeFromX(i32 x);
  // The button under the point, or -1: HitTest in the layout of groups 0..4
  // (rows beyond the group's tracks never hit), HitTestGroup5 in the last
  // group's (all five rows). The current group's button, play while playing,
  // stop while stopped and the playing row never hit.
  i32 HitTest(i32 x, i32 y) const;
  i32 HitTestGroup5(i32 x, i32 y) const;
  int LoadGroupPage(i32 group);
  void SetState(BgmModeState next);
  // Plays track `track` of `group` once at the slider's level; 1 when it
  // plays (or without a sound system), 0 when it cannot be opened.
  int PlayTrack(i32 group, i32 track);
  // Fades the music out over kBgmRoomTrackFadeMs; nothing plays from the room.
  void StopTrack();

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;  // not owned; null while closed
  SoundSystem* sound = nullptr;  // not owned; null while closed
  float savedMasterVolume = 0.0f;
  float savedBgmVolume = 0.0f;
  ImageEntry* screen = nullptr;
  ImageEntry* groupPage = nullptr;
  ImageEntry* partsSheet = nullptr;
  i32 level = 0;       // slider 0..25
  i32 fullRedraw = 0;  // 1: the next draw recomposes and presents the whole frame
  i32 state = 0;       // BgmModeState
  i32 hovered = -1;
  i32 dragging = 0;  // kDragging while the slider is held
  i32 group = 0;
  i32 track = 0;  // the marked row of the group
  i32 playing = 0;
  i32 alpha = 0;  // the fade level 0..255, or the pulse counter 0..44 while running
  u32 fadeEnd = 0;
  u32 fadeStart = 0;

 private:
  i32 HitIn(const Rect* layout, bool rowsByCount, i32 x, i32 y) const;
  void SetLevelFromX(i32 x);
  void OnLeftPress(i32 x);
  i32 FadeLevel(u32 now) const;
  int UpdateFadeIn();
  int UpdateRunning();
  int UpdateFadeOut();
  int DrawBase();
  int DrawFadeIn();
  int DrawHover();
  int DrawHoverGroup5();
  int DrawRunning(const Rect* layout);
  int DrawFadeOut();
  int PresentRect(const Rect& rect);
};
