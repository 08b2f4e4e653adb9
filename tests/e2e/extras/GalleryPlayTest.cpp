// The CG gallery and the scene gallery played through tvn play from the
// title's extras menu: stepping through a group's unlocked pictures and back
// to its page, and replaying a scene, which comes back to the page it was
// chosen from with the flags it set shown only then.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChannelWeights.h"
#include "GalleryPictures.h"
#include "GameFolder.h"
#include "PictureFixtures.h"
#include "RunTool.h"
#include "TitlePictures.h"
#include "app/ConfigRecord.h"
#include "extras/Gallery.h"
#include "graphics/Widgets.h"
#include "platform/Png.h"

namespace {

// The story unlocks the second and fourth pictures of the first group and
// the third scene of the second page, then opens the title. Scene
// "another3_02.spt" unlocks the scene after it between two messages.
constexpr const char* kScripts = R"(script "init.spt"
Calc G[1] = 1
Calc G[3] = 256
Calc G[3] = G[3] + 1
Calc G[164] = -1
Label top
System 0
Message "" "おわり"
Goto top

script "another3_02.spt"
Message "" "一つ目"
Calc G[165] = 1
Message "" "二つ目"
ReturnToSceneSelect
)";

// The extras item of the title's main menu, then the gallery's item on the
// extras menu at 80f; the gallery's grid is up from about 135f.
std::string OpenFromTitle(const char* galleryItem) {
  return std::string("45f click 60 190; 80f move ") + galleryItem + "; 82f click " + galleryItem;
}
constexpr const char* kCgItem = "100 70";
constexpr const char* kSceneItem = "100 130";

// A colour drawn through an opaque mask.
u32 ThroughMask(u32 colour) { return MaskedFull(colour); }

// True when `shown` is `under` lit as a hovered thumbnail: under the white
// veil at one of the pulse's weights but its first (0, unlit).
bool LitThumbnail(u32 shown, u32 under) {
  for (i32 p = 1; p < kPulseSteps; ++p)
    if (shown == WhiteVeil(under, u32(PulseAlpha(p, 128)))) return true;
  return false;
}

struct Frame {
  std::vector<u8> rgba;
  u32 At(i32 x, i32 y) const {
    const size_t i = (size_t(y) * 800 + size_t(x)) * 4;
    return i + 2 < rgba.size() ? u32(rgba[i]) << 16 | u32(rgba[i + 1]) << 8 | rgba[i + 2] : 0xFFFFFFFFu;
  }
};

class GalleryPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigRecord config;
    config.SetDefaults();
    config.textSpeed = 0;
    std::vector<u8> bytes(ConfigRecord::kFileSize);
    config.ToBytes(bytes.data());
    folder_->Write("tvn_cnf.dat", bytes);
    folder_->MakeFolder("image");
    ASSERT_EQ(WriteGalleryPictures(folder_->Path("image/tvn_sys.pak"), folder_->Path("image/tvn_ev.pak")), 1);
    ASSERT_EQ(folder_->WriteScripts(kScripts), "");
  }
  ToolResult Play(int frames, const std::string& input, const std::vector<int>& shots) {
    std::string args = "play --frames " + std::to_string(frames) + " --input '" + input + "'";
    for (int f : shots) args += " --shot " + std::to_string(f) + ":" + std::to_string(f) + ".png";
    return RunTvn(folder_->Root(), args);
  }
  Frame Shot(int frame) const {
    Frame out;
    i32 w = 0, h = 0;
    bool alpha = false;
    std::string error;
    EXPECT_EQ(plat::ReadPngRgba(folder_->Path(std::to_string(frame) + ".png"), &w, &h, &out.rgba, &alpha, &error), 1)
        << error;
    return out;
  }

  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

