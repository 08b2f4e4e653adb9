// The character composer: a picture made from one of 100 backgrounds and up
// to three characters (left, centre, right; each by character, pose and
// variant) with an optional caption of up to three lines, saved as a BMP
// snapshot where the player chooses. A panel on the right edits one slot at a
// time and can be hidden to see the picture alone. The background and the
// slots (not the caption) are kept in "save\tvn_cset.dat" between visits.
//
// The composer never acts on the game itself; its results:
//   OnMouse: 0 nothing, 1 the pointer moved onto a button, 2 a click was
//            acted on, 3 an operation failed.
//   Update:  0 go on, 1 the fade-out is over (back to the title's extras
//            menu), 2 failure.
//
// Pictures (image list, owned from Enter to Leave), keys 0xFFFF0024..2C: the
// presented frame, the composed scene (with or without the panel view), the
// caption frame (system picture 1) and its work surface, the panel sheet
// (system picture 29), the background and the three slots' pictures.
//
// The panel sheet's layout: the panel (0, 0, 224, 544) and the save-and-leave
// button (0, 544, 136, 576); the lit buttons (kCharaButtons); tab k selected
// at (224 + 48k, 32); digit d at (368 + 24d, 0), 24 x 32; the name label of
// character c at (384 + 112 (c / 18), 32 (c % 18 + 1)), 112 x 32; the empty
// slot's label at (720, 576), 112 x 32; group g's label at (224, 224 + 64g),
// 152 x 64. Pictures smaller than that are clipped, never read past.
#pragma once
#include <string>
#include <string_view>

#include "extras/CharaTables.h"
#include "extras/Gallery.h"
#include "graphics/Graphics.h"
#include "platform/Types.h"
#include "text/TextCanvas.h"

namespace plat {
struct Window;
}

constexpr u32 kCharaOutputKey = 0xFFFF0024u;
constexpr u32 kCharaSceneKey = 0xFFFF0025u;
constexpr u32 kCharaCaptionFrameKey = 0xFFFF0026u;
constexpr u32 kCharaBackgroundKey = 0xFFFF0027u;
constexpr u32 kCharaSlotKey = 0xFFFF0028u;  // + slot 0..2
constexpr u32 kCharaCaptionWorkKey = 0xFFFF002Bu;
constexpr u32 kCharaPanelSheetKey = 0xFFFF002Cu;

constexpr u32 kCharaCaptionFrameEntry = 1;
constexpr u32 kCharaPanelSheetEntry = 29;

inline constexpr const char* kCharaSetPath = "save\\tvn_cset.dat";
inline constexpr const char* kCharaBackgroundArchive = "image\\tvn_bg.pak";
constexpr size_t kCharaSetFileSize = 40;
constexpr u32 kCharaFadeMs = 300;

// The snapshot: a bottom-up 32-bit BMP of the 800 x 600 picture.
constexpr size_t kSnapshotPixelBytes = 800u * 600u * 4u;
constexpr size_t kSnapshotFileSize = 14 + 40 + kSnapshotPixelBytes + 2;

// The caption: at most 999 bytes typed, at most three lines of 46 bytes.
constexpr size_t kCaptionMaxBytes = 999;
constexpr i32 kCaptionLineBytes = 46;
constexpr i32 kCaptionLines = 3;

enum class CharaModeState : i32 { FadeIn = 0, Panel = 1, FadeOut = 2, PanelHidden = 3 };

enum class CharaButton : i32 {
  SlotTab0 = 0,
  SlotTab1 = 1,
  SlotTab2 = 2,
  PrevCharacter = 3,
  NextCharacter = 4,
  PrevPose = 5,
  NextPose = 6,
  PrevVariant = 7,
  NextVariant = 8,
  PrevBackground = 9,
  NextBackground = 10,
  HidePanel = 11,
  Snapshot = 12,
  EditCaption = 13,
  Reset = 14,
  SaveAndLeave = 15,
};
constexpr i32 kCharaButtonCount = 16;

// A button: where it is hit (every edge outside) and its lit form on the
// panel sheet, the same size.
struct CharaButtonRow {
  Rect hit;
  Rect lit;
};
extern const CharaButtonRow kCharaButtons[kCharaButtonCount];

struct CharaSlot {
  i32 character = 0;  // -1: empty
  i32 pose = 0;
  i32 variant = 0;
};

struct CharaModeArgs {
  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
};

// The typed text as the caption: CR LF ends a line, a line also ends at 46
// bytes (a two-byte character that would make 47 starts the next line), and
// the third line end ends the text. Every line end but the third writes CR LF.
std::string WrapCaption(std::string_view text);

class CharaMode {
 public:
  CharaMode();
  ~CharaMode();
  CharaMode(const CharaMode&) = delete;
  CharaMode& operator=(const CharaMode&) = delete;

  // Leaves first, then makes the surfaces, loads the system pictures and the
  // set (or background 0 and three empty slots) and starts fading in. 0 on
  // any failure; what was made stays until Leave.
  int Enter(const CharaModeArgs* args);
  // Removes every picture and clears the composer; the caption is dropped.
  void Leave();
  int Update();
  int Draw();
  int OnMouse(u32 message, intptr_t lParam);

  // The first button whose rectangle holds the point strictly inside; the
  // tab of the slot being edited and no hit give -1.
  i32 HitTest(i32 x, i32 y) const;

  int SetState(CharaModeState next);
  int ComposeScene();
  int ComposeWithPanel();
  void DrawCaption();

  // From the tables: the slot's picture (key 0xFFFF0028 + slot) and its
  // numbers, or 0 when they lie outside the tables or the picture does not
  // load. The background does not change backgroundNumber.
  int LoadCharacter(i32 slot, i32 character, i32 pose, i32 variant);
  int LoadBackground(i32 number);
  // The set file: read (0 when missing or its background does not load) and
  // written anew (atomically).
  int LoadSet();
  int SaveSet();
  // Asks where and writes the picture without the panel: 1 written or
  // cancelled, 0 on failure.
  int SaveSnapshot();
  // The caption dialog: the caption is taken out when it opens and comes
  // back as the box holds it when it closes. 1 when it was shown.
  int EditCaption();

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;  // not owned; null while closed
  i32 fullRedraw = 0;
  TextCanvas captionCanvas;
  ImageEntry* output = nullptr;
  ImageEntry* captionFrame = nullptr;
  ImageEntry* scene = nullptr;
  ImageEntry* panelSheet = nullptr;
  ImageEntry* background = nullptr;
  ImageEntry* slotPictures[3] = {};
  ImageEntry* captionWork = nullptr;
  i32 backgroundNumber = 0;
  CharaSlot slots[3];
  i32 state = 0;
  i32 alpha = 0;
  u32 fadeStart = 0;
  u32 fadeEnd = 0;
  i32 hovered = -1;
  i32 currentSlot = 0;
  std::string caption;  // Shift-JIS, lines joined by CR LF; empty: none

 private:
  int DrawFade(i32 level);
  int DrawPanel();
  int DrawHidden();
  int OnMouseActive(u32 message, intptr_t lParam);
  int OnClick(CharaButton button);
  // Loads the edited slot's picture unless it is empty, then recomposes.
  int ReloadSlot();
  int PresentRect(const Rect& rect);
  i32 FadeLevel(u32 now) const;
};
