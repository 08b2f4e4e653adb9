// The character composer played through tvn play: opened from the title's
// extras menu, captioned through the text dialog, saved as a BMP snapshot
// through the file chooser, and left through save-and-leave, which writes the
// set and goes back to the title's extras menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChannelWeights.h"
#include "CharaPictures.h"
#include "GameFolder.h"
#include "RunTool.h"
#include "app/ConfigRecord.h"
#include "extras/CharaTables.h"

namespace {

constexpr const char* kScript = R"(script "init.spt"
System 0
Message "" "おわり"
)";

// The title: extras at 45f, the composer item at 82f; the composer's panel
// is up from about 140f.
constexpr const char* kToComposer = "45f click 60 190; 80f move 100 190; 82f click 100 190";
constexpr const char* kSnapshot = "680 440";
constexpr const char* kCaption = "680 480";
constexpr const char* kSaveAndLeave = "720 576";

u32 At(const std::vector<u8>& bmp, size_t offset) {
  return u32(bmp[offset]) | u32(bmp[offset + 1]) << 8 | u32(bmp[offset + 2]) << 16 | u32(bmp[offset + 3]) << 24;
}

// Pixel (x, y) of the picture, y counted from the top.
u32 BmpPixel(const std::vector<u8>& bmp, i32 x, i32 y) {
  return At(bmp, 54 + (size_t(599 - y) * 800 + x) * 4) & 0xFFFFFFu;
}

u32 Masked(u32 c) { return MaskedFull(c); }

class ComposerPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(WriteCharaPictures(*folder_), 1);
    ASSERT_EQ(folder_->WriteScripts(kScript), "");
    ConfigRecord config;
    config.SetDefaults();
    ASSERT_EQ(folder_->WriteConfig(config), 1);
  }
  ToolResult Play(int frames, const std::string& input, const std::string& answers = "") {
    std::string args = "play --frames " + std::to_string(frames) + " --input '" + kToComposer + "; " + input + "'";
    if (!answers.empty()) args += " --answer '" + answers + "'";
    return RunTvn(folder_->Root(), args);
  }

  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

TEST_F(ComposerPlay, TheSnapshotIsTheBottomUpPictureWithItsCaptionAndWithoutThePanel) {
  folder_->Write("save/tvn_cset.dat", SetFile({1, 0, 0, 0, 4, 0, 0, 7, 0, 0}));
  const std::string bmp = folder_->Path("shot");  // no extension: ".bmp" is added
  const ToolResult r = Play(200, std::string("150f click ") + kCaption + "; 160f click " + kSnapshot,
                            "text:キャプション\\n二行目,file:" + bmp);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("dialog \"文章\" -> ok\n  | キャプション\n  | 二行目\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("file \"スナップ\" -> " + bmp + ".bmp\n"), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 15 CharaMode") << r.out;
  const std::vector<u8> file = folder_->Read("shot.bmp");
  ASSERT_EQ(file.size(), 1920056u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  const u32 header[][2] = {{2, 1920056}, {6, 0},        {10, 54}, {14, 40}, {18, 800}, {22, 600}, {26, 0x00200001},
                           {30, 0},      {34, 1920000}, {38, 0},  {42, 0},  {46, 0},   {50, 0}};
  for (const auto& field : header) EXPECT_EQ(At(file, field[0]), field[1]) << "offset " << field[0];
  EXPECT_EQ(file[1920054], 0);
  EXPECT_EQ(file[1920055], 0);
  // The file's first row is the picture's bottom row: the caption frame over
  // the background's lower half; its last row the top row with the figures,
  // the centre one over the others, none darkened and no panel.
  const u32 picture = u32(kCharaBackgroundTable[1]);
  u32 expectBottom = 0;
  for (int shift = 0; shift < 24; shift += 8)
    expectBottom |= ((((kCharaCaptionFrameColour >> shift) & 0xFFu) * 200 +
                      ((CharaBackgroundBottom(picture) >> shift) & 0xFFu) * 55) >>
                     8)
                    << shift;
  EXPECT_EQ(At(file, 54) & 0xFFFFFFu, expectBottom);
  EXPECT_EQ(BmpPixel(file, 100, 0), Masked(CharaFigureColour(0)));
  EXPECT_EQ(BmpPixel(file, 300, 0), Masked(CharaFigureColour(4)));
  EXPECT_EQ(BmpPixel(file, 500, 0), Masked(CharaFigureColour(4)));
  EXPECT_EQ(BmpPixel(file, 700, 100), Masked(CharaFigureColour(7)));
  EXPECT_EQ(BmpPixel(file, 700, 350), CharaBackgroundBottom(picture));
  int white = 0;
  for (i32 y = 438; y < 600; ++y)
    for (i32 x = 0; x < 800; ++x) white += BmpPixel(file, x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 50) << "the caption's text";
}

// Every file under the folder with its bytes.
std::map<std::string, std::vector<u8>> FilesUnder(const std::string& root) {
  std::map<std::string, std::vector<u8>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().lexically_relative(root).string()].assign(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

TEST_F(ComposerPlay, ACancelledChooserWritesNothingAndTheComposerGoesOn) {
  // The folder after the same run without the click: what the game writes
  // anyway (settings, read marks).
  const ToolResult plain = Play(200, "150f move 400 300");
  ASSERT_EQ(plain.exitCode, 0) << plain.out << plain.err;
  const auto before = FilesUnder(folder_->Root());
  const ToolResult r = Play(200, std::string("150f click ") + kSnapshot, "cancel");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("file \"スナップ\" -> cancel\n"), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 15 CharaMode") << r.out;
  EXPECT_TRUE(FilesUnder(folder_->Root()) == before) << "the cancelled chooser wrote a file";
  // The composer goes on: the next snapshot is written.
  const std::string bmp = folder_->Path("later.bmp");
  const ToolResult later =
      Play(220, std::string("150f click ") + kSnapshot + "; 180f click " + kSnapshot, "cancel,file:" + bmp);
  ASSERT_EQ(later.exitCode, 0) << later.out << later.err;
  EXPECT_EQ(folder_->Read("later.bmp").size(), 1920056u) << later.out;
}

TEST_F(ComposerPlay, SaveAndLeaveWritesTheSetAndReturnsToTheTitlesExtrasMenu) {
  // Character 62 in the centre slot: emptied alone; the left slot's
  // character steps back to empty with pose and variant -1.
  folder_->Write("save/tvn_cset.dat", SetFile({3, 0, 0, 0, 62, 0, 0, 5, 1, 13}));
  const ToolResult r = Play(220, std::string("150f click 600 136; 160f click ") + kSaveAndLeave);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 13 Title") << r.out;
  EXPECT_EQ(folder_->Read("save/tvn_cset.dat"), SetFile({3, -1, -1, -1, -1, 0, 0, 5, 1, 13}));
  // Entering again shows the same set.
  const ToolResult again = Play(220, std::string("160f click ") + kSaveAndLeave);
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(folder_->Read("save/tvn_cset.dat"), SetFile({3, -1, 0, 0, -1, 0, 0, 5, 1, 13}));
}

}  // namespace