TEST_F(GalleryPlay, ClicksStepThroughTheUnlockedPicturesOfAGroupAndBackToItsPage) {
  const ToolResult r = Play(260,
                            OpenFromTitle(kCgItem) +
                                "; 150f move 112 92; 152f click 112 92; 185f click 112 92; "
                                "215f click 112 92",
                            {148, 180, 210, 250});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 9 CgMode") << r.out;

  const Frame page = Shot(148);
  const u32 pageColour = GalleryPageColour(31);
  EXPECT_EQ(page.At(20, 20), pageColour);
  // The first group counts 02/06; the second, all locked, 00/04 under its
  // placeholder.
  const i32 counter[][3] = {{92, 0, 0},  {100, 2, 0}, {116, 0, 0}, {124, 6, 0},
                            {284, 0, 1}, {292, 0, 1}, {308, 0, 1}, {316, 4, 1}};
  for (const auto& digit : counter)
    EXPECT_EQ(page.At(digit[0] + 4, 160), ThroughMask(GalleryDigitColour(digit[1]))) << "digit at x " << digit[0];
  EXPECT_EQ(page.At(300, 92), GalleryPlaceholderColour(1));
  // The pointer still lies where the title's item was, over the first
  // thumbnail: it is lit as soon as the grid shows.
  EXPECT_TRUE(LitThumbnail(page.At(112, 92), pageColour)) << std::hex << page.At(112, 92);

  // The second picture of the group, then the fourth, then the page again.
  EXPECT_EQ(Shot(180).At(400, 300), EventPictureColour(1));
  EXPECT_EQ(Shot(210).At(400, 300), EventPictureColour(3));
  const Frame back = Shot(250);
  EXPECT_EQ(back.At(20, 20), pageColour);
  EXPECT_EQ(back.At(300, 92), GalleryPlaceholderColour(1));
  // Nothing moved the pointer since the last click, yet the thumbnail under
  // it is lit again.
  EXPECT_TRUE(LitThumbnail(back.At(112, 92), pageColour)) << std::hex << back.At(112, 92);
}

TEST_F(GalleryPlay, ARightClickOnTheGridFadesBackToTheTitle) {
  const ToolResult r = Play(200, OpenFromTitle(kCgItem) + "; 150f rclick 20 20", {});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 13 Title") << r.out;
}

TEST_F(GalleryPlay, AReplayedSceneComesBackToItsPageShowingTheFlagItSet) {
  struct Case {
    const char* end;  // how the replay ends
    bool flagSet;
  };
  const Case cases[] = {
      {"240f click 400 300; 270f click 400 300", true},  // the script's own return
      {"240f menu 40036", false},                        // the menu command, before the flag
  };
  for (const Case& c : cases) {
    // Page 1 of the scenes, then its third scene.
    const std::string input = OpenFromTitle(kSceneItem) + "; 150f move 424 508; 152f click 424 508; " +
                              "185f move 496 92; 187f click 496 92; " + c.end;
    const ToolResult r = Play(330, input, {180, 230, 320});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("note:"), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 10 SceneMode") << c.end << "\n" << r.out;
    EXPECT_EQ(OutputLine(r, "script:"), "script: init.spt") << r.out;
    EXPECT_EQ(OutputLine(r, "local flags changed:"), "local flags changed: none") << r.out;

    const u32 pageColour = GalleryPageColour(34);
    const Frame before = Shot(180);
    EXPECT_EQ(before.At(20, 20), pageColour);
    EXPECT_EQ(before.At(688, 92), GalleryPlaceholderColour(3));
    EXPECT_EQ(before.At(688, 166), GalleryStripColour(3));
    EXPECT_NE(Shot(230).At(20, 20), pageColour) << "the scene plays in place of the gallery";
    const Frame after = Shot(320);
    EXPECT_EQ(after.At(20, 20), pageColour) << "back on the page the scene was chosen from";
    EXPECT_EQ(after.At(688, 92), c.flagSet ? pageColour : GalleryPlaceholderColour(3)) << c.end;
    EXPECT_EQ(after.At(20 + 192 * 0 + 100, 92 + 152), GalleryPlaceholderColour(4)) << "a scene still locked";
  }
}

