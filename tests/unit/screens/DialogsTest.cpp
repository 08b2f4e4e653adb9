// The confirmation and font dialogs through the headless window: where they
// stand in each display mode, what they show (the darkened capture, the
// question's panel, the buttons with No lit by its focus), the answers they
// return, the face the font dialog preselects and writes back, and a dialog
// that cannot open.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ChannelWeights.h"
#include "GameFolder.h"
#include "PakWriter.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "app/ConfigRecord.h"
#include "graphics/DisplayScaling.h"
#include "graphics/Graphics.h"
#include "platform/Codepage.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"
#include "screens/Dialogs.h"

namespace {

namespace hl = plat::headless;

constexpr u32 kShown = 0x00C08040u;  // what the window shows before a dialog opens

// A sheet whose every pixel tells where it lies: x in the high 12 bits, y in the low 12.
u32 SheetColour(i32 x, i32 y) { return u32(x & 0xFFF) << 12 | u32(y & 0xFFF); }

std::vector<u8> CodedSheet(u32 width, u32 height) {
  std::vector<u8> bgra(size_t(width) * height * 4);
  for (u32 y = 0; y < height; ++y)
    for (u32 x = 0; x < width; ++x) {
      const u32 c = SheetColour(i32(x), i32(y));
      u8* p = &bgra[(size_t(y) * width + x) * 4];
      p[0] = u8(c);
      p[1] = u8(c >> 8);
      p[2] = u8(c >> 16);
      p[3] = 255;
    }
  return PakLzssPictureData(width, height, 1, LzssLiteralStream(bgra));
}

// The panel is drawn with the masked blend at full weight.
u32 Masked(u32 c) { return MaskedFull(c); }
u32 Dark(u32 c) {
  u32 out = 0;
  for (int s = 0; s < 24; s += 8) out |= (((c >> s) & 0xFF) * 127 >> 8) << s;
  return out;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::ResetWindow();
    hl::SetScreenSize(1920, 1080);
    DisplayScaling = DisplayScalingValues{};
    folder = std::make_unique<GameFolder>();
    std::vector<std::vector<u8>> entries = SystemPictureEntries();
    entries[11] = CodedSheet(576, 544);
    entries[12] = CodedSheet(288, 192);
    ASSERT_EQ(folder->WriteSystemPictureEntries(entries), 1);
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
  }
  void TearDown() override {
    graphics.Release();
    hl::ResetWindow();
    DisplayScaling = DisplayScalingValues{};
    folder.reset();
  }
  // Fills the drawing area with kShown, as a present would.
  void ShowFlat() {
    const plat::Bitmap& client = hl::ClientPixels();
    std::vector<u32> flat(size_t(client.width) * client.height, kShown);
    plat::Bitmap src{flat.data(), client.width, client.height};
    ASSERT_EQ(plat::PresentBitmap(window, Rect{0, 0, client.width, client.height}, src,
                                  Rect{0, 0, client.width, client.height}),
              1);
  }
  intptr_t Confirm(ConfirmKind kind) {
    ConfirmParams params;
    params.owner = window;
    params.kind = kind;
    params.graphics = &graphics;
    return RunConfirmDialog(params);
  }
  static u32 Pixel(i32 x, i32 y) {
    const plat::Bitmap& b = hl::LastDialogPicture();
    return b.bits[size_t(y) * b.width + x] & 0xFFFFFFu;
  }
  bool PicturesGone() { return !graphics.FindImage(0xFFFF0039u) && !graphics.FindImage(0xFFFF003Au); }

  std::unique_ptr<GameFolder> folder;
  plat::Window* window = nullptr;
  Graphics graphics;
};

