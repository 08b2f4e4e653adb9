// Configuration screen: the item tables of both pages, hit testing, the
// presses and slider drags, and the rendering of a page with every value.
#include "screens/ConfigScreen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/ConfigRecord.h"
#include "graphics/Widgets.h"
#include "platform/Window.h"
#include "screens/Dialogs.h"
#include "text/TextCanvas.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};

// The name box of page 0 and the part of the strip shown in it.
constexpr Rect kNameBox{424, 424, 680, 448};
constexpr Rect kNameStripShown{0, 0, 256, 24};
constexpr i32 kNameFontHeight = 24;
// 42 bytes fill at most 504 pixels of one line of 24-pixel cells (12 for a
// one-byte character), and at least the 256 that the box shows.
constexpr size_t kNameBytesLaidOut = 42;
// Page 0's opacity preview, darkened by the level.
constexpr Rect kOpacityPreview{569, 481, 711, 511};

// The record's fields that items show and change.
enum class Field : u8 {
  // Stands for no storage: Get reads it as 0 and Set leaves the record alone.
  None,
  ScreenMode,
  ScreenEffects,
  RightClick,
  QuickBar,
  StopVoice,
  TextSpeed,
  SkipMode,
  KeepSkip,
  AutoSpeed,
  KeepAuto,
  Opacity,
  MasterOn,
  MasterLevel,
  BgmOn,
  BgmLevel,
  SeOn,
  SeLevel,
  VoiceOn,
  VoiceLevel,
  CharOn,     // slot in Item::index
  CharLevel,  // slot in Item::index
};

// Where a field lives in the record: an i32 or a byte (null for none).
struct FieldRef {
  i32* word = nullptr;
  u8* byte = nullptr;
};

// Maps a field to its storage, the one place that knows which fields are words and which are
// bytes. A single initializer fills `word`; the byte fields pass a null first. `slot` matters only
// for CharOn and CharLevel and must be a valid index of the character arrays.
FieldRef Locate(ConfigRecord& c, Field field, i32 slot) {
  switch (field) {
    case Field::ScreenMode:
      return {&c.screenMode};
    case Field::ScreenEffects:
      return {&c.screenEffects};
    case Field::RightClick:
      return {nullptr, &c.rightClickAction};
    case Field::QuickBar:
      return {&c.quickBarAlwaysShown};
    case Field::StopVoice:
      return {&c.stopVoiceOnAdvance};
    case Field::TextSpeed:
      return {nullptr, &c.textSpeed};
    case Field::SkipMode:
      return {&c.skipMode};
    case Field::KeepSkip:
      return {&c.keepSkipAfterChoice};
    case Field::AutoSpeed:
      return {nullptr, &c.autoSpeed};
    case Field::KeepAuto:
      return {&c.keepAutoAfterChoice};
    case Field::Opacity:
      return {nullptr, &c.windowOpacity};
    case Field::MasterOn:
      return {&c.masterOn};
    case Field::MasterLevel:
      return {&c.masterLevel};
    case Field::BgmOn:
      return {&c.bgmOn};
    case Field::BgmLevel:
      return {&c.bgmLevel};
    case Field::SeOn:
      return {&c.seOn};
    case Field::SeLevel:
      return {&c.seLevel};
    case Field::VoiceOn:
      return {&c.voiceOn};
    case Field::VoiceLevel:
      return {&c.voiceLevel};
    case Field::CharOn:
      return {&c.charVoiceOn[slot]};
    case Field::CharLevel:
      return {&c.charVoiceLevel[slot]};
    case Field::None:
      break;
  }
  return {};
}

i32 Get(const ConfigRecord& c, Field field, i32 slot) {
  const FieldRef ref = Locate(const_cast<ConfigRecord&>(c), field, slot);
  return ref.word ? *ref.word : ref.byte ? *ref.byte : 0;
}

void Set(ConfigRecord& c, Field field, i32 slot, i32 value) {
  // Only the game switches the screen mode.
  if (field == Field::ScreenMode) return;
  const FieldRef ref = Locate(c, field, slot);
  if (ref.word) *ref.word = value;
  if (ref.byte) *ref.byte = u8(value);
}

enum class Kind : u8 {
  PageSwitch,
  ModeButton,  // stores nothing: the game switches to the other mode
  Button,
  Slider,
  Font,
  Restore,
  Close,
  ResetVoices,
};

