// Title screen: pictures, phases, the three menus, the fades and dissolves.
#include "screens/TitleScreen.h"

#include <algorithm>
#include <iterator>

#include "graphics/Widgets.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};

// The extras panel on the parts sheet and where it stands in the frame.
constexpr Rect kPanelSource{0, 0, 360, 280};
// Same 360 x 280 size as the source. The offset (24, 48) is also the corner of the first extras
// item, which DrawMenu relies on when it finds a row's plain form on the sheet.
constexpr Rect kPanelPlace{24, 48, 384, 328};
// Five rows of 56 fill the panel's 280.
constexpr i32 kPanelRowHeight = 56;

// --- the menus ---------------------------------------------------------------------

// What a left click on an item does: enter `next` (result 2), or, with no
// next phase, leave the menu as it is with nothing hovered and hand
// `result` to the game (load 4, configuration 3).
constexpr i32 kNoPhase = -1;

// The position in its table is the item's identity: `hovered` holds it, and the choice fades use
// it to look up their result.
struct MenuItem {
  Rect hit;  // frame coordinates, every edge inside
  Rect lit;  // parts sheet, the size of the hit rectangle
  i32 next;
  i32 result;
};

// Neighbouring rows share an edge, so the line y = 104 belongs to both of the first two;
// OnMenuMouse scans from the top and gives it to the first.
constexpr MenuItem kMainItems[] = {
    {{24, 48, 232, 104}, {360, 0, 568, 56}, i32(TitlePhase::ToStartBackdrop), 2},  // start
    {{24, 104, 232, 160}, {360, 56, 568, 112}, kNoPhase, 4},                       // load
    {{24, 160, 160, 216}, {360, 112, 496, 168}, i32(TitlePhase::OpenExtras), 2},   // extras
    {{24, 216, 208, 272}, {360, 168, 544, 224}, kNoPhase, 3},                      // configuration
    {{24, 272, 128, 328}, {360, 224, 464, 280}, i32(TitlePhase::QuitFade), 2},     // quit
};

// The order is tied to two other places: kExtrasChoiceResults is indexed by it, and DrawMenu takes
// 56 times the index as the row's top on the panel.
constexpr MenuItem kExtrasItems[] = {
    {{24, 48, 208, 104}, {568, 0, 752, 56}, i32(TitlePhase::ExtrasChoiceFade), 2},      // CG gallery
    {{24, 104, 224, 160}, {568, 56, 768, 112}, i32(TitlePhase::ExtrasChoiceFade), 2},   // scene replay
    {{24, 160, 304, 216}, {568, 112, 848, 168}, i32(TitlePhase::ExtrasChoiceFade), 2},  // character composer
    {{24, 216, 384, 272}, {568, 168, 928, 224}, i32(TitlePhase::ExtrasChoiceFade), 2},  // music room
    {{24, 272, 120, 328}, {568, 224, 664, 280}, i32(TitlePhase::CloseExtras), 2},       // back
};

// The first three entries line up with kStartChoiceResults. The back item must stay after them,
// since it has no result there.
constexpr MenuItem kStartItems[] = {
    {{24, 40, 264, 504}, {0, 280, 240, 744}, i32(TitlePhase::StartChoiceFade), 2},
    {{280, 40, 520, 504}, {240, 280, 480, 744}, i32(TitlePhase::StartChoiceFade), 2},
    {{536, 40, 776, 504}, {480, 280, 720, 744}, i32(TitlePhase::StartChoiceFade), 2},
    {{680, 520, 776, 576}, {664, 224, 760, 280}, i32(TitlePhase::CloseStartMenu), 2},  // back
};

// The Update results of the choice fades, by the item that was clicked.
constexpr i32 kExtrasChoiceResults[] = {5, 6, 8, 7};
constexpr i32 kStartChoiceResults[] = {1, 2, 3};

// The values index kMenus and stand in the menu column of kPhases, so the order here and the rows
// of kMenus must change together.
enum Menu : i32 { kMainMenu = 0, kExtrasMenu = 1, kStartMenu = 2 };

