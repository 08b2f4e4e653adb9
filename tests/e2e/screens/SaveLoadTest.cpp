// The save and load screen played through tvn play: F5 and F6 open it over a
// message, its pages show the slot files found in "save", the slot saved
// last is marked and its page opened, a click on a slot asks to save or
// load there, and every way back resumes the story exactly where it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PictureFixtures.h"
#include "RunTool.h"
#include "SaveLoadPictures.h"
#include "SystemPictures.h"
#include "TitlePictures.h"
#include "app/ConfigRecord.h"
#include "platform/Codepage.h"
#include "platform/Png.h"

namespace {

constexpr const char* kScript = R"(script "init.spt"
SetCaption1 "第一話"
Message "" "一つ目のページ"
Calc L[0] = 1
Message "" "二つ目のページ"
)";

// The file of slot number n.
std::string SlotFile(int n) {
  char name[32];
  std::snprintf(name, sizeof(name), "save/tvn_save%03d.dat", n);
  return name;
}

std::vector<u8> ModeBytes(i32 index) {
  std::vector<u8> bytes(8);
  for (int i = 0; i < 4; ++i) {
    bytes[i] = u8(0xDD30A194u >> (8 * i));
    bytes[4 + i] = u8(u32(index) >> (8 * i));
  }
  return bytes;
}

// A frame written by --shot.
struct Frame {
  i32 width = 0, height = 0;
  std::vector<u8> rgba;
  u32 At(i32 x, i32 y) const {
    const u8* p = &rgba[(size_t(y) * width + x) * 4];
    return u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
  }
};

// Slot i of a page: a point on its thumbnail; the tab of page k.
std::string SlotPoint(int i) {
  return std::to_string(24 + 192 * (i % 4) + 88) + " " + std::to_string(40 + 208 * (i / 4) + 92);
}
i32 ThumbX(int i) { return 24 + 192 * (i % 4) + 88; }
i32 ThumbY(int i) { return 40 + 208 * (i / 4) + 92; }
std::string TabPoint(int k) { return std::to_string(52 + 48 * k) + " 508"; }

class SaveLoadPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDefaults();
    config_.textSpeed = 0;
    ASSERT_EQ(folder_->WriteSystemPictureEntries(SaveLoadSystemPictureEntries()), 1);
    ASSERT_EQ(folder_->WriteScripts(kScript), "");
    folder_->MakeFolder("save");
    ASSERT_EQ(folder_->WriteConfig(config_), 1);
  }
  ToolResult Play(int frames, const std::string& input, const std::string& more = "") {
    std::string args = "play --frames " + std::to_string(frames);
    if (!input.empty()) args += " --input '" + input + "'";
    return RunTvn(folder_->Root(), args + " " + more);
  }
  Frame Shot(const std::string& name) const {
    Frame f;
    bool alpha = false;
    std::string error;
    EXPECT_EQ(plat::ReadPngRgba(folder_->Path(name), &f.width, &f.height, &f.rgba, &alpha, &error), 1) << error;
    if (f.rgba.size() < size_t(800) * 600 * 4) f = Frame{800, 600, std::vector<u8>(size_t(800) * 600 * 4)};
    return f;
  }
  void WriteSlot(int n, const SlotSave& save) { folder_->Write(SlotFile(n), SlotHeaderBytes(save)); }

  ConfigRecord config_;
  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