TEST_F(GalleryPlay, InASceneReplayQuickSaveQuickLoadAndTheReturnFromASubScreenDoNothing) {
  // A quick save that a load would try (and refuse) if it were not ignored.
  const std::vector<u8> quickSlot(100, 0x55);
  // The third scene of page 1 plays its first message from about 220f. (The
  // replay's menu bar has no quick save or load: the keys remain.)
  const std::string replay =
      OpenFromTitle(kSceneItem) + "; 150f move 424 508; 152f click 424 508; 185f move 496 92; 187f click 496 92; ";
  struct Case {
    const char* input;
    const char* state;
  };
  const Case cases[] = {
      {"240f key F7", "state: 2 Text"},
      {"240f key F8", "state: 2 Text"},
      {"240f key space; 250f menu 40036", "state: 7 Pause"},
      {"240f wheel 1; 250f menu 40036", "state: 6 Backlog"},
  };
  for (const Case& c : cases) {
    folder_->Write("save/tvn_qsave.dat", quickSlot);
    const ToolResult r = Play(280, replay + c.input, {});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("box "), std::string::npos) << c.input << "\n" << r.out;
    EXPECT_EQ(r.out.find("dialog "), std::string::npos) << c.input << ": no question is asked\n" << r.out;
    EXPECT_EQ(r.out.find("note:"), std::string::npos) << c.input << ": the command is on the bar\n" << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), c.state) << c.input << "\n" << r.out;
    EXPECT_EQ(OutputLine(r, "script:"), "script: another3_02.spt") << c.input << "\n" << r.out;
    EXPECT_EQ(OutputLine(r, "position:"), "position: 0") << c.input << "\n" << r.out;
    EXPECT_EQ(folder_->Read("save/tvn_qsave.dat"), quickSlot) << c.input;
  }
}

// Broken data in the galleries, one fault at a time: a picture or page that
// cannot be loaded makes its click do nothing, and the gallery goes on.
TEST_F(GalleryPlay, AMissingPictureOrPageLeavesTheGalleryWhereItWas) {
  struct Case {
    const char* what;
    u32 missingSystem;  // 0: none
    i32 missingEvent;   // -1: none
    std::string input;
    i32 x, y;    // a point of the last shot
    u32 colour;  // shown there
    const char* state;
    const char* box;  // "" for none
  };
  const std::string cgThumbnail = "; 150f move 112 92; 152f click 112 92";
  const Case cases[] = {
      {"the group's first unlocked picture", 0, 1, OpenFromTitle(kCgItem) + cgThumbnail, 20, 20, GalleryPageColour(31),
       "state: 9 CgMode", ""},
      {"the group's next unlocked picture", 0, 3, OpenFromTitle(kCgItem) + cgThumbnail + "; 185f click 112 92", 400,
       300, EventPictureColour(1), "state: 9 CgMode", ""},
      {"the second CG page", 32, -1, OpenFromTitle(kCgItem) + "; 150f move 424 508; 152f click 424 508", 20, 20,
       GalleryPageColour(31), "state: 9 CgMode", ""},
      {"the second scene page", 34, -1, OpenFromTitle(kSceneItem) + "; 150f move 424 508; 152f click 424 508", 20, 20,
       GalleryPageColour(33), "state: 10 SceneMode", ""},
      {"the first CG page", 31, -1, OpenFromTitle(kCgItem), 20, 20, 0, "state: 2 Text", "DRAW:CgMode error"},
      {"the first scene page", 33, -1, OpenFromTitle(kSceneItem), 20, 20, 0, "state: 2 Text", "DRAW:SceneMode error"},
  };
  std::vector<std::vector<u8>> allEvents(115);
  for (i32 n = 0; n < 115; ++n)
    if (n != 36) allEvents[n] = RectsEntry(800, 600, EventPictureColour(n), {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<u8>> system = GallerySystemPictureEntries();
    if (c.missingSystem) system[c.missingSystem].clear();
    std::vector<std::vector<u8>> events = allEvents;
    if (c.missingEvent >= 0) events[c.missingEvent].clear();
    ASSERT_EQ(WritePictureArchive(folder_->Path("image/tvn_sys.pak"), 2, system), 1);
    ASSERT_EQ(WritePictureArchive(folder_->Path("image/tvn_ev.pak"), 2, events), 1);
    const ToolResult r = Play(212, c.input, {210});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    if (*c.box) {
      EXPECT_NE(r.out.find(std::string("  | ") + c.box + "\n"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
      EXPECT_EQ(Shot(210).At(c.x, c.y), c.colour);
    }
    EXPECT_EQ(OutputLine(r, "state:"), c.state) << r.out;
  }
}

}  // namespace