struct MenuTable {
  const MenuItem* items;
  i32 count;
  i32 rightClick;  // the phase a right click enters (result 2), or kNoPhase
};

constexpr MenuTable kMenus[] = {
    {kMainItems, i32(std::size(kMainItems)), kNoPhase},
    {kExtrasItems, i32(std::size(kExtrasItems)), i32(TitlePhase::CloseExtras)},
    {kStartItems, i32(std::size(kStartItems)), i32(TitlePhase::CloseStartMenu)},
};

// --- the phases -------------------------------------------------------------------

// The pictures a fade lays down.
enum class Layer : u8 {
  None,
  Black,
  Backdrop,
  BackdropAndPanel,
  Panel,
  StartBackdrop,
  StartMenuScreen,
};

// A weight that follows the phase's level t: nothing, t, or 255 - t.
enum class Weight : u8 { None, Rising, Falling };

// DrawFade works through a row from left to right: base, then over, then darken. Rows are looked
// up by phase number, so the table has to follow the order of TitlePhase. Rows with a menu leave
// the picture columns at None, as DrawMenu paints those phases.
struct PhaseRow {
  i32 menu;        // the menu shown in this phase, or -1 for a timed phase
  bool skippable;  // a left click ends the phase at the next update
  Layer base;      // laid down opaque
  Layer over;      // blended over the base at `overWeight`
  // Has to be Rising or Falling wherever `over` names a picture, because Weigh would treat None as
  // Falling.
  Weight overWeight;
  Weight darken;  // black blended over everything at this weight
};

// clang-format off
constexpr PhaseRow kPhases[kTitlePhaseCount] = {
  /* FadeIn */            {-1, true,  Layer::Black,            Layer::Backdrop,        Weight::Rising,  Weight::None},
  /* MainMenu */          {kMainMenu, false, Layer::None, Layer::None, Weight::None, Weight::None},
  /* QuitFade */          {-1, false, Layer::Backdrop,         Layer::None,            Weight::None,    Weight::Rising},
  /* ExtrasFadeIn */      {-1, true,  Layer::BackdropAndPanel, Layer::None,            Weight::None,    Weight::Falling},
  /* OpenExtras */        {-1, true,  Layer::Backdrop,         Layer::Panel,           Weight::Rising,  Weight::None},
  /* ExtrasMenu */        {kExtrasMenu, false, Layer::None, Layer::None, Weight::None, Weight::None},
  /* ExtrasChoiceFade */  {-1, false, Layer::BackdropAndPanel, Layer::None,            Weight::None,    Weight::Rising},
  /* CloseExtras */       {-1, true,  Layer::Backdrop,         Layer::Panel,           Weight::Falling, Weight::None},
  /* ToStartBackdrop */   {-1, true,  Layer::Backdrop,         Layer::StartBackdrop,   Weight::Rising,  Weight::None},
  /* FromStartBackdrop */ {-1, true,  Layer::StartBackdrop,    Layer::Backdrop,        Weight::Rising,  Weight::None},
  /* OpenStartMenu */     {-1, true,  Layer::StartBackdrop,    Layer::StartMenuScreen, Weight::Rising,  Weight::None},
  /* StartMenu */         {kStartMenu, false, Layer::None, Layer::None, Weight::None, Weight::None},
  /* StartChoiceFade */   {-1, false, Layer::StartMenuScreen,  Layer::None,            Weight::None,    Weight::Rising},
  /* CloseStartMenu */    {-1, true,  Layer::StartMenuScreen,  Layer::StartBackdrop,   Weight::Rising,  Weight::None},
};
// clang-format on

bool KnownPhase(i32 phase) { return phase >= 0 && phase < kTitlePhaseCount; }

// At t = 200 Rising gives 200 and Falling 55. None is not told apart from Falling, so DrawFade
// tests `darken` for None before it calls this.
i32 Weigh(Weight weight, i32 t) { return weight == Weight::Rising ? t : 255 - t; }

const Surface* SurfaceOf(const ImageEntry* entry) { return entry ? &entry->slot.surface : nullptr; }

}  // namespace

// --- life cycle -----------------------------------------------------------------------