struct Item {
  Kind kind = Kind::Button;
  Rect rect;
  Rect hover;  // on the parts sheet; none for a slider
  Field field = Field::None;
  i32 slot = 0;          // character slot of CharOn / CharLevel
  i32 sets = 0;          // the value a button stores (a mode button: the mode it is absent in)
  bool litEqual = true;  // the set cell shows while field == litValue, else while field != litValue
  i32 litValue = 0;
  ConfigAction result = ConfigAction::None;
  // Sliders: the switch that picks the bar's row (None: always the on row),
  // the highest level and the bar rows' tops on the parts sheet.
  Field switchField = Field::None;
  i32 maxLevel = 0;
  i32 barOnTop = 0;
  i32 barOffTop = 0;
};

// `sets` and the lit rule part ways when the record holds a value that no button stores. With
// ScreenEffects at 5 the second button is lit, as 5 != 1, but neither is absent, since 5 is
// neither 1 nor 0, so both can be pressed. Where a pair has one true and one false rule on the
// same litValue, exactly one of the two is lit.
constexpr Item Button(Rect rect, Rect hover, Field field, i32 sets, bool litEqual, i32 litValue,
                      ConfigAction result = ConfigAction::Changed, i32 slot = 0) {
  Item item;
  item.kind = Kind::Button;
  item.rect = rect;
  item.hover = hover;
  item.field = field;
  item.sets = sets;
  item.litEqual = litEqual;
  item.litValue = litValue;
  item.result = result;
  item.slot = slot;
  return item;
}

constexpr Item Action(Kind kind, Rect rect, Rect hover, ConfigAction result = ConfigAction::None) {
  Item item;
  item.kind = kind;
  item.rect = rect;
  item.hover = hover;
  item.result = result;
  return item;
}

// The rectangle must be 8 pixels wide per level, as RenderItems draws the bar with that step: 240
// pixels for 30 levels, 200 for 25.
constexpr Item Slider(Rect rect, Field field, Field switchField, i32 maxLevel, i32 barOnTop, i32 barOffTop,
                      ConfigAction result, i32 slot = 0) {
  Item item;
  item.kind = Kind::Slider;
  item.rect = rect;
  item.field = field;
  item.switchField = switchField;
  item.maxLevel = maxLevel;
  item.barOnTop = barOnTop;
  item.barOffTop = barOffTop;
  item.result = result;
  item.slot = slot;
  return item;
}

// `sets` holds the mode in which the button is absent. In mode 0 the first button is lit and
// cannot be hit, in any other mode the second is lit. A press only returns ToggleScreenMode, and
// Set would refuse the field anyway.
constexpr Item ModeButton(Rect rect, Rect hover, i32 absentIn, bool litEqual) {
  Item item = Button(rect, hover, Field::ScreenMode, absentIn, litEqual, 0, ConfigAction::ToggleScreenMode);
  item.kind = Kind::ModeButton;
  return item;
}

using F = Field;
using A = ConfigAction;