TEST_F(SaveLoadPlay, F5OpensTheSaveScreenOverAMessageAndEveryWayBackResumesIt) {
  const ToolResult page = Play(80, "", "--shot 70:page.png");
  ASSERT_EQ(page.exitCode, 0) << page.out << page.err;
  ASSERT_EQ(OutputLine(page, "state:"), "state: 2 Text") << page.out;

  const ToolResult open = Play(40, "20f key F5; 30f menu 40010", "--shot 35:save.png");
  ASSERT_EQ(open.exitCode, 0) << open.out << open.err;
  EXPECT_EQ(OutputLine(open, "state:"), "state: 12 Save") << open.out;
  EXPECT_NE(open.out.find("greyed"), std::string::npos) << "the menu is off\n" << open.out;
  EXPECT_EQ(open.out.find("box "), std::string::npos) << open.out;
  const Frame save = Shot("save.png");
  EXPECT_EQ(save.At(5, 5), kSaveBackgroundColour);
  EXPECT_EQ(save.At(52, 508), SaveTabCurrentColour(0));
  EXPECT_EQ(save.At(700, 508), kSaveBackgroundColour) << "no quick-load button in save mode";

  struct Case {
    const char* back;
  };
  const Case cases[] = {{"40f rclick 400 300"}, {"40f key BackSpace"}, {"38f move 700 576; 40f click 700 576"}};
  for (const Case& c : cases) {
    const ToolResult r = Play(80, std::string("20f key F5; ") + c.back, "--shot 70:back.png");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << c.back << "\n" << r.out;
    EXPECT_EQ(OutputLine(r, "position:"), OutputLine(page, "position:")) << c.back;
    EXPECT_EQ(OutputLine(r, "local flags changed:"), "local flags changed: none") << c.back;
    EXPECT_EQ(folder_->Read("back.png"), folder_->Read("page.png")) << c.back;
  }
  // The story goes on from the same message afterwards.
  const ToolResult on = Play(100, "20f key F5; 40f rclick 400 300; 80f click 400 300");
  EXPECT_EQ(OutputLine(on, "local flags changed:"), "local flags changed: [0]=1") << on.out;
  // F5 and F6 do nothing while the screen is open.
  const ToolResult again = Play(60, "20f key F5; 30f key F6; 40f key F5; 50f rclick 400 300");
  EXPECT_EQ(OutputLine(again, "state:"), "state: 2 Text") << again.out;
}