TEST_F(Dialogs, TheQuestionStandsInTheFrameWithItsPanelAndNoLitByTheFocus) {
  ShowFlat();
  struct Case {
    ConfirmKind kind;
    Rect cell;
  };
  const Case cases[] = {{ConfirmKind::Quit, {0, 32, 288, 160}},
                        {ConfirmKind::ReturnToTitle, {288, 32, 576, 160}},
                        {ConfirmKind::RestoreDefaults, {0, 160, 288, 288}},
                        {ConfirmKind::OverwriteSave, {0, 288, 288, 416}},
                        {ConfirmKind::QuickLoad, {288, 288, 576, 416}},
                        {ConfirmKind::QuickSave, {0, 416, 288, 544}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const Rect cell = ConfirmPanelCell(c.kind);
    EXPECT_EQ(cell.left, c.cell.left);
    EXPECT_EQ(cell.top, c.cell.top);
    EXPECT_EQ(cell.bottom, c.cell.bottom);
    hl::QueueAnswer(plat::kBoxNo);
    EXPECT_EQ(Confirm(c.kind), kDialogNo);
    const hl::DialogRecord& r = hl::Dialogs().back();
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.width, 800);
    EXPECT_EQ(r.height, 600);
    ASSERT_EQ(r.buttonIds, (std::vector<u32>{40066, 40067}));
    EXPECT_EQ(r.buttonRects[0].left, 280);
    EXPECT_EQ(r.buttonRects[0].top, 316);  // the panel's top is 600 / 2 - 64
    EXPECT_EQ(r.buttonRects[1].left, 416);
    EXPECT_EQ(r.buttonRects[1].bottom, 348);
    // Darkened outside the panel, the question's cell inside it.
    EXPECT_EQ(Pixel(0, 0), Dark(kShown));
    EXPECT_EQ(Pixel(255, 300), Dark(kShown));
    EXPECT_EQ(Pixel(256, 235), Dark(kShown));
    EXPECT_EQ(Pixel(256, 236), Masked(SheetColour(c.cell.left, c.cell.top)));
    EXPECT_EQ(Pixel(543, 363), Masked(SheetColour(c.cell.left + 287, c.cell.top + 127)));
    EXPECT_EQ(Pixel(544, 364), Dark(kShown));
    // Yes normal, No lit (it has the focus): opaque copies of their cells.
    EXPECT_EQ(Pixel(280, 316), SheetColour(0, 0));
    EXPECT_EQ(Pixel(383, 347), SheetColour(103, 31));
    EXPECT_EQ(Pixel(416, 316), SheetColour(312, 0));
    EXPECT_TRUE(PicturesGone());
  }
}

TEST_F(Dialogs, AnswersAndADialogThatCannotOpen) {
  hl::QueueAnswer(plat::kBoxYes);
  EXPECT_EQ(Confirm(ConfirmKind::Quit), kDialogYes);
  hl::QueueAnswer(plat::kBoxCancel);
  EXPECT_EQ(Confirm(ConfirmKind::Quit), kDialogFailed);
  EXPECT_TRUE(PicturesGone());
  // Without the sheet it ends at once, before anything is shown.
  const size_t shown = hl::Dialogs().size();
  ASSERT_EQ(folder->WriteSystemPictures({11}), 1);
  EXPECT_EQ(Confirm(ConfirmKind::Quit), kDialogFailed);
  EXPECT_EQ(hl::Dialogs().size(), shown);
  EXPECT_TRUE(PicturesGone());
  ConfirmParams none;
  EXPECT_EQ(RunConfirmDialog(none), kDialogFailed);
}