int TitleScreen::Init(const TitleParams* params) {
  if (!params || !params->window || !params->graphics) return 0;
  // Release goes through the graphics member, so it has to run before the new one is stored. The
  // parameters are checked first, so a refused call leaves the running screen as it was.
  Release();
  window = params->window;
  graphics = params->graphics;

  composition = graphics->AcquireImage(kTitleCompositionKey);
  if (!composition ||
      !Surface::Create(&composition->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  struct Load {
    u32 entry;
    u32 key;
    // Points at the member that receives the picture, so one loop can fill four different fields.
    ImageEntry** node;
  };
  const Load loads[] = {
      {kTitleBackdropEntry, kTitleBackdropKey, &backdrop},
      {kTitleStartMenuEntry, kTitleStartMenuKey, &startMenuScreen},
      {kTitlePartsSheetEntry, kTitlePartsSheetKey, &partsSheet},
      {kTitleStartBackdropEntry, kTitleStartBackdropKey, &startBackdrop},
  };
  for (const Load& load : loads) {
    // A failure returns with the earlier pictures still in the list; Release removes them by key,
    // whether or not their members were set.
    if (!graphics->LoadPakImage(kSystemPictures, load.entry, ImageKind::Image, load.key)) return 0;
    *load.node = graphics->FindImage(load.key);
    if (!*load.node) return 0;
  }

  // Entered last, so that the time spent loading pictures is not taken off the first fade. Exactly
  // 1 selects the extras menu; any other value begins with the normal fade-in.
  EnterPhase(params->startInExtras == 1 ? TitlePhase::ExtrasFadeIn : TitlePhase::FadeIn);
  return 1;
}

void TitleScreen::Release() {
  if (graphics) {
    // Every key, also those of a failed Init that left its nodes in the list.
    for (u32 key :
         {kTitleCompositionKey, kTitleStartBackdropKey, kTitleBackdropKey, kTitleStartMenuKey, kTitlePartsSheetKey})
      graphics->RemoveImage(key);
    // The pointers go together with the images they point to; Draw tests `composition` and
    // graphics before it touches a picture.
    composition = backdrop = startMenuScreen = partsSheet = startBackdrop = nullptr;
  }
  graphics = nullptr;
  fullRedraw = 0;
  phase = kTitleReleased;
  hovered = -1;
}

// --- phases ---------------------------------------------------------------------------

int TitleScreen::SetPhase(TitlePhase next, u32 start) {
  switch (next) {
    case TitlePhase::FadeIn:
    case TitlePhase::QuitFade:
    case TitlePhase::ExtrasFadeIn:
    case TitlePhase::ExtrasChoiceFade:
    case TitlePhase::StartChoiceFade:
      phaseDuration = kTitleLongPhaseMs;
      phaseStart = start;
      break;
    case TitlePhase::MainMenu:
    case TitlePhase::ExtrasMenu:
    case TitlePhase::StartMenu:
      // A menu has no end of its own: Update returns before looking at the clock in these phases.
      phaseDuration = 0;
      phaseStart = 0;
      // Cleared on entering a menu but not on entering a fade. The choice fades depend on that,
      // because EndExtrasChoice and EndStartChoice still read the clicked item from `hovered` when
      // the fade is over.
      hovered = -1;
      break;
    default:
      phaseDuration = kTitleShortPhaseMs;
      phaseStart = start;
      break;
  }
  return 1;
}

// The way into every phase: the time is taken here, so a phase starts at the moment it is entered
// and not when the previous one was due to end.
void TitleScreen::EnterPhase(TitlePhase next) {
  phase = i32(next);
  fullRedraw = 1;
  SetPhase(next, plat::TimeMs());
}

// A start of 1000 with a duration of 500 is still running at 1500 and over at 1501. A clock
// reading below the start, as after the millisecond counter wraps, ends the phase at once instead
// of letting it run on.
bool TitleScreen::PhaseOver(u32 now) const { return now - phaseStart > phaseDuration || now < phaseStart; }

i32 TitleScreen::Level(u32 now) const {
  // Covers the menus and a phase just skipped, whose duration is 0, so FadeLevel is not asked
  // about an empty span.
  if (phaseDuration == 0) return 0;
  return FadeLevel(phaseStart, phaseStart + phaseDuration, now);
}

// Moves a timed phase on when its time is up. The result is 0 while nothing is asked of the game,
// also when one phase simply follows another; other values come from the quit fade and the two
// choice fades.
int TitleScreen::Update() {
  if (!KnownPhase(phase) || kPhases[phase].menu >= 0) return 0;
  if (!PhaseOver(plat::TimeMs())) return 0;
  switch (TitlePhase(phase)) {
    case TitlePhase::FadeIn:
    case TitlePhase::CloseExtras:
    // Leaving the start menu takes two dissolves, CloseStartMenu and then this one, mirroring the
    // way in through ToStartBackdrop and OpenStartMenu.
    case TitlePhase::FromStartBackdrop:
      return EndToMainMenu();
    case TitlePhase::ExtrasFadeIn:
    case TitlePhase::OpenExtras:
      return EndOpenExtras();
    case TitlePhase::ToStartBackdrop:
      return EndToStartBackdrop();
    case TitlePhase::OpenStartMenu:
      return EndOpenStartMenu();
    case TitlePhase::CloseStartMenu:
      return EndCloseStartMenu();
    case TitlePhase::QuitFade:
      return 4;  // and again on every frame until the window is gone
    case TitlePhase::ExtrasChoiceFade:
      return EndExtrasChoice();
    case TitlePhase::StartChoiceFade:
      return EndStartChoice();
    // The menu phases have returned above, so no timed phase is expected here.
    default:
      return 0;
  }
}

int TitleScreen::EndToMainMenu() {
  EnterPhase(TitlePhase::MainMenu);
  return 0;
}

int TitleScreen::EndOpenExtras() {
  EnterPhase(TitlePhase::ExtrasMenu);
  return 0;
}

int TitleScreen::EndExtrasChoice() {
  // `hovered` is still the item clicked before the fade: index 2 gives 8. The phase is not
  // changed, so the same result comes back on every update until the game acts on it. An index
  // outside the table returns to the menu instead of reading past the end.
  if (hovered >= 0 && hovered < i32(std::size(kExtrasChoiceResults))) return kExtrasChoiceResults[hovered];
  EnterPhase(TitlePhase::ExtrasMenu);
  return 0;
}

int TitleScreen::EndToStartBackdrop() {
  EnterPhase(TitlePhase::OpenStartMenu);
  return 0;
}

int TitleScreen::EndOpenStartMenu() {
  EnterPhase(TitlePhase::StartMenu);
  return 0;
}

int TitleScreen::EndStartChoice() {
  // Works like EndExtrasChoice, with three entries: the first item gives 1.
  if (hovered >= 0 && hovered < i32(std::size(kStartChoiceResults))) return kStartChoiceResults[hovered];
  EnterPhase(TitlePhase::StartMenu);
  return 0;
}

int TitleScreen::EndCloseStartMenu() {
  // Goes to the second dissolve back, not straight to the main menu; Update ends that one in
  // EndToMainMenu.
  EnterPhase(TitlePhase::FromStartBackdrop);
  return 0;
}

// --- mouse ----------------------------------------------------------------------------

int TitleScreen::OnMouse(u32 message, intptr_t lParam) {
  // Has to come first, since `phase` indexes kPhases on the next lines.
  if (!KnownPhase(phase)) return 0;
  switch (kPhases[phase].menu) {
    case kMainMenu:
      return OnMainMenuMouse(message, lParam);
    case kExtrasMenu:
      return OnExtrasMenuMouse(message, lParam);
    case kStartMenu:
      return OnStartMenuMouse(message, lParam);
    default:
      break;
  }
  // The fades from and to black that end in a result cannot be skipped.
  if (message == plat::WM_LBUTTONDOWN && kPhases[phase].skippable) {
    // The click does not change the phase itself. A duration of 0 makes PhaseOver true once the
    // clock has passed the start, and Update then takes the same way out as for a phase that ran
    // its full time.
    phaseDuration = 0;
    fullRedraw = 1;
  }
  return 0;
}

int TitleScreen::OnMainMenuMouse(u32 message, intptr_t lParam) { return OnMenuMouse(kMainMenu, message, lParam); }
int TitleScreen::OnExtrasMenuMouse(u32 message, intptr_t lParam) { return OnMenuMouse(kExtrasMenu, message, lParam); }
int TitleScreen::OnStartMenuMouse(u32 message, intptr_t lParam) { return OnMenuMouse(kStartMenu, message, lParam); }

// One handler for all three menus, driven by kMenus. It returns 0 for nothing to report, 1 when
// the mouse has come onto another item, 2 when a phase was entered, and otherwise the clicked
// item's own result, 3 or 4.
int TitleScreen::OnMenuMouse(i32 menu, u32 message, intptr_t lParam) {
  const MenuTable& table = kMenus[menu];
  switch (message) {
    case plat::WM_MOUSEMOVE: {
      const u32 x = plat::LowWord(uintptr_t(lParam));
      const u32 y = plat::HighWord(uintptr_t(lParam));
      i32 now = -1;
      // Stops at the first hit, which settles points on an edge shared by two rows in favour of
      // the upper one.
      for (i32 i = 0; i < table.count && now < 0; ++i)
        if (PointInRect(table.items[i].hit, x, y)) now = i;
      // Moves within one item cost no redraw and are reported once, on arrival.
      if (now == hovered) return 0;
      hovered = now;
      // The item that was lit before has to return to its plain form, and the full redraw does
      // that.
      fullRedraw = 1;
      return now >= 0 ? 1 : 0;
    }
    case plat::WM_LBUTTONDOWN: {
      // The item the last move found, not a fresh hit test.
      if (hovered < 0 || hovered >= table.count) return 0;
      // Refers to the constant table, so item.result can still be read below after `hovered` has
      // been cleared.
      const MenuItem& item = table.items[hovered];
      if (item.next == kNoPhase) {
        // The menu stays up while the game handles the result. With nothing hovered, a second
        // click does nothing until the mouse moves onto an item again.
        hovered = -1;
        fullRedraw = 1;
      } else {
        // `hovered` keeps the clicked item here; a choice fade turns it into a result when it
        // ends.
        EnterPhase(TitlePhase(item.next));
      }
      return item.result;
    }
    case plat::WM_RBUTTONDOWN:
      // The main menu has no phase to go back to, so a right click there does nothing.
      if (table.rightClick == kNoPhase) return 0;
      EnterPhase(TitlePhase(table.rightClick));
      return 2;
    default:
      return 0;
  }
}

// --- drawing --------------------------------------------------------------------------

int TitleScreen::Draw() {
  if (!graphics || !composition || !KnownPhase(phase)) return 0;
  switch (kPhases[phase].menu) {
    case kMainMenu:
      return DrawMainMenu();
    case kExtrasMenu:
      return DrawExtrasMenu();
    case kStartMenu:
      return DrawStartMenu();
    default:
      return DrawFade(plat::TimeMs());
  }
}

// The same rectangle serves as source and target, as the composition has the size and coordinates
// of the frame. Draw has already checked both pointers used here.
int TitleScreen::PresentRect(const Rect& rect) { return graphics->Present(&rect, &composition->slot.surface, &rect); }

// Each frame of a fade is built anew from its base, so nothing of the previous blend remains, and
// it is presented whole whether or not fullRedraw is set. The time comes in as a parameter, which
// gives all layers of a frame the same level.
int TitleScreen::DrawFade(u32 now) {
  const PhaseRow& row = kPhases[phase];
  const i32 t = Level(now);
  Surface* frame = &composition->slot.surface;
  // One picture laid down whole (or the panel in its place) at an alpha.
  auto lay = [&](Layer layer, i32 alpha) -> int {
    switch (layer) {
      case Layer::None:
        return 1;
      // Black and BackdropAndPanel ignore the alpha and are laid down opaque, so a table row can
      // use them as base but not as a layer to blend over another.
      case Layer::Black:
        Surface::Clear(frame);
        return 1;
      case Layer::Backdrop:
        return Surface::Blit(SurfaceOf(backdrop), nullptr, nullptr, frame, alpha);
      case Layer::BackdropAndPanel:
        return Surface::Blit(SurfaceOf(backdrop), nullptr, nullptr, frame, 255) &&
               Surface::Blit(SurfaceOf(partsSheet), &kPanelSource, &kPanelPlace, frame, 255);
      case Layer::Panel:
        return Surface::Blit(SurfaceOf(partsSheet), &kPanelSource, &kPanelPlace, frame, alpha);
      case Layer::StartBackdrop:
        return Surface::Blit(SurfaceOf(startBackdrop), nullptr, nullptr, frame, alpha);
      case Layer::StartMenuScreen:
        return Surface::Blit(SurfaceOf(startMenuScreen), nullptr, nullptr, frame, alpha);
    }
    return 0;
  };
  // The order matters: ExtrasFadeIn lays down backdrop and panel, then covers both with black at
  // 255 - t, so it starts fully black at level 0 and clears as t rises.
  if (!lay(row.base, 255)) return 0;
  if (row.over != Layer::None && !lay(row.over, Weigh(row.overWeight, t))) return 0;
  if (row.darken != Weight::None && !Surface::FillBlend(nullptr, 0, frame, Weigh(row.darken, t))) return 0;
  return PresentRect(kWholeFrame);
}

int TitleScreen::DrawMainMenu() { return DrawMenu(kMainMenu); }
int TitleScreen::DrawExtrasMenu() { return DrawMenu(kExtrasMenu); }
int TitleScreen::DrawStartMenu() { return DrawMenu(kStartMenu); }

// Paints the menu's ground when a full redraw is due, then the hovered item on top. Without a
// redraw the ground in the composition is taken as still good, and the item's rectangle alone is
// painted and presented.
int TitleScreen::DrawMenu(i32 menu) {
  const MenuTable& table = kMenus[menu];
  Surface* frame = &composition->slot.surface;
  if (fullRedraw) {
    // The start menu has a picture of its own. The other two stand on the backdrop, and the extras
    // menu adds the panel.
    const bool based = menu == kStartMenu
                           ? Surface::Blit(SurfaceOf(startMenuScreen), nullptr, nullptr, frame, 255)
                           : Surface::Blit(SurfaceOf(backdrop), nullptr, nullptr, frame, 255) &&
                                 (menu != kExtrasMenu ||
                                  Surface::Blit(SurfaceOf(partsSheet), &kPanelSource, &kPanelPlace, frame, 255));
    if (!based) return 0;
  }
  const MenuItem* item = hovered >= 0 && hovered < table.count ? &table.items[hovered] : nullptr;
  if (item) {
    // The item's plain form first, then its lit form over it.
    const Rect& hit = item->hit;
    // The main menu's plain items are part of the backdrop, so the same rectangle is copied back
    // from there.
    if (menu == kMainMenu && !Surface::Blit(SurfaceOf(backdrop), &hit, &hit, frame, 255)) return 0;
    if (menu == kExtrasMenu) {
      const i32 top = kPanelRowHeight * hovered;
      // The panel begins at the sheet's corner, so a row's plain form is at x = 0 and y = 56 times
      // its index. For item 2, with hit {24, 160, 304, 216}, that is {0, 112, 280, 168}.
      const Rect plain{0, top, hit.right - hit.left, top + hit.bottom - hit.top};
      if (!Surface::Blit(SurfaceOf(partsSheet), &plain, &hit, frame, 255)) return 0;
    }
    // The start menu comes here without a plain form of its own; its lit cell goes over the menu
    // screen that the full redraw after a hover change has laid down.
    if (!Surface::Blit(SurfaceOf(partsSheet), &item->lit, &hit, frame, 255)) return 0;
  }
  if (fullRedraw) {
    if (!PresentRect(kWholeFrame)) return 0;
    // Cleared after the present has succeeded, so a failed one is tried again in full on the next
    // frame.
    fullRedraw = 0;
    return 1;
  }
  return item ? PresentRect(item->hit) : 1;
}