// Page 0: display and text. The set cells lie 72 rows below the hover cells.
constexpr Item kPage0[kConfigPage0Items] = {
    Action(Kind::PageSwitch, {402, 8, 570, 40}, {0, 0, 168, 32}),
    ModeButton({180, 100, 244, 124}, {0, 32, 64, 56}, 0, true),
    ModeButton({276, 100, 372, 124}, {64, 32, 160, 56}, 1, false),
    Button({180, 188, 220, 212}, {160, 32, 200, 56}, F::ScreenEffects, 1, true, 1),
    Button({276, 188, 316, 212}, {200, 32, 240, 56}, F::ScreenEffects, 0, false, 1),
    Button({180, 276, 308, 300}, {240, 32, 368, 56}, F::RightClick, 0, true, 0),
    Button({180, 308, 300, 332}, {368, 32, 488, 56}, F::RightClick, 1, true, 1),
    Button({180, 340, 340, 364}, {488, 32, 648, 56}, F::RightClick, 2, true, 2),
    Button({180, 428, 220, 452}, {0, 56, 40, 80}, F::QuickBar, 0, true, 0),
    Button({276, 428, 316, 452}, {40, 56, 80, 80}, F::QuickBar, 1, false, 0),
    Button({180, 516, 220, 540}, {80, 56, 120, 80}, F::StopVoice, 1, true, 1),
    Button({276, 516, 316, 540}, {120, 56, 160, 80}, F::StopVoice, 0, false, 1),
    Button({564, 100, 612, 124}, {160, 56, 208, 80}, F::TextSpeed, 2, true, 2),
    Button({628, 100, 676, 124}, {208, 56, 256, 80}, F::TextSpeed, 1, true, 1),
    Button({692, 100, 740, 124}, {256, 56, 304, 80}, F::TextSpeed, 0, true, 0),
    Button({564, 188, 644, 212}, {304, 56, 384, 80}, F::SkipMode, 0, true, 0),
    Button({660, 188, 764, 212}, {384, 56, 488, 80}, F::SkipMode, 1, false, 0),
    Button({564, 220, 612, 244}, {488, 56, 536, 80}, F::KeepSkip, 1, true, 1),
    Button({660, 220, 708, 244}, {536, 56, 584, 80}, F::KeepSkip, 0, false, 1),
    Button({500, 308, 548, 332}, {0, 80, 48, 104}, F::AutoSpeed, 2, true, 2),
    Button({564, 308, 612, 332}, {48, 80, 96, 104}, F::AutoSpeed, 1, true, 1),
    Button({628, 308, 676, 332}, {96, 80, 144, 104}, F::AutoSpeed, 0, true, 0),
    Button({692, 308, 756, 332}, {144, 80, 208, 104}, F::AutoSpeed, 3, true, 3),
    Button({564, 340, 612, 364}, {208, 80, 256, 104}, F::KeepAuto, 1, true, 1),
    Button({660, 340, 708, 364}, {256, 80, 304, 104}, F::KeepAuto, 0, false, 1),
    Action(Kind::Font, {692, 428, 740, 452}, {304, 80, 352, 104}),
    Slider({472, 520, 712, 536}, F::Opacity, F::None, 30, 80, 80, A::Changed),
    Action(Kind::Restore, {316, 560, 484, 592}, {336, 0, 504, 32}),
    Action(Kind::Close, {656, 560, 792, 592}, {504, 0, 640, 32}, A::Close),
};

// Page 1: sound. Four channel rows of 88 pixels, seven character rows of
// 64; the set cells lie 48 rows below the hover cells.
constexpr std::array<Item, kConfigPage1Items> MakePage1() {
  // Index layout: 0 the page switch, 1 to 12 three items per channel, 13 to 33 three per
  // character, then 34 to 36. VolumeFromX and VoiceVolumeFromX rely on rows 3 and 15. The array is
  // built at compile time, where an index past its end is an error instead of a stray write.
  std::array<Item, kConfigPage1Items> items{};
  items[0] = Action(Kind::PageSwitch, {230, 8, 398, 40}, {168, 0, 336, 32});
  struct Channel {
    Field on, level;
    ConfigAction levelCode, switchCode;
  };
  constexpr Channel channels[4] = {
      {F::MasterOn, F::MasterLevel, A::MasterLevel, A::MasterSwitch},
      {F::BgmOn, F::BgmLevel, A::BgmLevel, A::BgmSwitch},
      {F::SeOn, F::SeLevel, A::SeLevel, A::SeSwitch},
      {F::VoiceOn, F::VoiceLevel, A::VoiceLevel, A::VoiceSwitch},
  };
  for (i32 j = 0; j < 4; ++j) {
    const Channel& c = channels[j];
    const i32 y = 88 * j;
    items[1 + 3 * j] =
        Button({292, 68 + y, 332, 92 + y}, {88 * j, 176, 88 * j + 40, 200}, c.on, 1, true, 1, c.switchCode);
    items[2 + 3 * j] =
        Button({340, 68 + y, 388, 92 + y}, {88 * j + 40, 176, 88 * j + 88, 200}, c.on, 0, false, 1, c.switchCode);
    items[3 + 3 * j] = Slider({88, 104 + y, 328, 120 + y}, c.level, c.on, 30, 80, 224, c.levelCode);
  }
  for (i32 k = 0; k < kConfigCharacterRows; ++k) {
    // For k = 6, y is 384: the on button lies at rows 492 to 516, its hover cell starts at x =
    // 528, and the three items take indices 31 to 33.
    const i32 y = 64 * k;
    items[13 + 3 * k] = Button({668, 108 + y, 708, 132 + y}, {88 * k, 200, 88 * k + 40, 224}, F::CharOn, 1, true, 1,
                               A::CharacterVoiceSwitch, k);
    items[14 + 3 * k] = Button({716, 108 + y, 764, 132 + y}, {88 * k + 40, 200, 88 * k + 88, 224}, F::CharOn, 0, false,
                               1, A::CharacterVoiceSwitch, k);
    items[15 + 3 * k] =
        Slider({560, 140 + y, 760, 148 + y}, F::CharLevel, F::CharOn, 25, 96, 240, A::CharacterVoiceLevel, k);
  }
  items[34] = Action(Kind::ResetVoices, {632, 64, 768, 96}, {352, 168, 488, 200}, A::CharacterVoiceLevel);
  items[35] = Action(Kind::Restore, {316, 560, 484, 592}, {336, 0, 504, 32});
  items[36] = Action(Kind::Close, {656, 560, 792, 592}, {504, 0, 640, 32}, A::Close);
  return items;
}
constexpr std::array<Item, kConfigPage1Items> kPage1 = MakePage1();

