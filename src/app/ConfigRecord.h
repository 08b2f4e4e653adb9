// The live configuration ("tvn_cnf.dat"), the quick-bar button assignment
// ("tvn_btn.dat") and their on-disk images.
#pragma once
#include <cstddef>

#include "platform/Types.h"

// "tvn_cnf.dat": 520 bytes, little-endian, at the offsets noted per field.
struct ConfigRecord {
  static constexpr size_t kFileSize = 520;
  static constexpr size_t kFontFaceSize = 256;
  static constexpr int kCharacterCount = 20;

  i32 screenMode = 0;           // 0: windowed, 1 full screen
  i32 screenEffects = 0;        // 4: 1 = transitions as asked, else every picture command cuts
  i32 reserved8 = 0;            // 8
  i32 reserved12 = 0;           // 12
  i32 confirmTitle = 0;         // 16: ask before returning to the title
  i32 confirmExit = 0;          // 20: ask before the window closes
  i32 confirmOverwrite = 0;     // 24: ask before an existing slot is overwritten
  i32 closeAfterSave = 0;       // 28: leave the save screen after saving
  i32 confirmQuickSave = 0;     // 32
  i32 confirmQuickLoad = 0;     // 36
  u8 rightClickAction = 0;      // 40: 0 popup menu, 1 start skipping, 2 hide the window
  u8 filler41[3] = {};          // 41
  i32 skipMode = 0;             // 44: 1 skip everything, else read text only
  u8 textSpeed = 0;             // 48: typing delay per character x 10 ms
  u8 autoSpeed = 0;             // 49: auto-play wait class 0..3
  u8 filler50[2] = {};          // 50
  i32 keepSkipAfterChoice = 0;  // 52
  i32 keepAutoAfterChoice = 0;  // 56
  i32 stopVoiceOnAdvance = 0;   // 60
  char fontFace[kFontFaceSize] = {};  // 64: NUL-terminated code page 932 face name
  u8 windowOpacity = 0;         // 320: frame opacity level 0..30
  u8 filler321[3] = {};         // 321
  i32 quickBarAlwaysShown = 0;  // 324
  i32 masterOn = 0;             // 328
  i32 masterLevel = 0;          // 332: 0..30
  i32 bgmOn = 0;                // 336
  i32 bgmLevel = 0;             // 340
  i32 seOn = 0;                 // 344: also gates the system sounds
  i32 seLevel = 0;              // 348
  i32 voiceOn = 0;              // 352
  i32 voiceLevel = 0;           // 356
  i32 charVoiceOn[kCharacterCount] = {};     // 360
  i32 charVoiceLevel[kCharacterCount] = {};  // 440: 0..25

  // Every default; the filler bytes are left alone.
  void SetDefaults();

  // The 520-byte file image.
  void ToBytes(u8* out) const;
  // Fills the record from the first `size` bytes of a file image; fields past
  // the end keep their values (a short file fills the record from its start).
  void FromBytes(const u8* data, size_t size);
};

// The default message font face, code page 932.
const char* DefaultFontFace();

// What a quick-bar button does; one byte per button in "tvn_btn.dat".
enum class ButtonFunction : u8 {
  None = 0,
  Save = 1,
  Load = 2,
  QuickSave = 3,
  QuickLoad = 4,
  HideWindow = 5,
  AutoPlay = 6,
  Skip = 7,
  ReplayVoice = 8,
  Backlog = 9,
  Config = 10,
};

constexpr int kQuickBarButtonCount = 6;
constexpr u8 kLastButtonFunction = 10;

// The six button functions, button 0 first (values of ButtonFunction).
struct ButtonAssignment {
  u8 function[kQuickBarButtonCount] = {};

  u8& operator[](int i) { return function[i]; }
  u8 operator[](int i) const { return function[i]; }
  void SetDefaults();
};
