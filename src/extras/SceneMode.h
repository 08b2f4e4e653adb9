// The scene gallery: two pages of thumbnails of the scenes to replay (twelve
// and six), in the CG gallery's grid with the same page and return buttons. A
// scene whose global flag is zero is covered by a placeholder with its
// caption strip under it and takes no clicks. A click on a scene fades the
// page to black and hands the scene to the game, which replays its script
// and comes back to this gallery on the page the scene was chosen from.
//
// The gallery works on a copy of the global flags taken when it is entered,
// so a flag that a replayed scene sets shows when the replay has come back.
//
//   Update:  0 go on, 1 the fade to the chosen scene is over (the game
//            replays SceneTable [page][selected]), 2 the fade to black is
//            over, 3 an unknown state (for both the game opens the title).
//   OnMouse: 1 the pointer moved onto another item, else 0. The game passes
//            messages only while the grid is shown.
//
// Pictures (image list, from Enter to Leave): the frame 0xFFFF0020, the
// crossfade source 0xFFFF0021, the page picture 0xFFFF0022
// ("image\tvn_sys.pak" entry 33 + page) and the parts sheet 0xFFFF0023
// (entry 30, the CG gallery's sheet).
#pragma once
#include <cstdint>

#include "extras/Gallery.h"
#include "platform/Types.h"

enum class SceneModeState : i32 {
  Grid = 0,
  FadeIn = 1,
  FadeToScene = 2,
  FadeOut = 3,
};

constexpr GalleryKeys kSceneModeKeys = {0xFFFF0020u, 0xFFFF0021u, 0xFFFF0022u, 0xFFFF0023u};
constexpr u32 kSceneModeFirstPageEntry = 33;
constexpr int kSceneFlagCount = 256;

struct SceneModeArgs {
  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  i32 flags[kSceneFlagCount] = {};  // a copy of the global flags
};

class SceneMode {
 public:
  SceneMode() = default;
  ~SceneMode() { Leave(); }
  SceneMode(const SceneMode&) = delete;
  SceneMode& operator=(const SceneMode&) = delete;

  // Copies the flags, makes the pictures and builds page 0, which fades in
  // from black. 0 when the arguments are missing or a picture cannot be made
  // (what was made stays until Leave).
  int Enter(const SceneModeArgs* args);
  // Removes the pictures; the return page stays.
  void Leave();
  int Update();
  // 0 when a picture is missing, a step fails or the state is unknown.
  int Draw();
  int OnMouse(u32 message, intptr_t lParam);

  void SetState(SceneModeState next);
  // The page picture of page p with the locked scenes covered; the page
  // becomes p only once it is built. 0 leaves page and state as they were.
  int BuildPage(i32 p);
  i32 HitTest(u32 x, u32 y) const;
  u32 LiveThumbnails() const;

  GalleryView view;
  i32 flagCopy[kSceneFlagCount] = {};
  i32 state = i32(SceneModeState::FadeIn);
  i32 page = 0;
  i32 selected = -1;   // index on the page of the chosen scene
  i32 returnPage = 0;  // the page to show again after a replay
};