struct PageTable {
  const Item* items;
  i32 count;
  i32 setCellDrop;  // rows from a hover cell down to its set cell
};
// The index is the page number. The drop must match the parts sheet: on page 0 a hover cell at row
// 56 has its set cell at row 128, on page 1 one at row 176 has it at row 224.
constexpr PageTable kPages[2] = {{kPage0, kConfigPage0Items, 72}, {kPage1.data(), kConfigPage1Items, 48}};

const PageTable* PageOf(i32 page) { return page == 0 || page == 1 ? &kPages[page] : nullptr; }

bool IsButton(const Item& item) { return item.kind == Kind::Button || item.kind == Kind::ModeButton; }

bool Lit(const Item& item, const ConfigRecord& c) {
  const i32 value = Get(c, item.field, item.slot);
  return item.litEqual ? value == item.litValue : value != item.litValue;
}

// A button whose field already holds the value it sets.
bool Absent(const Item& item, const ConfigRecord& c) {
  return IsButton(item) && Get(c, item.field, item.slot) == item.sets;
}

i32 LevelFromX(i32 x, const Rect& slider, i32 maxLevel) { return SliderLevel(x, slider.left, slider.right, maxLevel); }

// The level an x of a press or drag stores.
i32 ItemLevel(const Item& item, u32 x) {
  // The left edge and everything before it is level 0, settled here without SliderLevel: on the
  // opacity slider, x = 472 or less. Positions right of the edge go through the shared conversion
  // with the item's own maximum.
  if (x <= u32(item.rect.left)) return 0;
  return LevelFromX(i32(x), item.rect, item.maxLevel);
}

Rect Moved(const Rect& r, i32 dy) { return {r.left, r.top + dy, r.right, r.bottom + dy}; }

Surface* SurfaceOf(ImageEntry* entry) { return entry ? &entry->slot.surface : nullptr; }
bool HasPixels(const ImageEntry* entry) { return entry && entry->slot.surface.bits; }

}  // namespace

// --- life cycle -----------------------------------------------------------------------

int ConfigScreen::Open(plat::Window* window_, Graphics* graphics_, ConfigRecord* config_) {
  // Must run before the new pointers are stored, as it removes the images from the Graphics of the
  // previous Open. It also runs when the arguments turn out null, so a refused Open leaves the
  // screen closed.
  Release();
  if (!window_ || !graphics_ || !config_) return 0;
  window = window_;
  graphics = graphics_;
  config = config_;

  struct Made {
    u32 key;
    i32 width, height;
    ImageEntry** node;
  };
  const Made made[] = {
      {kConfigOutputKey, Graphics::kFrameWidth, Graphics::kFrameHeight, &output},
      {kConfigRenderedKey, Graphics::kFrameWidth, Graphics::kFrameHeight, &renderedPage},
  };
  for (const Made& m : made) {
    *m.node = graphics->AcquireImage(m.key);
    if (!*m.node || !Surface::Create(&(*m.node)->slot.surface, window, m.width, m.height)) return 0;
  }
  if (!graphics->LoadPakImage(kSystemPictures, kConfigPartsEntry, ImageKind::Image, kConfigPartsKey)) return 0;
  parts = graphics->FindImage(kConfigPartsKey);
  if (!parts) return 0;
  // The strip must exist before LoadPage, since rendering page 0 draws the font name into it.
  fontName = graphics->AcquireImage(kConfigFontNameKey);
  if (!fontName || !Surface::Create(&fontName->slot.surface, window, kConfigFontStripWidth, kConfigFontStripHeight))
    return 0;

  hovered = dragging = -1;
  dirty = 1;
  page = 0;
  pulse = 0;
  return LoadPage();
}