TEST_F(SaveLoadPlay, PagesShowThumbnailsCaptionsAndTheEmptyLabelFromTheSlotFiles) {
  WriteSlot(1, {"最初", 2024, 3, 7, 9, 5, 0x00FF0000u});
  WriteSlot(11, {"", 2024, 3, 7, 9, 5, 0x0000FF00u});
  const ToolResult r = Play(60, std::string("20f key F5; 38f move ") + TabPoint(1) + "; 40f click " + TabPoint(1),
                            "--shot 30:page0.png --shot 50:page1.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const Frame page0 = Shot("page0.png"), page1 = Shot("page1.png");
  EXPECT_EQ(page0.At(ThumbX(0), ThumbY(0)), 0xFF0000u);
  EXPECT_EQ(page0.At(ThumbX(1), ThumbY(1)), kSaveBackgroundColour);
  EXPECT_EQ(page0.At(24 + 192 + 90, 40 + 163), SaveMaskedColour(kSaveEmptyLabelColour));
  EXPECT_EQ(page1.At(ThumbX(2), ThumbY(2)), 0x00FF00u) << "slot 11 is the third on page 1";
  EXPECT_EQ(page1.At(ThumbX(0), ThumbY(0)), kSaveBackgroundColour);
  EXPECT_EQ(page1.At(100, 508), SaveTabCurrentColour(1));
  // Only slot 1's caption has text.
  auto captionPixels = [](const Frame& f, int i) {
    int n = 0;
    for (i32 y = 0; y < 16; ++y)
      for (i32 x = 0; x < 144; ++x)
        n += f.At(24 + 192 * (i % 4) + 16 + x, 40 + 208 * (i / 4) + 177 + y) != kSaveBackgroundColour;
    return n;
  };
  EXPECT_GT(captionPixels(page0, 0), 0);
  EXPECT_EQ(captionPixels(page1, 2), 0);
}

TEST_F(SaveLoadPlay, TheSlotSavedLastIsMarkedAndItsPageOpens) {
  WriteSlot(23, {"二十三"});
  folder_->Write("save/mode.dat", ModeBytes(22));
  const ToolResult r = Play(40, "20f key F5", "--shot 30:open.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const Frame open = Shot("open.png");
  EXPECT_EQ(open.At(52 + 96, 508), SaveTabCurrentColour(2)) << "page 2";
  EXPECT_EQ(open.At(ThumbX(6), ThumbY(6)), SlotSave{}.thumbnailColour);
  // Slot 23 is slot 6 of page 2; its mark at {X + 120, Y + 8, X + 168, Y + 32}.
  EXPECT_EQ(open.At(24 + 384 + 144, 248 + 20), SaveMaskedColour(kSaveLastMarkColour));
  EXPECT_EQ(open.At(24 + 192 + 144, 248 + 20), kSaveBackgroundColour);
  EXPECT_EQ(folder_->Read("save/mode.dat"), ModeBytes(22));

  // The slot's file is gone: page 0 next time, the file says none.
  std::remove(folder_->Path(SlotFile(23)).c_str());
  const ToolResult gone = Play(40, "20f key F5", "--shot 30:gone.png");
  ASSERT_EQ(gone.exitCode, 0) << gone.out << gone.err;
  EXPECT_EQ(Shot("gone.png").At(52, 508), SaveTabCurrentColour(0));
  EXPECT_EQ(folder_->Read("save/mode.dat"), ModeBytes(-1));
}

// A caption of 127 full-width characters (254 bytes, as SetCaption1 takes)
// is longer than its canvas: the page is drawn with it cut off, so after
// the save into slot 1 the screen still opens on that page.
TEST_F(SaveLoadPlay, ASlotWithACaptionLongerThanItsBoxIsDrawnAndTheScreenOpens) {
  std::string caption;
  for (int i = 0; i < 127; ++i) caption += "字";
  ASSERT_EQ(folder_->WriteScripts("script \"init.spt\"\nSetCaption1 \"" + caption +
                                  "\"\nMessage \"\" \"ページ\"\nCalc L[0] = 1\nWait 0 0\n"),
            "");
  const ToolResult saved = Play(
      60, std::string("20f key F5; 30f move ") + SlotPoint(0) + "; 32f click " + SlotPoint(0) + "; 40f rclick 400 300",
      "--shot 36:saved.png");
  ASSERT_EQ(saved.exitCode, 0) << saved.out << saved.err;
  ASSERT_TRUE(folder_->Exists(SlotFile(1))) << saved.out;
  EXPECT_EQ(folder_->Read("save/mode.dat"), ModeBytes(0));
  EXPECT_EQ(saved.out.find("box "), std::string::npos) << saved.out;
  EXPECT_EQ(OutputLine(saved, "state:"), "state: 2 Text") << saved.out;

  const ToolResult open = Play(60, "20f key F5; 40f rclick 400 300; 50f click 400 300", "--shot 30:open.png");
  ASSERT_EQ(open.exitCode, 0) << open.out << open.err;
  EXPECT_EQ(open.out.find("box "), std::string::npos) << open.out;
  EXPECT_EQ(OutputLine(open, "local flags changed:"), "local flags changed: [0]=1") << "input goes on\n" << open.out;
  // The caption's first characters show, on the page that the save redrew
  // (the slot hovered there) as on the one the next opening drew.
  const Frame page = Shot("open.png"), afterSave = Shot("saved.png");
  EXPECT_EQ(page.At(24 + 144, 40 + 20), SaveMaskedColour(kSaveLastMarkColour));
  int lit = 0, differ = 0;
  for (i32 y = 0; y < 16; ++y)
    for (i32 x = 0; x < 144; ++x) {
      const u32 pixel = page.At(24 + 16 + x, 40 + 177 + y);
      lit += pixel != kSaveBackgroundColour;
      differ += pixel != afterSave.At(24 + 16 + x, 40 + 177 + y);
    }
  EXPECT_GT(lit, 0) << "the caption shows";
  EXPECT_EQ(differ, 0);
}

// A screen that cannot open says so and is closed at once: the story is
// back at its message, and a click goes on with it.
TEST_F(SaveLoadPlay, AScreenThatCannotOpenLeavesTheStoryWithItsInput) {
  std::vector<std::vector<u8>> entries = SaveLoadSystemPictureEntries();
  entries[14].clear();  // the parts sheet
  ASSERT_EQ(folder_->WriteSystemPictureEntries(entries), 1);
  const ToolResult page = Play(40, "", "--shot 30:page.png");
  const ToolResult r = Play(60, "20f key F5; 40f click 400 300", "--shot 30:after.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("DRAW:Save error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MainFlag[12]"), std::string::npos) << r.out;
  EXPECT_EQ(folder_->Read("after.png"), folder_->Read("page.png")) << "the story's picture";
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
  EXPECT_EQ(OutputLine(r, "local flags changed:"), "local flags changed: [0]=1") << r.out;
  EXPECT_EQ(r.out.find("greyed"), std::string::npos) << "the menu's items are on\n" << r.out;
}

// A save made from the screen: the story over a background of one colour,
// slot 5 clicked half a second into the run.
constexpr u32 kStoryBackground = 0x00406080u;
constexpr const char* kSavedScript = R"(script "init.spt"
SetCaption1 "第一話"
LoadBackground "image\bg.pak" 0 type=1
Message "" "一つ目のページ"
)";
const std::string kSaveIntoSlot5 = "20f key F5; 30f move " + SlotPoint(4) + "; 32f click " + SlotPoint(4);
constexpr size_t kSlotFileSize = 77380 + 1888;  // no sprite, no call frame

u16 U16At(const std::vector<u8>& b, size_t at) { return u16(b[at] | b[at + 1] << 8); }

TEST_F(SaveLoadPlay, AClickOnASlotSavesThereAndRecordsIt) {
  folder_->MakeFolder("image");
  ASSERT_EQ(
      WritePictureArchive(folder_->Path("image/bg.pak"), 2, {FlatLzssEntry(800, 600, kStoryBackground, 255, false)}),
      1);
  ASSERT_EQ(folder_->WriteScripts(kSavedScript), "");
  // The pointer leaves the slot, so that its thumbnail shows unveiled.
  const ToolResult r = Play(60, kSaveIntoSlot5 + "; 40f move 400 10", "--shot 50:after.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The screen stays open on its page after a save.
  EXPECT_EQ(OutputLine(r, "state:"), "state: 12 Save") << r.out;
  ASSERT_TRUE(folder_->Exists(SlotFile(5))) << r.out;
  const std::vector<u8> file = folder_->Read(SlotFile(5));
  ASSERT_EQ(file.size(), kSlotFileSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[8])), plat::Utf8ToCp932("第一話"));
  // The clock of a run starts at 2000-01-01 00:00 (a Saturday).
  const u16 date[] = {2000, 1, 6, 1, 0, 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(U16At(file, 520 + 2 * i), date[i]) << "SYSTEMTIME word " << i;
  // The thumbnail is the scene: the background everywhere.
  size_t background = 0;
  for (size_t p = 580; p < 580 + 76800; p += 4)
    background += (u32(file[p + 2]) << 16 | u32(file[p + 1]) << 8 | file[p]) == kStoryBackground;
  EXPECT_EQ(background, size_t(160) * 120);
  EXPECT_EQ(folder_->Read("save/mode.dat"), ModeBytes(4));
  // The page is drawn again with the new slot: its mark, thumbnail, caption
  // and the year's first digit.
  const Frame after = Shot("after.png");
  EXPECT_EQ(after.At(24 + 144, 248 + 20), SaveMaskedColour(kSaveLastMarkColour));
  EXPECT_EQ(after.At(ThumbX(4), ThumbY(4)), kStoryBackground);
  EXPECT_EQ(after.At(24 + 16 + 4, 248 + 155 + 8), SaveMaskedColour(SaveDateDigitColour(2)));
  int caption = 0;
  for (i32 y = 0; y < 16; ++y)
    for (i32 x = 0; x < 144; ++x) caption += after.At(24 + 16 + x, 248 + 177 + y) != kSaveBackgroundColour;
  EXPECT_GT(caption, 0);
}

TEST_F(SaveLoadPlay, TheOverwriteQuestionGuardsOnlyAFilledSlotAndOnlyWhenAsked) {
  const std::vector<u8> old = SlotHeaderBytes({"古い"});
  struct Case {
    i32 confirmOverwrite;
    const char* answer;
    bool filled;
    const char* dialog;  // "" when no question is asked
    bool saved;
  };
  const Case cases[] = {
      {0, "yes", false, "", true},
      {0, "no", false, "", true},
      {0, "cancel", false, "", true},
      {0, "yes", true, "", true},
      {0, "no", true, "", true},
      {0, "cancel", true, "", true},
      {1, "yes", false, "", true},
      {1, "no", false, "", true},
      {1, "cancel", false, "", true},
      {1, "yes", true, "dialog \"OverwriteSave\" -> yes", true},
      {1, "no", true, "dialog \"OverwriteSave\" -> no", false},
      {1, "cancel", true, "dialog \"OverwriteSave\" -> not shown", false},
  };
  for (const Case& c : cases) {
    const std::string what = "confirmOverwrite " + std::to_string(c.confirmOverwrite) + ", answer " + c.answer +
                             (c.filled ? ", filled slot" : ", empty slot");
    std::remove(folder_->Path(SlotFile(5)).c_str());
    std::remove(folder_->Path("save/mode.dat").c_str());
    if (c.filled) folder_->Write(SlotFile(5), old);
    config_.confirmOverwrite = c.confirmOverwrite;
    ASSERT_EQ(folder_->WriteConfig(config_), 1);
    const ToolResult r = Play(60, kSaveIntoSlot5, std::string("--answer ") + c.answer);
    ASSERT_EQ(r.exitCode, 0) << what << "\n" << r.out << r.err;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 12 Save") << what << "\n" << r.out;
    if (*c.dialog) {
      EXPECT_NE(r.out.find(c.dialog), std::string::npos) << what << "\n" << r.out;
    } else {
      EXPECT_EQ(r.out.find("dialog \""), std::string::npos) << what << "\n" << r.out;
    }
    if (c.saved) {
      const std::vector<u8> now = folder_->Read(SlotFile(5));
      EXPECT_EQ(now.size(), kSlotFileSize) << what;
      EXPECT_EQ(folder_->Read("save/mode.dat"), ModeBytes(4)) << what;
    } else {
      EXPECT_EQ(folder_->Read(SlotFile(5)), old) << what << ": the old file is untouched";
      EXPECT_FALSE(folder_->Exists("save/mode.dat")) << what;
    }
  }
}

TEST_F(SaveLoadPlay, WithCloseAfterSaveTheScreenClosesOnceTheSlotIsSaved) {
  config_.closeAfterSave = 1;
  ASSERT_EQ(folder_->WriteConfig(config_), 1);
  const ToolResult page = Play(60, "", "--shot 50:page.png");
  const ToolResult r = Play(60, kSaveIntoSlot5, "--shot 50:after.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
  EXPECT_EQ(OutputLine(r, "position:"), OutputLine(page, "position:"));
  EXPECT_EQ(folder_->Read(SlotFile(5)).size(), kSlotFileSize);
  EXPECT_EQ(folder_->Read("save/mode.dat"), ModeBytes(4));
  EXPECT_EQ(folder_->Read("after.png"), folder_->Read("page.png")) << "the story is shown again";
}

TEST_F(SaveLoadPlay, F6OpensTheLoadScreenWhereOnlyFilledSlotsAct) {
  // A header without a body: shown as a save, refused as a load.
  WriteSlot(2, {"二番"});
  const ToolResult page = Play(80, "", "--shot 70:page.png");
  struct Case {
    const char* what;
    std::string input;
    const char* state;
  };
  const Case cases[] = {
      {"an empty slot", "30f move " + SlotPoint(0) + "; 32f click " + SlotPoint(0), "state: 12 Save"},
      {"the quick-load button without a quick save", "30f move 700 508; 32f click 700 508", "state: 12 Save"},
      {"a slot whose load is refused", "30f move " + SlotPoint(1) + "; 32f click " + SlotPoint(1), "state: 2 Text"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Play(80, "20f key F6; " + c.input, "--shot 26:load.png --shot 70:after.png");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(OutputLine(r, "state:"), c.state) << c.what << "\n" << r.out;
    const Frame load = Shot("load.png");
    EXPECT_EQ(load.At(700, 508), kSaveQuickLoadColour) << c.what;
    EXPECT_EQ(load.At(70, 570), kSaveLoadHeadingColour) << c.what;
    if (std::string(c.state) == "state: 2 Text") {
      EXPECT_EQ(folder_->Read("after.png"), folder_->Read("page.png")) << c.what << ": the game is as it was";
      EXPECT_EQ(OutputLine(r, "position:"), OutputLine(page, "position:")) << c.what;
    }
  }
}

TEST_F(SaveLoadPlay, TheTitlesLoadItemOpensTheLoadScreenAndBackLeadsToTheTitle) {
  std::vector<std::vector<u8>> entries = TitleSystemPictureEntries();
  const std::vector<std::vector<u8>> save = SaveLoadSystemPictureEntries();
  entries[13] = save[13];
  entries[14] = save[14];
  ASSERT_EQ(folder_->WriteSystemPictureEntries(entries), 1);
  ASSERT_EQ(folder_->WriteScripts("script \"init.spt\"\nSystem 0\nMessage \"\" \"x\"\n"), "");
  const ToolResult r = Play(70, "45f move 100 130; 47f click 100 130", "--shot 60:load.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 12 Save") << r.out;
  EXPECT_EQ(Shot("load.png").At(700, 508), kSaveQuickLoadColour);
  const ToolResult back = Play(90, "45f move 100 130; 47f click 100 130; 70f rclick 400 300; 80f menu 40010");
  EXPECT_EQ(OutputLine(back, "state:"), "state: 13 Title") << back.out;
  EXPECT_NE(back.out.find("greyed"), std::string::npos) << "the menu stays off over the title\n" << back.out;
}

}  // namespace
