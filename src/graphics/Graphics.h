// The one graphics object: the three frames every picture reaches the window
// through, the image and sprite lists, the background, scene composition,
// presentation and display modes, picture loading and transitions.
//
// The class is implemented across several files:
//   Graphics.cpp        object, lists, composition
//   Present.cpp         presentation and display modes
//   GraphicsLoad.cpp    picture and rule-mask loading from archives
//   Transition*.cpp     transitions and the special effects
#pragma once
#include <memory>

#include "graphics/Surface.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

// Where a loaded picture goes.
enum class ImageKind : i32 {
  Sprite = 0,      // the sprite list, by key
  Background = 1,  // the single background slot; key ignored, alpha dropped
  Image = 2,       // the image list, by key
};

// The effect being stepped. Values outside 0..7 can be stored (they come from
// scripts) and are refused by BeginTransition / StepTransition.
enum class TransitionType : i32 {
  None = 0,
  Cut = 1,
  Crossfade = 2,
  BlindWipe = 3,
  Shake = 4,
  Special = 5,
  RuleWipe = 6,
  RuleFade = 7,
};

enum class SpecialTransition : i32 {
  ScatterLeft = 0,
  Wave = 1,
  Explode = 2,
  DripDown = 3,
};

constexpr int kPicturePathSize = 256;

// Where a picture came from, so that a saved game can load it again.
struct PictureOrigin {
  char path[kPicturePathSize] = {};  // archive path, zero-filled after the text
  i32 entryIndex = -1;
};

// What a caller hands to BeginTransition with the type. Only the fields of the
// requested type are read: durationMs (Crossfade, BlindWipe, Special, rules),
// subtype (Special), rulePath and ruleIndex (RuleWipe, RuleFade).
struct TransitionParams {
  SpecialTransition subtype = SpecialTransition::ScatterLeft;
  char rulePath[kPicturePathSize] = {};
  i32 ruleIndex = 0;
  i32 durationMs = 0;
};

// A picture together with the archive entry it came from.
struct ImageSlot {
  char path[kPicturePathSize] = {};  // zero-filled after the text
  i32 entryIndex = -1;               // -1 = empty
  Surface surface;
};

struct ImageEntry {
  u32 key = 0;
  ImageSlot slot;
  ImageEntry* next = nullptr;
  ImageEntry* prev = nullptr;
};

struct SpriteEntry {
  u32 key = 0;
  ImageSlot slot;
  i32 x = 0;     // centre on the frame
  i32 y = 0;
  i32 blur = 0;  // 1 = blur what lies beneath before drawing this sprite
  SpriteEntry* next = nullptr;
  SpriteEntry* prev = nullptr;
};

// Keys of the program's own screens start here (each screen owns a few).
constexpr u32 kScreenKeyBase = 0xFFFF0000u;

class Graphics {
 public:
  static constexpr i32 kFrameWidth = 800;
  static constexpr i32 kFrameHeight = 600;
  static constexpr int kRandomFactorCount = 256;

  Graphics();
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // --- object and lists (Graphics.cpp) ---
  int Init(plat::Window* window);
  void Release();
  ImageEntry* AcquireImage(u32 key);
  SpriteEntry* AcquireSprite(u32 key);
  ImageEntry* FindImage(u32 key);
  SpriteEntry* FindSprite(u32 key);
  void RemoveImage(u32 key);
  void RemoveSprite(u32 key);
  void FreeAllImages();
  void FreeAllSprites();
  void FreeBackground();
  int ClearFrames();
  int ComposeScene();
  int SnapshotFrame();

  // --- presentation and display modes (Present.cpp) ---
  // Copies srcRect of src to dst (frame coordinates) in the window, 1:1 or
  // scaled in aspect-scaled full screen.
  int Present(const Rect* dst, Surface* src, const Rect* srcRect);
  int PresentBackBuffer();
  // Where a step that draws the whole frame may draw it for PresentDrawnFrame
  // to show without a copy: the window's own picture while it shows the
  // frame 1:1 at this size, else null (draw into workFrame and present that).
  u32* DirectFrame(i32 width, i32 height);
  int PresentDrawnFrame();
  // The same picture as a surface, for a caller that composes part of the
  // frame in it and shows that part with PresentDrawn (the rest of it is what
  // the window shows already); null where DirectFrame is. Ask again after
  // each present.
  Surface* DirectSurface();
  int PresentDrawn(const Rect& rect);
  // 0 windowed, any other value full screen.
  int SetDisplayMode(i32 mode);

  // --- picture loading (GraphicsLoad.cpp) ---
  int LoadPakImage(const char* path, u32 index, ImageKind kind, u32 key);
  int StoreDecodedImage(u32 key, const PictureOrigin* origin, ImageKind kind, i32 width, i32 height,
                        const u8* rgb, const u8* alpha);
  int LoadRuleMask(const char* path, u32 index);

  // --- transitions (Transition*.cpp) ---
  // 1 prepared, 0 failure.
  int BeginTransition(TransitionType type, const TransitionParams* params);
  // 1 still running, 0 done, 2 error.
  int StepTransition();
  // The Special step and its four effects; each effect gets the 31-bit clock.
  int TransitionSpecial();
  int TransitionScatterLeft(i32 now);
  int TransitionWave(i32 now);
  int TransitionExplode(i32 now);
  int TransitionDripDown(i32 now);

  // --- fields, read and written directly by the rest of the game ---
  plat::Window* hwnd = nullptr;
  i32 frameWidth = 0;
  i32 frameHeight = 0;
  i32 displayMode = 0;  // 0 windowed, 1 full screen
  Surface backBuffer;     // the composed scene
  Surface previousFrame;  // the scene before the running transition
  Surface workFrame;      // the transitions' output picture
  SurfaceView windowView; // DirectSurface's view of the window's picture
  std::unique_ptr<u8[]> ruleMask;  // frame-sized rule mask, null when none
  TransitionType transitionType = TransitionType::None;
  i32 shakeCountdown = 0;
  i32 transitionStart = 0;  // milliseconds, 31-bit clock
  i32 transitionEnd = 0;
  ImageEntry* imageList = nullptr;
  SpriteEntry* spriteList = nullptr;
  ImageSlot background;
  SpecialTransition specialSubtype = SpecialTransition::ScatterLeft;
  float randomFactors[kRandomFactorCount] = {};
};