void ConfigScreen::Release() {
  if (graphics) {
    // All five keys are removed, however far Open got. The entry pointers must not be used after
    // that; nulling them also makes Draw return 0 until the next Open.
    for (u32 key : {kConfigOutputKey, kConfigRenderedKey, kConfigPageKey, kConfigPartsKey, kConfigFontNameKey})
      graphics->RemoveImage(key);
  }
  output = renderedPage = pagePicture = parts = fontName = nullptr;
  window = nullptr;
  graphics = nullptr;
  dirty = 0;
  hovered = dragging = -1;
}

// Loads the picture for `page` and renders it with the current values. Both pages' pictures go
// under the same image key. Dirty is not set here: Open and the two press handlers have done so
// before they get here.
int ConfigScreen::LoadPage() {
  if (!graphics) return 0;
  const u32 entry = page == 0 ? kConfigPage0Entry : kConfigPage1Entry;
  // Cleared before the load, so that after a failure RenderPage finds no picture instead of the
  // old entry.
  pagePicture = nullptr;
  if (!graphics->LoadPakImage(kSystemPictures, entry, ImageKind::Image, kConfigPageKey)) {
    // The other page's picture must not stand in for this one: the page is
    // left without a picture, and drawing it fails.
    graphics->RemoveImage(kConfigPageKey);
    return 0;
  }
  pagePicture = graphics->FindImage(kConfigPageKey);
  if (!pagePicture || !RenderPage()) return 0;
  // The old indices refer to the other page's table and would name different items here.
  hovered = dragging = -1;
  pulse = 0;
  return 1;
}

// --- hit testing and sliders -------------------------------------------------------------

i32 ConfigScreen::HitTest(u32 x, u32 y) const {
  const PageTable* table = PageOf(page);
  // Coordinates are unsigned words: a position one pixel left of the window arrives as 65535 and
  // fails the range test.
  if (!table || !config || x > u32(Graphics::kFrameWidth) || y > u32(Graphics::kFrameHeight)) return -1;
  for (i32 i = 0; i < table->count; ++i) {
    const Item& item = table->items[i];
    if (!PointInRect(item.rect, x, y)) continue;
    // The first rectangle that contains the point settles the result, so an absent button yields
    // -1 instead of letting a later item match. That keeps the button for the current value from
    // being highlighted or pressed.
    return Absent(item, *config) ? -1 : i;
  }
  return -1;
}

bool ConfigScreen::IsSlider(i32 item) const {
  const PageTable* table = PageOf(page);
  return table && item >= 0 && item < table->count && table->items[item].kind == Kind::Slider;
}

// These three take their range from fixed rows of the tables: 26 is the opacity slider, 3 the
// master level, 15 the first character level. Inserting or reordering items shifts these indices.
// Row 3 serves for the four channels, which all span x 88 to 328.
i32 ConfigScreen::OpacityFromX(i32 x) { return LevelFromX(x, kPage0[26].rect, 30); }
i32 ConfigScreen::VolumeFromX(i32 x) { return LevelFromX(x, kPage1[3].rect, 30); }
i32 ConfigScreen::VoiceVolumeFromX(i32 x) { return LevelFromX(x, kPage1[15].rect, 25); }

// --- mouse -------------------------------------------------------------------------------

ConfigAction ConfigScreen::OnMouse(u32 message, intptr_t lParam, plat::Window* parent) {
  return page == 0 ? OnMousePage0(message, lParam, parent) : OnMousePage1(message, lParam, parent);
}