TEST_F(Dialogs, PlacementInEachDisplayMode) {
  struct Case {
    const char* name;
    i32 scaling;
    i32 width, height;
  };
  // Scaled full screen covers the screen with the panel at its centre; the
  // fixed 800x600 full screen is placed as the window is.
  for (const Case& c : {Case{"scaled full screen", 1, 1920, 1080}, Case{"800x600 full screen", 0, 800, 600}}) {
    SCOPED_TRACE(c.name);
    DisplayScaling.enabled = c.scaling;
    ASSERT_EQ(graphics.SetDisplayMode(1), 1);
    ShowFlat();
    EXPECT_EQ(Confirm(ConfirmKind::Quit), kDialogYes);
    const hl::DialogRecord& r = hl::Dialogs().back();
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    const i32 left = c.width / 2 - 144, top = c.height / 2 - 64;
    EXPECT_EQ(r.buttonRects[0].left, left + 24);
    EXPECT_EQ(r.buttonRects[0].top, top + 80);
    EXPECT_EQ(r.buttonRects[1].left, left + 160);
    EXPECT_EQ(Pixel(left, top), Masked(SheetColour(0, 32)));
    EXPECT_EQ(Pixel(left - 1, top), Dark(kShown));
    EXPECT_EQ(Pixel(c.width - 1, c.height - 1), Dark(kShown));
    ASSERT_EQ(graphics.SetDisplayMode(0), 1);
  }
}

TEST_F(Dialogs, TheFontDialogPreselectsTheFaceAndWritesTheChoiceBackOnOk) {
  const std::string gothic = plat::Utf8ToCp932("IPAゴシック");
  const std::string folded = plat::Utf8ToCp932("ipaゴシック");  // ASCII letters fold
  const std::string proportional = plat::Utf8ToCp932("IPA Pゴシック");
  struct Case {
    const char* name;
    std::string face;
    int answer;          // or kBoxOk with a face answer below
    const char* choose;  // UTF-8, for a font answer
    intptr_t result;
    bool selectedAtOpen;
    std::string after;
  };
  const Case cases[] = {
      {"kept on OK", folded, plat::kBoxYes, nullptr, kDialogYes, true, gothic},
      // A face the list has not: the face drawn for it is selected when the
      // list has that one, so OK stores the face in use.
      {"the default face: OK keeps the face drawn", DefaultFontFace(), plat::kBoxYes, nullptr, kDialogYes, true,
       gothic},
      {"an empty face: OK keeps the face drawn", "", plat::kBoxYes, nullptr, kDialogYes, true, gothic},
      {"a proportional face, drawn as itself and not listed: OK empties it", proportional, plat::kBoxYes, nullptr,
       kDialogYes, false, ""},
      {"Cancel keeps it", proportional, plat::kBoxNo, nullptr, kDialogNo, false, proportional},
      {"chosen", "", plat::kBoxYes, "IPAゴシック", kDialogYes, true, gothic},
      {"a face the list has not", gothic, plat::kBoxYes, "No Such Face", kDialogYes, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char face[256];
    std::memset(face, 'x', sizeof face);
    std::memcpy(face, c.face.c_str(), c.face.size() + 1);
    if (c.choose)
      hl::QueueFontAnswer(c.choose);
    else
      hl::QueueAnswer(c.answer);
    FontDialogParams params;
    params.owner = window;
    params.faceBuffer = face;
    params.graphics = &graphics;
    EXPECT_EQ(RunFontDialog(params), c.result);
    EXPECT_EQ(std::string(face), c.after);
    if (c.result == kDialogYes) {
      for (size_t i = c.after.size(); i < sizeof face; ++i) ASSERT_EQ(face[i], 0) << "zeroed to the end";
    }
    const hl::DialogRecord& r = hl::Dialogs().back();
    EXPECT_EQ(r.name, "Font");
    ASSERT_TRUE(r.hasList);
    EXPECT_EQ(r.selectedAtOpen >= 0, c.selectedAtOpen);
    EXPECT_EQ(r.listRect.left, 272);
    EXPECT_EQ(r.listRect.top, 280);
    EXPECT_EQ(r.listRect.right - r.listRect.left, 256);
    // The font sheet's panel, OK and Cancel normal (nothing lights by focus).
    EXPECT_EQ(Pixel(256, 236), Masked(SheetColour(0, 0)));
    EXPECT_EQ(Pixel(280, 316), SheetColour(0, 128));
    EXPECT_EQ(Pixel(416, 316), SheetColour(0, 160));
    EXPECT_TRUE(PicturesGone());
  }
}

}  // namespace
