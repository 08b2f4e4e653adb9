// The game's two modal dialogs over the window: the yes/no question of a
// ConfirmKind and the choice of the message font. Both run a modal loop (no
// frames, paint still served) and end with the id of the button that closed
// them.
#pragma once
#include <cstdint>

#include "platform/Types.h"

class Graphics;
namespace plat {
struct Window;
}

enum class ConfirmKind : u8 {
  Quit = 0,
  ReturnToTitle = 1,
  RestoreDefaults = 2,
  OverwriteSave = 4,
  QuickLoad = 5,
  QuickSave = 6,
};

constexpr intptr_t kDialogYes = 40066;  // Yes, OK
constexpr intptr_t kDialogNo = 40067;   // No, Cancel
constexpr intptr_t kDialogFailed = -1;  // the dialog could not be shown

struct ConfirmParams {
  plat::Window* owner = nullptr;  // the game window
  ConfirmKind kind = ConfirmKind::Quit;
  Graphics* graphics = nullptr;  // holds the dialog's pictures while it is open
  i32* askFlag = nullptr;        // the switch that made the caller ask; not changed here
};

struct FontDialogParams {
  plat::Window* owner = nullptr;
  char* faceBuffer = nullptr;  // 256 bytes: read to preselect, written on OK
  Graphics* graphics = nullptr;
};

// The question's panel on the confirmation sheet: column k mod 2, row k div 2
// of 288x128 cells below the 32-pixel button row.
Rect ConfirmPanelCell(ConfirmKind kind);

// 40066, 40067, or -1 when the dialog cannot be shown (then it ends at once).
intptr_t RunConfirmDialog(const ConfirmParams& params);
// The same for the question of `kind` over `owner`, asked because of the
// switch `askFlag` (if any).
intptr_t AskConfirm(plat::Window* owner, Graphics* graphics, ConfirmKind kind, i32* askFlag = nullptr);
intptr_t RunFontDialog(const FontDialogParams& params);