ConfigAction ConfigScreen::OnMousePage0(u32 message, intptr_t lParam, plat::Window* parent) {
  // Each page's handler passes the message on when the other page is showing. For a page number
  // that is neither 0 nor 1 OnMousePage1 returns None, so the two cannot call each other without
  // end.
  if (page != 0) return OnMousePage1(message, lParam, parent);
  const u32 x = plat::LowWord(uintptr_t(lParam)), y = plat::HighWord(uintptr_t(lParam));
  switch (message) {
    case plat::WM_MOUSEMOVE:
      return Drag(x, y);
    case plat::WM_LBUTTONDOWN: {
      // A press acts on the item found by the last move, not on its own y; its x is used only for
      // a slider's level. Over empty space or an absent button hovered is -1 and the press is
      // ignored.
      if (hovered == -1) return ConfigAction::None;
      const i32 item = hovered;
      dirty = 1;
      hovered = -1;  // the highlight stops at the press
      return Press(item, x, parent);
    }
    case plat::WM_LBUTTONUP:
      dragging = -1;
      return ConfigAction::None;
    case plat::WM_RBUTTONDOWN:
      return ConfigAction::Close;
    default:
      return ConfigAction::None;
  }
}

ConfigAction ConfigScreen::OnMousePage1(u32 message, intptr_t lParam, plat::Window* parent) {
  if (page != 1) return page == 0 ? OnMousePage0(message, lParam, parent) : ConfigAction::None;
  const u32 x = plat::LowWord(uintptr_t(lParam)), y = plat::HighWord(uintptr_t(lParam));
  switch (message) {
    case plat::WM_MOUSEMOVE:
      return Drag(x, y);
    case plat::WM_LBUTTONDOWN:
      if (hovered == -1) return ConfigAction::None;
      // The pressed item keeps its highlight until the next move.
      dirty = 1;
      // The index is passed by value, so Press can switch the page, which resets hovered, without
      // losing it.
      return Press(hovered, x, parent);
    case plat::WM_LBUTTONUP:
      dragging = -1;
      return ConfigAction::None;
    case plat::WM_RBUTTONDOWN:
      return ConfigAction::Close;
    default:
      return ConfigAction::None;
  }
}

// A move: the hover without a drag, the dragged slider's level with one.
ConfigAction ConfigScreen::Drag(u32 x, u32 y) {
  const PageTable* table = PageOf(page);
  if (!table || !config) return ConfigAction::None;
  if (dragging == -1) {
    const i32 now = HitTest(x, y);
    // Moves within one item stop here, so the pulse goes on and the page is not rendered again.
    if (now == hovered) return ConfigAction::None;
    hovered = now;
    pulse = 0;
    dirty = 1;
    // Leaving an item reports None, yet dirty is set, so the next Draw copies the whole page over
    // the old highlight.
    return now == -1 ? ConfigAction::None : ConfigAction::Hover;
  }
  if (!IsSlider(dragging)) return ConfigAction::None;
  // Outside the window (left or above reads as a large unsigned value).
  if (x > u32(Graphics::kFrameWidth) || y > u32(Graphics::kFrameHeight)) return ConfigAction::None;
  const Item& item = table->items[dragging];
  // Only x counts: the pointer may leave the slider's rows, and the drag goes on until the button
  // is released.
  const i32 level = ItemLevel(item, x);
  if (level == Get(*config, item.field, item.slot)) return ConfigAction::None;
  Set(*config, item.field, item.slot, level);
  dirty = 1;
  return item.result;
}

ConfigAction ConfigScreen::Press(i32 index, u32 x, plat::Window* parent) {
  const PageTable* table = PageOf(page);
  if (!table || !config || index < 0 || index >= table->count) return ConfigAction::None;
  const Item& item = table->items[index];
  switch (item.kind) {
    case Kind::PageSwitch:
      return SwitchPage(page == 0 ? 1 : 0);
    case Kind::ModeButton:
      return ConfigAction::ToggleScreenMode;
    case Kind::Button:
      Set(*config, item.field, item.slot, item.sets);
      return item.result;
    case Kind::Slider:
      // The press stores the level under the pointer and starts the drag that later moves
      // continue. It also switches the channel on: pressing a muted slider sets its switch to 1.
      // The opacity slider has no switch field, so for it the second Set does nothing. Only the
      // level's code is returned, so the caller must expect the switch to have changed with it.
      dragging = index;
      Set(*config, item.field, item.slot, ItemLevel(item, x));
      Set(*config, item.switchField, item.slot, 1);
      return item.result;
    case Kind::Font: {
      hovered = dragging = -1;
      FontDialogParams params;
      params.owner = window;
      params.faceBuffer = config->fontFace;
      params.graphics = graphics;
      if (RunFontDialog(params) == kDialogYes) RenderFontName(config->fontFace);
      return ConfigAction::None;
    }
    case Kind::Restore:
      return AskRestoreDefaults(parent);
    case Kind::Close:
      return ConfigAction::Close;
    case Kind::ResetVoices:
      // 25 is the top level of the character sliders. Switches and levels both change, but the
      // single level code is returned for all of it.
      for (i32 k = 0; k < ConfigRecord::kCharacterCount; ++k) {
        config->charVoiceOn[k] = 1;
        config->charVoiceLevel[k] = 25;
      }
      return ConfigAction::CharacterVoiceLevel;
  }
  return ConfigAction::None;
}

