// The CG gallery: two pages of twelve thumbnails, each a group of event
// pictures, with the unlocked and the total count under each ("03/06"). A
// group of which nothing is unlocked shows a placeholder and takes no
// clicks. A click on a thumbnail crossfades to the group's first unlocked
// picture at full screen; each left click crossfades to the next unlocked
// one and, after the last, back to the page; a right click on a picture goes
// back to the page at once. The page buttons crossfade to the other page; the
// return button or a right click on the grid fades to black, after which the
// game opens the title on its extras menu.
//
// A picture is unlocked while the low byte of its global flag is set; the
// gallery reads the game's live flags and rebuilds the page (counters and
// placeholders) from them each time it comes back to it.
//
//   Update:  0 go on, 1 the fade to black is over, 2 an unknown state.
//   OnMouse: 1 the pointer moved onto another item, 2 a crossfade to a
//            picture started, else 0 (the game takes no action on it).
//
// Pictures (image list, from Enter to Leave): the frame 0xFFFF0018, the
// crossfade source 0xFFFF0019, the current picture 0xFFFF001A (the page,
// "image\tvn_sys.pak" entry 31 + page, or an event picture of
// "image\tvn_ev.pak") and the parts sheet 0xFFFF001B (entry 30).
#pragma once
#include <cstdint>

#include "extras/Gallery.h"
#include "platform/Types.h"

enum class CgModeState : i32 {
  Grid = 0,
  FadeToPage = 1,
  FadeToPicture = 2,
  PictureShown = 3,
  FadeOut = 4,
};

enum class CgLoadMode : i32 { First, Next };

constexpr GalleryKeys kCgModeKeys = {0xFFFF0018u, 0xFFFF0019u, 0xFFFF001Au, 0xFFFF001Bu};
constexpr u32 kCgModeFirstPageEntry = 31;
inline constexpr const char* kEventPictures = "image\\tvn_ev.pak";

struct CgModeArgs {
  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  const i32* flags = nullptr;  // the game's 256 global flags, read live
};

class CgMode {
 public:
  CgMode() = default;
  ~CgMode() { Leave(); }
  CgMode(const CgMode&) = delete;
  CgMode& operator=(const CgMode&) = delete;

  // Makes the pictures and builds page 0, which fades in from black. 0 when
  // the arguments are missing or a picture cannot be made (what was made
  // stays until Leave).
  int Enter(const CgModeArgs* args);
  void Leave();
  int Update();
  // 0 when a picture is missing, a step fails or the state is unknown.
  int Draw();
  // Every window message while the gallery is open (lParam: x low, y high
  // word, frame coordinates); only the grid and a shown picture take any.
  int OnMouse(u32 message, intptr_t lParam);

  // Starts `next` (the state is stored here too).
  void SetState(CgModeState next);
  // The page picture of page p with its counters and placeholders; the page
  // becomes p only once it is built. 0 leaves page and state as they were.
  int BuildPage(i32 p);
  // 0 loaded (pictureIndex moved), 2 no unlocked picture left, 3 the group
  // has no pictures or the picture cannot be loaded.
  int LoadCg(CgLoadMode mode);
  i32 HitTest(u32 x, u32 y) const;
  // Bit i set: thumbnail i of the page has an unlocked picture.
  u32 LiveThumbnails() const;

  GalleryView view;
  const i32* flags = nullptr;
  i32 state = i32(CgModeState::Grid);
  i32 page = 0;
  i32 group = -1;
  i32 pictureIndex = -1;

 private:
  int OnGridMouse(u32 message, intptr_t lParam);
  int OnPictureMouse(u32 message);
  // Back from a picture to the page it was chosen on.
  void ReturnToPage();
};