ConfigAction ConfigScreen::SwitchPage(i32 to) {
  // The page number changes even if the load fails. If the picture could not be loaded,
  // pagePicture is null and, with dirty still 1, Draw returns 0 rather than showing the old page.
  page = to;
  return LoadPage() ? ConfigAction::None : ConfigAction::Error;
}

ConfigAction ConfigScreen::AskRestoreDefaults(plat::Window* parent) {
  return AskConfirm(parent, graphics, ConfirmKind::RestoreDefaults) == kDialogYes ? ConfigAction::RestoreDefaults
                                                                                  : ConfigAction::None;
}

// --- rendering ------------------------------------------------------------------------------

int ConfigScreen::RenderPage() {
  if (!HasPixels(output) || !HasPixels(renderedPage) || !HasPixels(parts) || !config) return 0;
  // After a page switch that failed there is no page picture to render.
  if (!HasPixels(pagePicture)) return 0;
  if (!PageOf(page)) return 0;
  // The full opaque copy comes first: it wipes the values of the last rendering, and everything
  // below is drawn on top.
  if (!Surface::Blit(SurfaceOf(pagePicture), &kWholeFrame, &kWholeFrame, SurfaceOf(renderedPage), 255)) return 0;
  if (!RenderItems()) return 0;
  if (page != 0) return 1;
  // The preview darkened by the opacity level (the level may come edited
  // from the file: the alpha stops at 255).
  const i32 level = config->windowOpacity;
  if (level > 0) {
    // Level 15 gives 15 / 30 * 255 = 127.5, cut to 127; level 30 gives 255, and an edited 45 would
    // give 382 and is held at 255.
    const i32 alpha = std::clamp(i32(double(level) / 30.0 * 255.0), 0, 255);
    if (!Surface::FillBlend(&kOpacityPreview, 0, SurfaceOf(renderedPage), alpha)) return 0;
  }
  // The strip starts as a copy of the picture under the name box, so copying it back opaque leaves
  // the background around the letters as it was.
  if (!RenderFontName(config->fontFace)) return 0;
  return Surface::Blit(SurfaceOf(fontName), &kNameStripShown, &kNameBox, SurfaceOf(renderedPage), 255);
}

// Every item's value: the set cells of the lit buttons (a character's panel
// under its on button), and the sliders' bars.
int ConfigScreen::RenderItems() {
  const PageTable& table = *PageOf(page);
  Surface* sheet = SurfaceOf(parts);
  Surface* target = SurfaceOf(renderedPage);
  for (i32 i = 0; i < table.count; ++i) {
    const Item& item = table.items[i];
    if (IsButton(item)) {
      if (!Lit(item, *config)) continue;
      if (item.field == Field::CharOn && item.sets == 1) {
        const i32 k = item.slot;
        // Panels lie four to a row on the sheet. For k = 5 the column is 1 and the row is 1, so
        // {120, 328, 240, 384} goes to {424, 416, 544, 472}.
        const Rect panel{120 * (k % 4), 272 + 56 * (k / 4), 120 * (k % 4) + 120, 272 + 56 * (k / 4) + 56};
        const Rect place{424, 96 + 64 * k, 544, 152 + 64 * k};
        if (!Surface::Blit(sheet, &panel, &place, target, 255)) return 0;
      }
      const Rect set = Moved(item.hover, table.setCellDrop);
      if (!Surface::Blit(sheet, &set, &item.rect, target, 255)) return 0;
    } else if (item.kind == Kind::Slider) {
      // A level edited past the slider is drawn as the full bar; the record
      // keeps what it holds.
      const i32 level = std::min(Get(*config, item.field, item.slot), item.maxLevel);
      if (level <= 0) continue;
      const bool on = item.switchField == Field::None || Get(*config, item.switchField, item.slot) == 1;
      const i32 top = on ? item.barOnTop : item.barOffTop;
      // Opacity level 12 gives 96 pixels: the cell {352, 80, 448, 96} goes to {472, 520, 568,
      // 536}.
      const i32 width = 8 * level;
      const Rect cell{352, top, 352 + width, top + item.rect.bottom - item.rect.top};
      const Rect place{item.rect.left, item.rect.top, item.rect.left + width, item.rect.bottom};
      // The arguments run the other way round from Blit: target before sheet, and place before
      // cell.
      if (!Surface::BlitMasked(target, sheet, &place, &cell, 255)) return 0;
    }
  }
  return 1;
}

int ConfigScreen::RenderFontName(const char* face) {
  if (!graphics || !HasPixels(fontName) || !face || !HasPixels(pagePicture)) return 0;
  // The field may lack its terminator. Only the start of the name reaches
  // the box: a longer name (from an edited file) is laid out only as far as
  // one line of the strip holds, so that it cannot overflow the strip.
  char name[kNameBytesLaidOut + 1] = {};
  // The buffer is one byte longer than the longest copy and zeroed, so the name is terminated in
  // any case.
  std::memcpy(name, face, strnlen(face, kNameBytesLaidOut));
  Surface* strip = SurfaceOf(fontName);
  Surface::Clear(strip);
  if (!Surface::Blit(SurfaceOf(pagePicture), &kNameBox, &kNameStripShown, strip, 255)) return 0;

  TextCanvas canvas;
  FontSpec spec;
  spec.face = name;
  spec.height = kNameFontHeight;
  spec.lineAdvance = -1;
  if (!canvas.Create(window, kConfigFontStripWidth, kConfigFontStripHeight, &spec) || !canvas.Layout(name)) return 0;
  for (i32 y = 0; y < strip->height && y < canvas.height; ++y) {
    u32* row = strip->bits + size_t(y) * strip->width;
    for (i32 x = 0; x < strip->width && x < canvas.width; ++x) {
      const u32 c = canvas.CoverageAt(x, y);
      if (c == 0) continue;
      const u32 old = row[x];
      // Full coverage needs its own case: the blend below divides by 16 while its weights add up
      // to 15, so c = 15 over white would give 3825 >> 4 = 239 and not 255.
      if (c >= 15) {
        row[x] = old | 0x00FFFFFFu;
        continue;
      }
      u32 out = old & 0xFF000000u;
      // Blends white over the three low bytes one at a time. With c = 8 and an old value of 100
      // the sum is 2040 + 700 = 2740, and 2740 >> 4 = 171. The top byte was carried over above.
      for (int shift = 0; shift < 24; shift += 8)
        out |= ((255 * c + (15 - c) * (old >> shift & 0xFF)) >> 4 & 0xFF) << shift;
      row[x] = out;
    }
  }
  return 1;
}

// --- drawing --------------------------------------------------------------------------------

int ConfigScreen::Draw() {
  if (!graphics || !HasPixels(output) || !HasPixels(renderedPage) || !HasPixels(parts)) return 0;
  const PageTable* table = PageOf(page);
  if (!table) return 0;
  Surface* out = SurfaceOf(output);
  if (dirty == 1) {
    // If rendering fails, dirty stays 1 and the next Draw tries again.
    if (!RenderPage()) return 0;
    if (!Surface::Blit(SurfaceOf(renderedPage), &kWholeFrame, &kWholeFrame, out, 255)) return 0;
  }
  Rect r{};
  bool present = false;
  if (hovered >= 0 && hovered < table->count && !IsSlider(hovered)) {
    const Item& item = table->items[hovered];
    r = item.rect;
    present = true;
    const i32 alpha = PulseAlpha(std::clamp(pulse, 0, kPulseSteps - 1), 255);
    // The plain page goes back under the item first. Otherwise the translucent highlight of each
    // Draw would pile up on the last one and the pulse could not fade.
    if (!Surface::Blit(SurfaceOf(renderedPage), &r, &r, out, 255)) return 0;
    if (!Surface::Blit(SurfaceOf(parts), &item.hover, &r, out, alpha)) return 0;
  }
  if (dirty == 1) {
    dirty = 0;
    return graphics->Present(&kWholeFrame, out, &kWholeFrame);
  }
  // Without a change only the highlighted item's rectangle is presented; with no highlight nothing
  // is, which still counts as success.
  return present ? graphics->Present(&r, out, &r) : 1;
}
